/*
 * Adds the moves read from "attribute1" to the running match, and refuses on a level played
 * against the clock.
 */
#include "items/PropSpareTyre.h"

#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropSpareTyre::PropSpareTyre() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_MOVES_LEVELS;
  _cellsToPick = 0;
}

void PropSpareTyre::initFromRawData(const RawData& raw) {
  Prop::initFromRawData(raw);
  auto it = raw.find("attribute1");
  _attribute = it == raw.end() ? 0 : toInt(it->second);
}

bool PropSpareTyre::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  // Tested at use time as well, because the flags only describe the prop and use() does not
  // consult them.
  if (match.isTimed()) return false;
  return match.addMoves(_attribute);
}

GR_REGISTER_CLASS(PropSpareTyre, Prop)
