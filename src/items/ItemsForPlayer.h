// The prop and task catalogues as the player's record sees them
// (PlayerItems): PropsManager says which props are cars, TaskManager holds
// the tasks, TaskAssist keeps the counters. The app installs one at start-up.
#pragma once
#include "player/PlayerItems.h"

class ItemsForPlayer : public PlayerItems {
 public:
  bool isCar(const std::string& propName) const override;
  Tasks allTasks() const override;
  Tasks dailyTasks() const override;
  Task* task(const std::string& id) const override;
  bool hasTask(const std::string& id) const override;
  int taskState(const Task* task) const override;
  bool setTaskState(Task* task, int state) const override;
  void initCounters() override;
  std::vector<std::string> counterKeys() const override;
  void onLogin() override;
  void onLevelPassed(int levelIndex) override;
  void on3StarsLevelPassed() override;
};
