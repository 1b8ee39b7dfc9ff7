// Turns game events into the player's progress counters and re-evaluates the
// tasks that read them. Counter changes are only marked as changed; they are
// uploaded in batches (Player::syncGross) at quiet moments.
#pragma once
#include <functional>
#include <string>
#include <vector>

class TaskAssist {
 public:
  // The 25 counter keys in the order they are set up.
  static const std::vector<std::string>& grossKeys();
  // The counters set back to 0 on the first login of a new day, in order.
  static const std::vector<std::string>& dailyResetKeys();

  void init() const;
  void initPlayerGrossData() const;

  void notifyJellyCleared(int jellyType, int count, int clearId) const;
  void notifyCrystalCleared() const;
  void notifyDirtCleared() const;
  void notifyPropUsed(const std::string& propName) const;
  void notifyLevelPassed(int levelIndex) const;
  void notify3StarsLevelPassed() const;
  void notifyShared() const;
  void notifyLogin() const;

  void _resetDailyGross() const;
  void _addPlayerGrossDataKey(const std::string& key) const;

  // Today's local date as eight digits; replaceable so tests can pick the day.
  void setDateSource(std::function<std::string()> source) { _dateSource = std::move(source); }
  std::string today() const;

 private:
  // The clear batch being counted (one release of a chain). Kept for the
  // whole run and never persisted.
  mutable int _lastClearId = -1;
  mutable int _clearedInBatch = 0;
  std::function<std::string()> _dateSource;
};
