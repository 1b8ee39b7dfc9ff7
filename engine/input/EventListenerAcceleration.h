// Hears accelerometer readings (units of gravity).
#pragma once
#include <functional>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {
class EventListenerAcceleration : public EventListener {
 public:
  static RefPtr<EventListenerAcceleration> create(std::function<void(const Acceleration&)> callback);
  explicit EventListenerAcceleration(std::function<void(const Acceleration&)> cb)
      : EventListener(Type::ACCELERATION), onAcceleration(std::move(cb)) {}
  std::function<void(const Acceleration&)> onAcceleration;
  // An empty std::function converts to false, so a listener created without a callback, or whose
  // public onAcceleration is cleared later, reports itself as unavailable.
  bool checkAvailable() const override { return static_cast<bool>(onAcceleration); }
};
}  // namespace engine
