// Hears keys (the game's main one is the back key, Escape on desktop) and
// typed text: each piece of text the keyboard produces, in UTF-8.
#pragma once
#include <functional>
#include <string>

#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {
class EventListenerKeyboard : public EventListener {
 public:
  static RefPtr<EventListenerKeyboard> create();
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;
  std::function<void(const std::string& text, Event*)> onTextEntered;
};
}  // namespace engine
