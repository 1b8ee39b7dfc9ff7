// Reports what the player does to the game server, one fire-and-forget request
// per report ("/analytics/analytics"); nothing is queued or retried.
#pragma once
#include <string>

class Analytics {
 public:
  static constexpr int TIMEOUT_SECONDS = 20;

  void init() {}
  void onEvent(const std::string& name);
  void onLevelStart(int level);
  void onLevelWin(int level);
  void onLevelLose(int level);
  void onLevelInitialPassed(int level);
  void onPropUse(const std::string& propName);
  void onPropPurchase(const std::string& propName, int count);
};
