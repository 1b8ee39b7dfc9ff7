// The frame loop and the screen. One instance; mainLoop(dt) runs one frame:
// tasks handed over from other threads (MainThreadQueue), timers, actions, then
// the visit that fills the Renderer and its hand-over to the back end.
//
// The scene graph's parts (timers, actions, listeners, the running scene) are
// the Stage's and the screen's geometry is ScreenMetrics'; the director steps
// and sets them, and its getters answer from them.
#pragma once
#include <functional>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;

class Director {
 public:
  static Director* getInstance();
  // The instance if one exists (destructors use it while tearing down); never creates.
  static Director* getInstanceIfExists();
  // Destroys the instance and its scene, scheduler, actions, listeners and the
  // texture/frame/animation caches; the next getInstance() starts fresh.
  static void reset();
  ~Director();

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;
  Renderer* getRenderer() const { return _renderer.get(); }

  // The scene starts running (onEnter) at once; a later call replaces the
  // running scene at the start of the next frame.
  void runWithScene(const RefPtr<Scene>& scene);
  void replaceScene(const RefPtr<Scene>& scene);
  Scene* getRunningScene() const;

  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return _animationInterval; }
  // Frames per second measured over the last half second of frame times.
  float getFrameRate() const { return _frameRate; }
  float getDeltaTime() const { return _deltaTime; }
  unsigned getTotalFrames() const { return _totalFrames; }
  // Sum of the frame times run so far (not the wall clock).
  double getTotalTime() const { return _totalTime; }

  void setDesignResolutionSize(float width, float height);
  Size getDesignResolutionSize() const;
  Size getWinSize() const { return getDesignResolutionSize(); }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
  // Frame size in pixels (the window's drawable size).
  void setFrameSize(float width, float height);
  Size getFrameSize() const;
  // Pixels per design point on screen.
  float getScreenScale() const;
  // Pixels of texture per point (2 for the "2x" pictures).
  void setContentScaleFactor(float f);
  float getContentScaleFactor() const;
  // Frame shapes (width / height) that fill and crop; the others show the
  // whole design with bars (see ScreenMetrics).
  bool setCropRange(float minAspect, float maxAspect);
  // Where the visible rectangle is drawn, in frame pixels from the bottom left.
  Rect getViewport() const;
  // Window pixel (origin top-left, y down) to design point and back.
  Vec2 convertToGL(const Vec2& windowPixel) const;
  Vec2 convertToUI(const Vec2& designPoint) const;

  // Stops the whole loop: while paused mainLoop does nothing.
  void pause();
  void resume();
  bool isPaused() const { return _paused; }

  void mainLoop(float dt);
  // Asks the platform loop to stop after this frame.
  void end();
  bool isEndRequested() const { return _endRequested; }

  // Called by the platform before each frame's drawing; screenshots use it.
  void setClearColor(const Color4F& c) { _clearColor = c; }

 private:
  Director();
  void updateFrameRate(float dt);

  std::unique_ptr<Renderer> _renderer;
  RefPtr<Scene> _nextScene;

  double _animationInterval = 1.0 / 60;
  float _frameRate = 0;
  float _deltaTime = 0;
  unsigned _totalFrames = 0;
  double _totalTime = 0;
  double _fpsAccum = 0;
  unsigned _fpsFrames = 0;

  Color4F _clearColor = Color4F(0, 0, 0, 1);
  bool _paused = false;
  bool _endRequested = false;
};
}  // namespace engine
