// The spine of the program: owns the one scene and its stack of layers,
// initialises every subsystem in order, shows the splash while the content
// versions are checked with the server, starts the menu state machine, and
// answers the back key, the background and quitting.
#pragma once
#include <cstdint>
#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Scene;
class EventListenerAcceleration;
class HttpResponse;
struct Acceleration;
}  // namespace engine
class ResVersionResponse;

class GameManager {
 public:
  static constexpr float DESIGN_WIDTH = 1228.0f;
  static constexpr float DESIGN_HEIGHT = 2048.0f;
  static constexpr float SMALL_WIDTH = 307.0f;
  // The shapes of phone screens (width / height), from 9:21 to 3:4: these fill
  // the screen and crop; narrower or wider frames show the whole design.
  static constexpr float PHONE_MIN_ASPECT = 9.0f / 21.0f;
  static constexpr float PHONE_MAX_ASPECT = 3.0f / 4.0f;
  static constexpr int CONTENT_CHECK_TIMEOUT = 10;
  static constexpr const char* SCHEDULE_KEY = "gm_schedule";

  GameManager();
  ~GameManager();

  // The whole launch: screen set-up, search paths, init(), the scene, ready().
  // Called once the engine has its view (the application's start hook).
  static void launch();
  static void enterBackground();
  static void enterForeground();
  // The folder of pictures and the content scale for a frame width in points.
  static const char* pictureFolderFor(float frameWidth);
  static float contentScaleFor(float frameWidth);

  void init();
  void ready();
  void start();
  void update(float dt);
  // Folds the store's log into its file once writes settle, and tells the
  // player once when progress cannot be saved.
  void _watchTheStore();
  bool isInMatch() const;
  void quit();
  void share(std::function<void()> onShared);
  // The device's back key: over a dialog, what a tap outside it would do;
  // otherwise the pause dialog in a match that is still being played, the
  // quit notice outside a match.
  void onBackKey();
  void _onAcceleration(const engine::Acceleration& acceleration);
  void _onContentChecked(engine::HttpResponse* response);
  void _applyServerContent(const ResVersionResponse& answer);

  // A fixed seed for the random generators (scripted runs); without one the
  // launch seeds them with the time.
  void setFixedSeed(uint32_t seed) {
    _hasFixedSeed = true;
    _fixedSeed = seed;
  }
  // The automatic login run after the launch's second update check.
  void setAutoLogin(std::function<void()> autoLogin) { _autoLogin = std::move(autoLogin); }
  float getFrameRate() const { return _frameRate; }
  bool isStarted() const { return _started; }
  engine::Scene* getScene() const { return _scene.get(); }
  engine::Layer* getMatchLayer() const { return _matchLayer.get(); }
  engine::Layer* getMenuLayer() const { return _menuLayer.get(); }
  engine::Layer* getDialogLayer() const { return _dialogLayer.get(); }
  engine::LayerColor* getDialogBackdrop() const { return _dialogBackdrop.get(); }
  engine::Layer* getTutorialLayer() const { return _tutorialLayer.get(); }
  engine::Layer* getSplashLayer() const { return _splashLayer.get(); }
  engine::Layer* getToastLayer() const { return _toastLayer.get(); }
  engine::Layer* getTopLayer() const { return _topLayer.get(); }

  // The scene with its seven layers and the dimming backdrop (init does this;
  // tests that need only the screen call it alone).
  void _buildScene();

 private:
  void _wireCollaborators();

  engine::RefPtr<engine::Scene> _scene;
  engine::RefPtr<engine::Layer> _matchLayer;
  engine::RefPtr<engine::Layer> _menuLayer;
  engine::RefPtr<engine::Layer> _dialogLayer;
  engine::RefPtr<engine::LayerColor> _dialogBackdrop;
  engine::RefPtr<engine::Layer> _tutorialLayer;
  engine::RefPtr<engine::Layer> _splashLayer;
  engine::RefPtr<engine::Layer> _toastLayer;
  engine::RefPtr<engine::Layer> _topLayer;
  float _frameRate = 60.0f;
  engine::RefPtr<engine::EventListenerAcceleration> _accelerometerListener;
  float _tiltX = 0;
  float _tiltY = 0;
  bool _started = false;
  // The player has been told that progress cannot be saved.
  bool _toldCannotSave = false;
  std::function<void()> _autoLogin;
  bool _hasFixedSeed = false;
  uint32_t _fixedSeed = 0;
};
