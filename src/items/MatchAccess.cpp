/*
 * Chooses the match the props act on: an installed override first, then the running game level,
 * otherwise null.
 */
#include "items/MatchAccess.h"

#include "match/GameLevelMatch.h"

namespace {
MatchAccess* g_override = nullptr;
}

MatchAccess* MatchAccess::current() {
  if (g_override) return g_override;
  static GameLevelMatch gameLevel;
  return GameLevelMatch::isRunning() ? &gameLevel : nullptr;
}

void MatchAccess::setCurrent(MatchAccess* match) { g_override = match; }
