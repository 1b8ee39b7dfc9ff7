// Hears every touch of an event together, after the one-by-one listeners have
// taken the ones they swallow.
#pragma once
#include <functional>
#include <vector>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"

namespace engine {
class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static RefPtr<EventListenerTouchAllAtOnce> create();
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};
}  // namespace engine
