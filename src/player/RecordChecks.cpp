/*
 * Brings a record's numbers into range in place, logs what it corrects and adds up the
 * corrections.
 */
#include "player/RecordChecks.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace RecordChecks {
namespace {
// Returns 1 for a change and 0 for none, so that calls can be summed: energy 1500 becomes 999 and
// adds 1.
int clampInto(int& value, int low, int high, const char* what, const char* origin) {
  const int fixed = std::clamp(value, low, high);
  if (fixed == value) return 0;
  GR_LOGW("%s: %s %d out of range, taken as %d", origin, what, value, fixed);
  value = fixed;
  return 1;
}
}  // namespace

int apply(Values& v, const char* origin) {
  constexpr int kAny = 0x7fffffff;
  int changed = clampInto(v.gold, 0, kAny, "gold", origin) + clampInto(v.energy, 0, MAX_ENERGY, "gas", origin) +
                clampInto(v.recoverTime, 0, kAny, "gas clock", origin);
  // Cut before the stars are checked, so dropped levels are not examined; however many go, they
  // count as one change.
  if (v.levelStars.size() > MAX_LEVELS) {
    GR_LOGW("%s: %zu levels passed, more than %zu; the rest dropped", origin, v.levelStars.size(), MAX_LEVELS);
    v.levelStars.resize(MAX_LEVELS);
    ++changed;
  }
  int stars = 0;
  for (int& s : v.levelStars) {
    const int fixed = std::clamp(s, 0, MAX_STARS);
    if (fixed != s) ++stars;
    s = fixed;
  }
  if (stars > 0) GR_LOGW("%s: %d levels with stars outside 0 to %d, brought into range", origin, stars, MAX_STARS);
  changed += stars;
  // Goes through pointers, so the loop corrects the record's own maps and not copies.
  for (auto* table : {&v.props, &v.gross}) {
    for (auto& e : *table) {
      if (e.second >= 0) continue;
      GR_LOGW("%s: %s %d below 0, taken as 0", origin, e.first.c_str(), e.second);
      e.second = 0;
      ++changed;
    }
  }
  return changed;
}
}  // namespace RecordChecks
