#include "items/PropShuffle.h"

#include "core/ClassRegistry.h"
#include "items/MatchAccess.h"

PropShuffle::PropShuffle() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 0;
}

bool PropShuffle::use(void* first, void* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess* match = MatchAccess::current();
  return match && match->shuffle();
}

GR_REGISTER_CLASS(PropShuffle, Prop)
