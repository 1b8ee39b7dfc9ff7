// Hears one touch at a time. onTouchBegan returns true to claim the touch; only
// the claiming listener hears its moves and its end. A swallowing listener's
// claimed touches go to no listener after it.
#pragma once
#include <functional>
#include <set>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {
class EventListenerTouchOneByOne : public EventListener {
 public:
  static RefPtr<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool s) { _swallow = s; }
  bool isSwallowTouches() const { return _swallow; }
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  bool hasClaimed(int touchId) const { return _claimed.count(touchId) != 0; }

 private:
  friend class EventDispatcher;
  bool _swallow = false;
  std::set<int> _claimed;
};
}  // namespace engine
