// What the scene graph runs on: the timers (Scheduler), the running actions
// (ActionManager), the touch and key dispatch (EventDispatcher) and the scene
// on screen. One instance, created on first use; the frame loop (Director)
// steps its parts each frame, sets the running scene and destroys the stage
// when it is reset. Nodes reach these here rather than through the frame loop
// above them.
#pragma once
#include <memory>

#include "engine/base/Ref.h"

namespace engine {
class Scene;
class Scheduler;
class ActionManager;
class EventDispatcher;

class Stage {
 public:
  static Stage* get();
  // The instance if one exists (destructors use it while tearing down); never creates.
  static Stage* getIfExists();
  // Destroys the running scene, the actions, the listeners and the timers, in
  // that order, with no instance visible meanwhile; the next get() starts fresh.
  static void destroy();
  ~Stage();

  Scheduler* getScheduler() const { return _scheduler.get(); }
  ActionManager* getActionManager() const { return _actionManager.get(); }
  EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

  Scene* getRunningScene() const { return _runningScene.get(); }
  // Only the frame loop sets it; it starts and stops the scene itself.
  RefPtr<Scene>& runningScene() { return _runningScene; }

 private:
  Stage();

  std::unique_ptr<Scheduler> _scheduler;
  std::unique_ptr<ActionManager> _actionManager;
  std::unique_ptr<EventDispatcher> _eventDispatcher;
  RefPtr<Scene> _runningScene;
};
}  // namespace engine
