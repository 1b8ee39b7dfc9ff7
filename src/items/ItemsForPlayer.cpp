/*
 * Answers the player record's questions by forwarding them to the PropsManager, TaskManager and
 * TaskAssist singletons. It keeps no state of its own; catalogue lookups and task states go to the
 * first two, counters and progress events to the third.
 */
#include "items/ItemsForPlayer.h"

#include "core/Singleton.h"
#include "items/PropsManager.h"
#include "items/Task.h"
#include "items/TaskAssist.h"
#include "items/TaskManager.h"

// Searches the car table only, so an ordinary prop and an unknown name both answer false.
bool ItemsForPlayer::isCar(const std::string& propName) const {
  return Singleton<PropsManager>::getInstance()->getCarProp(propName.c_str()) != nullptr;
}

PlayerItems::Tasks ItemsForPlayer::allTasks() const { return Singleton<TaskManager>::getInstance()->getTasks(); }

PlayerItems::Tasks ItemsForPlayer::dailyTasks() const { return Singleton<TaskManager>::getInstance()->getDailyTasks(); }

Task* ItemsForPlayer::task(const std::string& id) const { return Singleton<TaskManager>::getInstance()->getTask(id); }

bool ItemsForPlayer::hasTask(const std::string& id) const { return Singleton<TaskManager>::getInstance()->hasTask(id); }

// A null task reads as state 0, so callers can pass a failed lookup straight in.
int ItemsForPlayer::taskState(const Task* task) const { return task ? task->getState() : 0; }

// Both ends of the range are accepted; a refused call leaves the task as it was.
bool ItemsForPlayer::setTaskState(Task* task, int state) const {
  if (!task || state < Task::STATE_IN_PROGRESS || state > Task::STATE_CLAIMED) return false;
  task->setState(state);
  return true;
}

void ItemsForPlayer::initCounters() { Singleton<TaskAssist>::getInstance()->initPlayerGrossData(); }

std::vector<std::string> ItemsForPlayer::counterKeys() const { return TaskAssist::grossKeys(); }

void ItemsForPlayer::onLogin() { Singleton<TaskAssist>::getInstance()->notifyLogin(); }

void ItemsForPlayer::onLevelPassed(int levelIndex) {
  Singleton<TaskAssist>::getInstance()->notifyLevelPassed(levelIndex);
}

void ItemsForPlayer::on3StarsLevelPassed() { Singleton<TaskAssist>::getInstance()->notify3StarsLevelPassed(); }
