/*
 * Copies the crystalCleared counter, raised by TaskAssist::notifyCrystalCleared, into the task's
 * progress.
 */
#include "items/TaskClearCrystal.h"

#include "items/ItemClasses.h"

std::string TaskClearCrystal::getIcon() const { return "task_clear_crystal.png"; }

void TaskClearCrystal::_updateImpl() { _progress = _counter("crystalCleared"); }

GR_REGISTER_CLASS(TaskClearCrystal, Task)
