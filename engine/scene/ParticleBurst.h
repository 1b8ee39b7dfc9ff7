// A one-shot burst of particles: when started (on entering the running scene,
// or resetSystem) all particles are emitted at once from the node's origin
// (spread by the position variance), fly with their speed and angle, fall
// with gravity, and shrink and fade from the start to the end size and
// colour over their life. With auto-remove the node leaves its parent when the
// last particle dies. Randomness comes from a generator seeded by setSeed (or
// setDefaultSeed for all bursts), so runs repeat exactly.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/RenderCommand.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace engine {
class ParticleBurst : public Node {
 public:
  static RefPtr<ParticleBurst> create(unsigned count = 30);
  ParticleBurst();

  void setTotalParticles(unsigned n) { _total = n; }
  unsigned getTotalParticles() const { return _total; }
  void setLife(float s) { _life = s; }
  void setLifeVar(float s) { _lifeVar = s; }
  void setSpeed(float pointsPerSecond) { _speed = pointsPerSecond; }
  void setSpeedVar(float v) { _speedVar = v; }
  // Degrees, counter-clockwise from +x (90 = up).
  void setAngle(float degrees) { _angle = degrees; }
  void setAngleVar(float degrees) { _angleVar = degrees; }
  void setGravity(const Vec2& g) { _gravity = g; }
  void setPositionVar(const Vec2& v) { _positionVar = v; }
  void setStartSize(float s) { _startSize = s; }
  void setStartSizeVar(float s) { _startSizeVar = s; }
  void setEndSize(float s) { _endSize = s; }
  void setStartColor(const Color4F& c) { _startColor = c; }
  void setEndColor(const Color4F& c) { _endColor = c; }
  void setStartSpin(float degrees) { _startSpin = degrees; }
  void setEndSpin(float degrees) { _endSpin = degrees; }
  void setTexture(Texture2D* texture);
  void setSpriteFrame(SpriteFrame* frame);
  void setBlendFunc(const BlendFunc& b) { _blend = b; }
  void setAutoRemoveOnFinish(bool r) { _autoRemove = r; }
  bool isAutoRemoveOnFinish() const { return _autoRemove; }
  void setSeed(uint32_t seed) { _rng.seed(seed); }
  // Also restarts the count of bursts made, which each burst's stream mixes in.
  static void setDefaultSeed(uint32_t seed);
  static constexpr uint32_t DEFAULT_SEED = 12345;

  // Emits a new burst (dropping particles still alive).
  void resetSystem();
  // Kills every particle now.
  void stopSystem();
  bool isActive() const { return !_particles.empty(); }
  size_t getParticleCount() const { return _particles.size(); }

  struct Particle {
    Vec2 position, velocity;
    float life = 0, age = 0;
    float startSize = 0, endSize = 0;
    float spin = 0, endSpin = 0;
  };
  const std::vector<Particle>& getParticles() const { return _particles; }

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

 private:
  float spread(float base, float var);

  unsigned _total = 30;
  float _life = 1, _lifeVar = 0, _speed = 100, _speedVar = 0, _angle = 90, _angleVar = 180;
  Vec2 _gravity, _positionVar;
  float _startSize = 16, _startSizeVar = 0, _endSize = 0, _startSpin = 0, _endSpin = 0;
  Color4F _startColor = Color4F(1, 1, 1, 1), _endColor = Color4F(1, 1, 1, 0);
  RefPtr<SpriteFrame> _frame;
  BlendFunc _blend = BlendFunc::ADDITIVE;
  bool _autoRemove = false;
  bool _started = false;
  std::mt19937 _rng;
  std::vector<Particle> _particles;
  std::vector<Quad> _quads;  // drawing scratch, kept between frames
};
}  // namespace engine
