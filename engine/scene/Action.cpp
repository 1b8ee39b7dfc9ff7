/*
 * Binds an action to its target and clears both target pointers on stop.
 */
#include "engine/scene/Action.h"

namespace engine {
void Action::startWithTarget(Node* target) {
  _target = target;
  _originalTarget = target;
  _done = false;
}

void Action::stop() {
  _target = nullptr;
  _originalTarget = nullptr;
}
}  // namespace engine
