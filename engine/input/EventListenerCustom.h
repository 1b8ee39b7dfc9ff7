// Hears events posted by name with EventDispatcher::dispatchCustomEvent.
#pragma once
#include <functional>
#include <string>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {
class EventCustom : public Event {
 public:
  // Copies the name but keeps only the raw data pointer. Nothing in this class frees it, so the
  // data stays its owner's and has to live as long as callbacks read it.
  EventCustom(const std::string& name, void* data) : Event(Type::CUSTOM), _name(name), _data(data) {}
  const std::string& getEventName() const { return _name; }
  void* getUserData() const { return _data; }

 private:
  std::string _name;
  void* _data;
};

class EventListenerCustom : public EventListener {
 public:
  static RefPtr<EventListenerCustom> create(const std::string& eventName, std::function<void(EventCustom*)> callback);
  // cb comes in by value and is moved into onEvent, which spares a second copy of its captures.
  EventListenerCustom(const std::string& name, std::function<void(EventCustom*)> cb)
      : EventListener(Type::CUSTOM), _eventName(name), onEvent(std::move(cb)) {}
  const std::string& getEventName() const { return _eventName; }

 private:
  std::string _eventName;

 public:
  std::function<void(EventCustom*)> onEvent;
};
}  // namespace engine
