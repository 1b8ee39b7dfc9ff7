/*
 * Connects the game's callbacks to the engine while a platform back end drives the frames. run()
 * loads the input script first, then hands this object to the back end, which uses it to install
 * drawing, start the game, play due script commands and send tilt. g_app points to the object only
 * for the length of run(), so getInstance() answers null outside it.
 */
#include "engine/app/Application.h"

#include <cmath>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/device/Device.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
Application* g_app = nullptr;
}

Application::Application(const CommandLineOptions& options) : _options(options) {}
Application::~Application() {
  // Another application may be the current one, so only its own pointer is cleared.
  if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

// Script screenshots count too, so ask only after run() has loaded the script.
bool Application::needsGraphics() const {
  return !_options.headless || !_options.screenshotFile.empty() || _script.hasScreenshots();
}

void Application::installRenderBackend() {
  if (!_backendFactory) {
    GR_LOGW("No render back end is installed: frames are not drawn");
    return;
  }
  std::unique_ptr<RenderBackend> b = _backendFactory();
  if (!b) {
    GR_LOGW("No GL render back end in this build: frames are not drawn");
    return;
  }
  Director::getInstance()->getRenderer()->setBackend(std::move(b));
}

void Application::callStart() {
  if (_onStart) _onStart(*this);
  Director* d = Director::getInstance();
  if (!d->getRunningScene()) d->runWithScene(Scene::create());  // an empty scene at least
}

void Application::quit() {
  _quitting = true;
  Director::getInstance()->end();
}

void Application::handleBackKey() {
  EventDispatcher* d = Director::getInstance()->getEventDispatcher();
  d->dispatchKeyboard(KeyCode::KEY_BACK, true);
  d->dispatchKeyboard(KeyCode::KEY_BACK, false);
  if (_onBackKey) _onBackKey();
}

void Application::handleQuit() {
  if (_onQuit) _onQuit();
  quit();
}

void Application::dispatchAcceleration(double time) {
  if (!Device::isAccelerometerEnabled()) return;  // the game turns the sensor on when it wants tilt
  Acceleration a;
  if (_hasSensor) {
    a = _sensor;
  } else {
    a.x = _tiltX;
    a.y = _tiltY;
    // Without a sensor the reading is a gravity vector of length 1: x 0.6 and y 0 give z -0.8. The
    // max() keeps a stronger tilt, such as x 1 and y 1, from taking the root of a negative number.
    a.z = -std::sqrt(std::max(0.0, 1 - a.x * a.x - a.y * a.y));
  }
  a.timestamp = time;
  Director::getInstance()->getEventDispatcher()->dispatchAcceleration(a);
}

void Application::playScript(double time) {
  Director* d = Director::getInstance();
  for (const ScriptCommand& c : _script.takeDue(time)) {
    EventDispatcher* ev = d->getEventDispatcher();
    switch (c.kind) {
      case ScriptCommand::Kind::DOWN:
        ev->injectTouchBegan(c.touchId, c.point);
        break;
      case ScriptCommand::Kind::MOVE:
        ev->injectTouchMoved(c.touchId, c.point);
        break;
      case ScriptCommand::Kind::UP:
        ev->injectTouchEnded(c.touchId, c.point);
        break;
      case ScriptCommand::Kind::BACK_KEY:
        handleBackKey();
        break;
      case ScriptCommand::Kind::TILT:
        setTilt(c.point.x, c.point.y);
        break;
      case ScriptCommand::Kind::SCREENSHOT:
        // The callback captures this, so the application must outlive the request. A failure
        // reported here makes run() answer 1.
        d->getRenderer()->requestScreenshot(c.file, [this](bool ok) { noteScreenshotResult(ok); });
        break;
      case ScriptCommand::Kind::KEY:
        ev->dispatchKeyboard(c.key, true);
        ev->dispatchKeyboard(c.key, false);
        break;
      case ScriptCommand::Kind::TEXT:
        // For TEXT the file field carries the typed text, and for GAME the command's words.
        ev->dispatchText(c.file);
        break;
      case ScriptCommand::Kind::GAME:
        if (_onGameCommand) _onGameCommand(c.file);
        break;
    }
  }
}

int Application::run(const BackEnd& backEnd) {
  g_app = this;
  if (!_options.scriptFile.empty()) {
    std::string error;
    if (!_script.loadFile(_options.scriptFile, error)) {
      GR_LOGE("%s", error.c_str());
      g_app = nullptr;
      return 1;
    }
  }
  // An empty back end counts as a failure. A failed screenshot replaces only a 0, so any other
  // status from the back end is kept.
  int rc = backEnd ? backEnd(*this) : 1;
  if (rc == 0 && _screenshotFailed) rc = 1;
  g_app = nullptr;
  return rc;
}
}  // namespace engine
