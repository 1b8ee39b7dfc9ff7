/*
 * Copies the dirtCleared counter, raised by TaskAssist::notifyDirtCleared, into the task's
 * progress.
 */
#include "items/TaskClearDirt.h"

#include "items/ItemClasses.h"

std::string TaskClearDirt::getIcon() const { return "task_clear_dirt.png"; }

void TaskClearDirt::_updateImpl() { _progress = _counter("dirtCleared"); }

GR_REGISTER_CLASS(TaskClearDirt, Task)
