/*
 * Progress is a record, not a sum: the largest batch, overall or since the daily reset.
 */
#include "items/TaskNumClearedOnce.h"

#include "items/ItemClasses.h"

std::string TaskNumClearedOnce::getIcon() const { return "task_num_cleared_once.png"; }

void TaskNumClearedOnce::_updateImpl() {
  _progress = _counter(_main ? "maxJellyClearedOnce" : "maxJellyClearedOnceDaily");
}

GR_REGISTER_CLASS(TaskNumClearedOnce, Task)
