// The values of a player's record as they come from outside the game (the
// server's download, or the device's settings store read back), brought into
// the ranges the game works with before they reach the Player.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace RecordChecks {
// Gas above this is not believed (bought and rewarded gas can pass the
// recovery limit of 5, but not by this much).
constexpr int MAX_ENERGY = 999;
constexpr int MAX_STARS = 3;
// More levels than any catalogue will hold.
constexpr size_t MAX_LEVELS = 100000;

struct Values {
  int gold = 0;
  int energy = 0;
  int recoverTime = 0;
  std::vector<int> levelStars;
  std::map<std::string, int> props;
  std::map<std::string, int> gross;
};

// Gold, gas, the recovery clock, counts and counters below 0 become 0, gas
// above MAX_ENERGY becomes MAX_ENERGY, stars outside 0 to 3 are brought to the
// nearest end, and levels past MAX_LEVELS are dropped. Each change is logged
// with `origin`; returns how many values changed.
int apply(Values& values, const char* origin);
}  // namespace RecordChecks
