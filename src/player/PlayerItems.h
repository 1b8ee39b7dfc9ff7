// What the player's record asks of the prop and task catalogues above it: is
// a prop a car (the props text keeps cars apart), the tasks and their states
// (the tasks text), and the task counters (their set-up, their keys, and the
// news of a login or a passed level). The catalogues answer it (items/ItemsForPlayer).
// Neutral: no car, no task, no counter, and news goes nowhere.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/Installable.h"

class Task;

class PlayerItems : public Installable<PlayerItems> {
 public:
  using Tasks = std::map<std::string, Task*>;

  virtual bool isCar(const std::string& propName) const { return false; }

  virtual Tasks allTasks() const { return {}; }
  virtual Tasks dailyTasks() const { return {}; }
  virtual Task* task(const std::string& id) const { return nullptr; }
  virtual bool hasTask(const std::string& id) const { return false; }
  virtual int taskState(const Task* task) const { return 0; }
  // Only one of the tasks' states is taken; false (nothing changes) otherwise.
  virtual bool setTaskState(Task* task, int state) const { return false; }

  // The counters' set-up (Player::init), the keys they count under, news.
  virtual void initCounters() {}
  virtual std::vector<std::string> counterKeys() const { return {}; }
  virtual void onLogin() {}
  virtual void onLevelPassed(int levelIndex) {}
  virtual void on3StarsLevelPassed() {}
};
