#include "engine/app/Director.h"

#include <algorithm>

#include "engine/scene/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scheduler.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

void Director::reset() {
  Director* d = g_director;
  if (!d) return;
  // 1. The scene goes while the director still answers: nodes unschedule themselves.
  if (d->_runningScene) {
    RefPtr<Scene> s = std::move(d->_runningScene);
    if (s->isRunning()) s->onExit();
    s->cleanup();
  }
  d->_nextScene = nullptr;
  d->_actionManager->removeAllActions();
  // 2. Then the rest, with no instance visible to destructors.
  g_director = nullptr;
  delete d;
  SpriteFrameCache::destroyInstance();
  AnimationCache::destroyInstance();
  TextureCache::destroyInstance();
}

Director::Director()
    : _scheduler(new Scheduler()),
      _actionManager(new ActionManager()),
      _eventDispatcher(new EventDispatcher()),
      _renderer(new Renderer()) {}

Director::~Director() {
  _runningScene = nullptr;
  _nextScene = nullptr;
  _actionManager.reset();
  _eventDispatcher.reset();
  _scheduler.reset();
  _renderer.reset();
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  if (_runningScene) {
    replaceScene(scene);
    return;
  }
  _runningScene = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  if (!_runningScene) {
    runWithScene(scene);
    return;
  }
  _nextScene = scene;
}

void Director::setAnimationInterval(double seconds) {
  if (seconds <= 0) {
    GR_LOGE("Director::setAnimationInterval: %f is not a positive interval", seconds);
    return;
  }
  _animationInterval = seconds;
}

void Director::setDesignResolutionSize(float w, float h) {
  if (w <= 0 || h <= 0) {
    GR_LOGE("Director::setDesignResolutionSize: bad size %gx%g", w, h);
    return;
  }
  _designSize = Size(w, h);
}

void Director::setFrameSize(float w, float h) {
  if (w <= 0 || h <= 0) return;  // a minimised window reports 0
  _frameSize = Size(w, h);
}

void Director::setContentScaleFactor(float f) {
  if (f > 0) _contentScaleFactor = f;
}

float Director::getScreenScale() const {
  return std::max(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
}

Size Director::getVisibleSize() const {
  float s = getScreenScale();
  return Size(std::min(_designSize.width, _frameSize.width / s),
              std::min(_designSize.height, _frameSize.height / s));
}

Vec2 Director::getVisibleOrigin() const {
  Size v = getVisibleSize();
  return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
}

Vec2 Director::convertToGL(const Vec2& px) const {
  float s = getScreenScale();
  Vec2 o = getVisibleOrigin();
  return Vec2(px.x / s + o.x, (_frameSize.height - px.y) / s + o.y);
}

Vec2 Director::convertToUI(const Vec2& p) const {
  float s = getScreenScale();
  Vec2 o = getVisibleOrigin();
  return Vec2((p.x - o.x) * s, _frameSize.height - (p.y - o.y) * s);
}

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }
void Director::end() { _endRequested = true; }

void Director::updateFrameRate(float dt) {
  if (_totalFrames == 1 && dt > 0) _frameRate = 1.f / dt;
  _fpsAccum += dt;
  ++_fpsFrames;
  if (_fpsAccum >= 0.5) {
    _frameRate = float(_fpsFrames / _fpsAccum);
    _fpsAccum = 0;
    _fpsFrames = 0;
  }
}

void Director::mainLoop(float dt) {
  if (_paused) return;
  if (dt < 0) dt = 0;
  _deltaTime = dt;

  if (_nextScene) {
    RefPtr<Scene> old = std::move(_runningScene);
    _runningScene = std::move(_nextScene);
    if (old) {
      old->onExit();
      old->cleanup();
    }
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
  }

  MainThreadQueue::instance().drain();
  _scheduler->update(dt);
  _actionManager->update(dt);

  FrameInfo frame;
  frame.framebufferWidth = int(_frameSize.width);
  frame.framebufferHeight = int(_frameSize.height);
  Rect visible = getVisibleRect();
  frame.visibleRect = visible;
  frame.projection = Mat4::orthographic(visible.getMinX(), visible.getMaxX(), visible.getMinY(),
                                        visible.getMaxY());
  frame.clearColor = _clearColor;
  frame.pointsToPixels = getScreenScale();
  _renderer->setFrameInfo(frame);
  if (_runningScene) _runningScene->visit(*_renderer, Mat4::IDENTITY, 0);
  _renderer->render();

  ++_totalFrames;
  _totalTime += dt;
  updateFrameRate(dt);
}
}  // namespace engine
