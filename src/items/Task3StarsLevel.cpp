/*
 * Progress is a copy of a player counter: the running total for a main task, the daily-reset one
 * otherwise.
 */
#include "items/Task3StarsLevel.h"

#include "items/ItemClasses.h"

std::string Task3StarsLevel::getIcon() const { return "task_3stars_level.png"; }

void Task3StarsLevel::_updateImpl() {
  _progress = _counter(_main ? "num3StarsLevelPassed" : "num3StarsLevelPassedDaily");
}

GR_REGISTER_CLASS(Task3StarsLevel, Task)
