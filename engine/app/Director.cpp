/*
 * Owns the renderer and the pending scene, and runs one frame per mainLoop() call: scene switch,
 * queued main-thread work, scheduler, actions, then drawing. The running scene, scheduler, action
 * manager and event dispatcher live in Stage and the screen sizes in ScreenMetrics; the director
 * forwards to both. reset() takes everything down in an order that lets the scene still reach the
 * director while it exits.
 */
#include "engine/app/Director.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Stage.h"

namespace engine {
namespace {
Director* g_director = nullptr;
ScreenMetrics& screen() { return ScreenMetrics::get(); }
}  // namespace

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

void Director::reset() {
  Director* d = g_director;
  Stage* stage = Stage::getIfExists();
  // 1. The scene goes while the director still answers: nodes unschedule themselves.
  if (stage && stage->runningScene()) {
    // The local reference keeps the scene alive through onExit() and cleanup(), after it has left
    // the stage's slot.
    RefPtr<Scene> s = std::move(stage->runningScene());
    if (s->isRunning()) s->onExit();
    s->cleanup();
  }
  // A scene still waiting was never entered, so it needs no onExit().
  if (d) d->_nextScene = nullptr;
  if (stage) stage->getActionManager()->removeAllActions();
  // 2. Then the rest, with no instance visible to destructors: the stage's
  // parts first, then the renderer.
  g_director = nullptr;
  Stage::destroy();
  delete d;
  screen().reset();
  SpriteFrameCache::destroyInstance();
  AnimationCache::destroyInstance();
  TextureCache::destroyInstance();
}

Director::Director() : _renderer(new Renderer()) {}

// The pending scene is released first, while the renderer still exists.
Director::~Director() {
  _nextScene = nullptr;
  _renderer.reset();
}

Scheduler* Director::getScheduler() const { return Stage::get()->getScheduler(); }
ActionManager* Director::getActionManager() const { return Stage::get()->getActionManager(); }
EventDispatcher* Director::getEventDispatcher() const { return Stage::get()->getEventDispatcher(); }
Scene* Director::getRunningScene() const {
  // Asks for an existing stage only, so a query after reset() answers null.
  Stage* stage = Stage::getIfExists();
  return stage ? stage->getRunningScene() : nullptr;
}

void Director::runWithScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  RefPtr<Scene>& running = Stage::get()->runningScene();
  if (running) {
    replaceScene(scene);
    return;
  }
  // The slot is filled before onEnter(), so code run from there already finds this scene through
  // getRunningScene().
  running = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(const RefPtr<Scene>& scene) {
  if (!scene) return;
  if (!getRunningScene()) {
    runWithScene(scene);
    return;
  }
  // The switch waits for the next mainLoop(), so a scene can replace itself from its own callback
  // without being torn down in the middle of it. A second call before then overwrites the first.
  _nextScene = scene;
}

void Director::setAnimationInterval(double seconds) {
  // A refused value leaves the previous interval in force.
  if (seconds <= 0) {
    GR_LOGE("Director::setAnimationInterval: %f is not a positive interval", seconds);
    return;
  }
  _animationInterval = seconds;
}

void Director::setDesignResolutionSize(float w, float h) {
  if (!screen().setDesignSize(w, h)) GR_LOGE("Director::setDesignResolutionSize: bad size %gx%g", w, h);
}

Size Director::getDesignResolutionSize() const { return screen().getDesignSize(); }
void Director::setFrameSize(float w, float h) { screen().setFrameSize(w, h); }
Size Director::getFrameSize() const { return screen().getFrameSize(); }
void Director::setContentScaleFactor(float f) { screen().setContentScaleFactor(f); }
float Director::getContentScaleFactor() const { return screen().getContentScaleFactor(); }
float Director::getScreenScale() const { return screen().getScreenScale(); }
Size Director::getVisibleSize() const { return screen().getVisibleSize(); }
Vec2 Director::getVisibleOrigin() const { return screen().getVisibleOrigin(); }
bool Director::setCropRange(float minAspect, float maxAspect) {
  if (screen().setCropRange(minAspect, maxAspect)) return true;
  GR_LOGE("Director::setCropRange: bad range %g..%g", minAspect, maxAspect);
  return false;
}
Rect Director::getViewport() const { return screen().getViewport(); }
Vec2 Director::convertToGL(const Vec2& px) const { return screen().convertToGL(px); }
Vec2 Director::convertToUI(const Vec2& p) const { return screen().convertToUI(p); }

void Director::pause() { _paused = true; }
void Director::resume() { _paused = false; }
// Only raises a flag; mainLoop() does not look at it, so the code driving the loop has to.
void Director::end() { _endRequested = true; }

// The first frame gives a rate at once; later ones are averaged over at least half a second. With
// frames of 0.25 s and 0.75 s the rate is first 4, then 2 frames / 1.0 s = 2.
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
  // While paused nothing below happens: no drawing, no queued work, no frame count, and a replaced
  // scene waits for resume().
  if (_paused) return;
  if (dt < 0) dt = 0;
  _deltaTime = dt;

  Stage* stage = Stage::get();
  RefPtr<Scene>& running = stage->runningScene();
  if (_nextScene) {
    RefPtr<Scene> old = std::move(running);
    // The move must leave _nextScene null, or the switch would run again on the next frame. The
    // old scene exits and cleans up before the new one enters.
    running = std::move(_nextScene);
    if (old) {
      old->onExit();
      old->cleanup();
    }
    running->onEnter();
    running->onEnterTransitionDidFinish();
  }

  // Queued work, timers and actions all run before the visit below, so their changes show in this
  // same frame.
  MainThreadQueue::instance().drain();
  stage->getScheduler()->update(dt);
  stage->getActionManager()->update(dt);

  FrameInfo frame;
  const Size frameSize = screen().getFrameSize();
  frame.framebufferWidth = int(frameSize.width);
  frame.framebufferHeight = int(frameSize.height);
  Rect visible = getVisibleRect();
  frame.visibleRect = visible;
  frame.viewport = screen().getViewport();
  frame.projection = Mat4::orthographic(visible.getMinX(), visible.getMaxX(), visible.getMinY(), visible.getMaxY());
  frame.clearColor = _clearColor;
  frame.pointsToPixels = getScreenScale();
  // The frame's sizes and projection are set before the scene is visited. render() runs even when
  // there is no scene.
  _renderer->setFrameInfo(frame);
  if (Scene* scene = stage->getRunningScene()) scene->visit(*_renderer, Mat4::IDENTITY, 0);
  _renderer->render();

  // Counted before updateFrameRate(), which knows the first frame by a total of 1.
  ++_totalFrames;
  _totalTime += dt;
  updateFrameRate(dt);
}
}  // namespace engine
