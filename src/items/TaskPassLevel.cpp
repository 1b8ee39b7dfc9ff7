/*
 * Main tasks take the player's latest level id as progress; daily ones count passes since the
 * daily reset.
 */
#include "items/TaskPassLevel.h"

#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "player/Player.h"

std::string TaskPassLevel::getIcon() const { return "task_pass_level.png"; }

void TaskPassLevel::_updateImpl() {
  _progress = _main ? Singleton<Player>::getInstance()->getLatestLevelId() : _counter("levelPassedDaily");
}

GR_REGISTER_CLASS(TaskPassLevel, Task)
