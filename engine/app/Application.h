// The program around the Director loop: runs it on a platform back end (the
// caller passes it; engine/platform/Platform.h picks headless or an SDL
// window), plays the input script, takes screenshots, and holds the hooks the
// game sets (start, back key, quit, the GL render back end).
//
// Order in run(): the window and GL context (when any) exist, the render back
// end is made, the start callback runs (the game builds its scene there), then
// frames run until the frame count is reached, the window closes, quit() is
// called or Director::end().
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/app/CommandLine.h"
#include "engine/app/InputScript.h"
#include "engine/input/Event.h"

namespace engine {
class RenderBackend;

class Application {
 public:
  // The window fits the screen and is at most this big (half the 1228 x 2048 design).
  static constexpr int DEFAULT_WINDOW_WIDTH = 614;
  static constexpr int DEFAULT_WINDOW_HEIGHT = 1024;
  // Headless runs without --frames or a script.
  static constexpr int DEFAULT_HEADLESS_FRAMES = 300;

  explicit Application(const CommandLineOptions& options);
  ~Application();
  // The application inside run(), else null.
  static Application* getInstance();

  const CommandLineOptions& getOptions() const { return _options; }
  void setStartCallback(std::function<void(Application&)> cb) { _onStart = std::move(cb); }
  // Escape / the phone's back key. A KEY_BACK keyboard event is dispatched first.
  void setBackKeyCallback(std::function<void()> cb) { _onBackKey = std::move(cb); }
  // A script's "game ..." command: its words, for the game to act on.
  void setGameCommandCallback(std::function<void(const std::string&)> cb) { _onGameCommand = std::move(cb); }
  // The window is being closed (or quit() was called).
  void setQuitCallback(std::function<void()> cb) { _onQuit = std::move(cb); }
  // Makes the GL back end once a context exists; without one drawing is discarded.
  void setRenderBackendFactory(std::function<std::unique_ptr<RenderBackend>()> f) { _backendFactory = std::move(f); }

  // A platform back end: opens what it needs, runs the frames, answers 0 or
  // 1 when its window or context failed.
  using BackEnd = std::function<int(Application&)>;
  // Status for main(): 0, or 1 when the window, the script or a requested
  // screenshot failed.
  int run(const BackEnd& backEnd);
  void quit();
  bool isQuitting() const { return _quitting; }

  // --- for back ends ---
  bool needsGraphics() const;
  void installRenderBackend();
  void callStart();
  void handleBackKey();
  void handleQuit();
  // Tilt in g from keys, mouse or script; the accelerometer reading sent every frame.
  void setTilt(double x, double y) {
    _tiltX = x;
    _tiltY = y;
  }
  void setSensorReading(const Acceleration& a) {
    _sensor = a;
    _hasSensor = true;
  }
  void dispatchAcceleration(double time);
  // Runs due script commands (script time = frame time sum).
  void playScript(double time);
  bool scriptFinished() const { return _script.isFinished(); }
  double scriptEndTime() const { return _script.getEndTime(); }
  bool hasScript() const { return !_script.getCommands().empty(); }
  void noteScreenshotResult(bool ok) {
    if (!ok) _screenshotFailed = true;
  }
  bool screenshotFailed() const { return _screenshotFailed; }

 private:
  CommandLineOptions _options;
  InputScript _script;
  std::function<void(Application&)> _onStart;
  std::function<void()> _onBackKey, _onQuit;
  std::function<void(const std::string&)> _onGameCommand;
  std::function<std::unique_ptr<RenderBackend>()> _backendFactory;
  bool _quitting = false;
  bool _screenshotFailed = false;
  double _tiltX = 0, _tiltY = 0;
  Acceleration _sensor;
  bool _hasSensor = false;
};
}  // namespace engine
