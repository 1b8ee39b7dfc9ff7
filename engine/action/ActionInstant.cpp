/*
 * Carries out effects that need no duration. Both step() and a parent action's update() lead to
 * update(), which calls the subclass's execute() at most once per start.
 */
#include "engine/action/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {
void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Lets the same object fire again when a Repeat or RepeatForever restarts it.
  _executed = false;
}

void ActionInstant::step(float) {
  // The value is ignored by update(); the action is done after this one step.
  update(1);
  _done = true;
}

void ActionInstant::update(float) {
  if (_executed || !_target) return;
  // Set before execute(), so an update() made from inside the effect cannot run it twice.
  _executed = true;
  execute();
}

RefPtr<Place> Place::create(const Vec2& p) { return RefPtr<Place>(new Place(p)); }
Action* Place::cloneImpl() const { return new Place(_position); }
void Place::execute() { _target->setPosition(_position); }

RefPtr<CallFunc> CallFunc::create(std::function<void()> f) { return RefPtr<CallFunc>(new CallFunc(std::move(f))); }
Action* CallFunc::cloneImpl() const { return new CallFunc(_func); }
void CallFunc::execute() {
  // An empty function is allowed and does nothing; calling it would throw std::bad_function_call.
  if (_func) _func();
}

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
Action* Show::cloneImpl() const { return new Show(); }
void Show::execute() { _target->setVisible(true); }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
Action* Hide::cloneImpl() const { return new Hide(); }
void Hide::execute() { _target->setVisible(false); }

RefPtr<ToggleVisibility> ToggleVisibility::create() { return RefPtr<ToggleVisibility>(new ToggleVisibility()); }
Action* ToggleVisibility::cloneImpl() const { return new ToggleVisibility(); }
void ToggleVisibility::execute() { _target->setVisible(!_target->isVisible()); }

RefPtr<RemoveSelf> RemoveSelf::create() { return RefPtr<RemoveSelf>(new RemoveSelf()); }
Action* RemoveSelf::cloneImpl() const { return new RemoveSelf(); }
void RemoveSelf::execute() {
  RefPtr<Node> keep(_target);  // removal may drop the last reference
  keep->removeFromParentAndCleanup(true);
}
}  // namespace engine
