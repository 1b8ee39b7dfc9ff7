// One finger (or the mouse as finger 0), in design points.
#pragma once
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Touch : public Ref {
 public:
  Touch() = default;
  Touch(int id, const Vec2& location) {
    setTouchInfo(id, location);
    _start = location;
    _previous = location;
  }

  int getID() const { return _id; }
  Vec2 getLocation() const { return _location; }
  Vec2 getPreviousLocation() const { return _previous; }
  Vec2 getStartLocation() const { return _start; }
  Vec2 getDelta() const { return _location - _previous; }

  // Moves the finger: the old location becomes the previous one.
  void setTouchInfo(int id, const Vec2& location) {
    _id = id;
    _previous = _location;
    _location = location;
  }
  void setStartLocation(const Vec2& p) { _start = p; }

 private:
  int _id = 0;
  Vec2 _location, _previous, _start;
};
}  // namespace engine
