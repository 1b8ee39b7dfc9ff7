// Actions that happen at one moment: on the first step after they start, or
// at their place in a Sequence.
#pragma once
#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {
class ActionInstant : public FiniteTimeAction {
 public:
  RefPtr<ActionInstant> clone() const { return RefPtr<ActionInstant>(static_cast<ActionInstant*>(cloneImpl())); }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  // Runs the effect once, whatever t.
  void update(float t) override;

 protected:
  ActionInstant() = default;
  virtual void execute() = 0;
  bool _executed = false;
};

class Place : public ActionInstant {
  GR_ACTION_CLONE(Place)
  static RefPtr<Place> create(const Vec2& position);

 protected:
  explicit Place(const Vec2& p) : _position(p) {}
  void execute() override;
  Vec2 _position;
};

class CallFunc : public ActionInstant {
  GR_ACTION_CLONE(CallFunc)
  static RefPtr<CallFunc> create(std::function<void()> func);

 protected:
  explicit CallFunc(std::function<void()> f) : _func(std::move(f)) {}
  void execute() override;
  std::function<void()> _func;
};

class Show : public ActionInstant {
  GR_ACTION_CLONE(Show)
  static RefPtr<Show> create();

 protected:
  void execute() override;
};

class Hide : public ActionInstant {
  GR_ACTION_CLONE(Hide)
  static RefPtr<Hide> create();

 protected:
  void execute() override;
};

class ToggleVisibility : public ActionInstant {
  GR_ACTION_CLONE(ToggleVisibility)
  static RefPtr<ToggleVisibility> create();

 protected:
  void execute() override;
};

// Removes the target from its parent (with cleanup) when reached.
class RemoveSelf : public ActionInstant {
  GR_ACTION_CLONE(RemoveSelf)
  static RefPtr<RemoveSelf> create();

 protected:
  void execute() override;
};
}  // namespace engine
