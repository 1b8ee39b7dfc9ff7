// Hears one touch at a time. onTouchBegan returns true to claim the touch; only
// the claiming listener hears its moves and its end. A swallowing listener's
// claimed touches go to no listener after it.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {
class EventListenerTouchOneByOne : public EventListener {
 public:
  static RefPtr<EventListenerTouchOneByOne> create();
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) { _claimed.reserve(4); }

  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  void setSwallowTouches(bool s) { _swallow = s; }
  bool isSwallowTouches() const { return _swallow; }
  bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }
  bool hasClaimed(int touchId) const { return std::find(_claimed.begin(), _claimed.end(), touchId) != _claimed.end(); }

 private:
  friend class EventDispatcher;
  void claim(int touchId) {
    if (!hasClaimed(touchId)) _claimed.push_back(touchId);
  }
  void unclaim(int touchId) { _claimed.erase(std::remove(_claimed.begin(), _claimed.end(), touchId), _claimed.end()); }
  bool _swallow = false;
  // Ids of the touches it claimed (a few fingers at most), room made once.
  std::vector<int> _claimed;
};
}  // namespace engine
