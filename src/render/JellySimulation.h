// The CPU side of one jelly's wobble: the applied force, the two countdowns,
// membership of the class-wide list of simulating jellies (bounded by the
// frame-rate estimate) and the accelerometer jolt filter. No GL: the owner is
// told when its grids must return to the neutral state.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class JellySimulation {
 public:
  // Stored as a 32-bit integer; the value also goes to the integration program.
  enum FORCE_TYPE : int32_t { FORCE_NONE = 0, FORCE_TOUCH = 1, FORCE_DIRECTION = 2 };

  // Seconds the body swings freely after its force is released.
  static constexpr float SWING_TIME = 0.5f;
  // Upper bound of the integration step, seconds.
  static constexpr float MAX_STEP = 0.02f;

  class Owner {
   public:
    virtual ~Owner() = default;
    // Both grids must be filled with the neutral state.
    virtual void onGridsReset() = 0;
  };

  explicit JellySimulation(Owner* owner = nullptr);
  ~JellySimulation();
  JellySimulation(const JellySimulation&) = delete;
  JellySimulation& operator=(const JellySimulation&) = delete;

  // Applies, changes (any force kind) or releases (FORCE_NONE) the force.
  // duration 0 keeps the force until it is released.
  void play(float x, float y, FORCE_TYPE type, float duration);
  // Ends the simulation at once; the picture returns to rest.
  void stop();
  // The per-frame step: countdowns and the frame time used for integration.
  void update(float dt);

  bool isPlaying() const { return _playing; }
  bool isJellyEnabled() const { return _jellyEnabled; }
  void setJellyEnabled(bool enabled) { _jellyEnabled = enabled; }
  // Whether the two simulation passes run this frame.
  bool needsPasses() const { return _playing && _jellyEnabled; }

  FORCE_TYPE getForceType() const { return _forceType; }
  float getForceX() const { return _forceX; }
  float getForceY() const { return _forceY; }
  float getStopCountdown() const { return _stopCountdown; }
  float getForceCountdown() const { return _forceCountdown; }
  float getFrameDelta() const { return _frameDelta; }
  // Integration step for the program: twice the frame time, at most MAX_STEP.
  float getStepTime() const;

  Owner* getOwner() const { return _owner; }

  // The simulations that currently run, in the order they started.
  static const std::vector<JellySimulation*>& getPlayingList();
  // How many may run at once for a frame-rate estimate: 2, 5, 10 or 20.
  static int maxPlayingFor(float frameRateEstimate);
  // The limit now, read from the frame-rate source.
  static int getMaxPlayingJelly();
  // Where the frame-rate estimate comes from (the game manager's); the
  // default reports 60. An empty function restores the default.
  static void setFrameRateSource(std::function<float()> source);
  // Picks a random index in [0, n) for eviction; by default a draw of the
  // looks' random source (core/Random.h), never of the rules'.
  static void setRandomSource(std::function<long(long n)> source);

  // Folds one accelerometer sample (in g) into the low-pass state shared by
  // all jellies; returns true with the jolt (jx, jy) when it is strong enough
  // to start a wobble (jy > 0.1 or jx > 0.15).
  static bool foldAcceleration(float ax, float ay, float* jx, float* jy);
  static void resetAccelerationFilter();

 private:
  Owner* _owner;
  bool _playing = false;
  bool _jellyEnabled = true;
  float _stopCountdown = 0;
  float _forceCountdown = 0;
  float _frameDelta = 0;
  FORCE_TYPE _forceType = FORCE_NONE;
  float _forceX = 0;
  float _forceY = 0;
};
