// Reports what the player does to the game server, one fire-and-forget request
// per report ("/analytics/analytics"); nothing is queued or retried.
#pragma once
#include <functional>
#include <string>

class Analytics {
 public:
  static constexpr int TIMEOUT_SECONDS = 20;

  // Sees every report as it goes out: its kind ("event", "prop_use",
  // "level_start", ...), its count (0 for a named report) and its value
  // ("" for a counted one without). For a debugging view or a test; none by default.
  using Observer = std::function<void(const std::string& kind, int count, const std::string& value)>;
  static void setObserver(Observer observer);

  void init() {}
  // Off, nothing is sent (the observer still sees every report): for plays
  // that are no player's, such as the level bot's.
  void setSending(bool on) { _sending = on; }
  bool isSending() const { return _sending; }
  void onEvent(const std::string& name);
  void onLevelStart(int level);
  void onLevelWin(int level);
  void onLevelLose(int level);
  void onLevelInitialPassed(int level);
  void onPropUse(const std::string& propName);
  void onPropPurchase(const std::string& propName, int count);

 private:
  bool _sending = true;
};
