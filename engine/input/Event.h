// What a listener is called with: the kind of event, the node the listener
// belongs to (scene-graph listeners), and a way to stop other listeners from
// getting it.
#pragma once
#include <vector>

namespace engine {
class Node;
class Touch;

class Event {
 public:
  enum class Type { TOUCH, KEYBOARD, ACCELERATION, CUSTOM };
  explicit Event(Type t) : _type(t) {}
  virtual ~Event() = default;
  Type getType() const { return _type; }
  void stopPropagation() { _stopped = true; }
  bool isStopped() const { return _stopped; }
  Node* getCurrentTarget() const { return _currentTarget; }
  void setCurrentTarget(Node* n) { _currentTarget = n; }

 private:
  Type _type;
  bool _stopped = false;
  Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
  // Refers to `touches`, which outlives the event (the dispatch it is made for).
  EventTouch(EventCode code, const std::vector<Touch*>& touches)
      : Event(Type::TOUCH), _code(code), _touches(&touches) {}
  EventCode getEventCode() const { return _code; }
  const std::vector<Touch*>& getTouches() const { return *_touches; }

 private:
  EventCode _code;
  const std::vector<Touch*>* _touches;
};

enum class KeyCode {
  KEY_NONE,
  KEY_BACK,
  KEY_ESCAPE,
  KEY_MENU,
  KEY_LEFT_ARROW,
  KEY_RIGHT_ARROW,
  KEY_UP_ARROW,
  KEY_DOWN_ARROW,
  KEY_SPACE,
  KEY_ENTER,
  KEY_BACKSPACE
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), _key(key), _pressed(pressed) {}
  KeyCode getKeyCode() const { return _key; }
  bool isPressed() const { return _pressed; }

 private:
  KeyCode _key;
  bool _pressed;
};

// Units of gravity: a phone lying flat, screen up, reads (0, 0, -1).
struct Acceleration {
  double x = 0, y = 0, z = 0;
  double timestamp = 0;  // seconds
};

class EventAcceleration : public Event {
 public:
  explicit EventAcceleration(const Acceleration& a) : Event(Type::ACCELERATION), _acc(a) {}
  const Acceleration& getAcceleration() const { return _acc; }

 private:
  Acceleration _acc;
};
}  // namespace engine
