/*
 * Asks the match to shuffle and returns its answer; no cells are picked, so both arguments go
 * unused beyond the base check.
 */
#include "items/PropShuffle.h"

#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropShuffle::PropShuffle() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 0;
}

bool PropShuffle::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  return match.shuffle();
}

GR_REGISTER_CLASS(PropShuffle, Prop)
