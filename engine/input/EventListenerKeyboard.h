// Hears keys; the one the game uses is the back key (Escape on desktop).
#pragma once
#include <functional>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {
class EventListenerKeyboard : public EventListener {
 public:
  static RefPtr<EventListenerKeyboard> create();
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
};
}  // namespace engine
