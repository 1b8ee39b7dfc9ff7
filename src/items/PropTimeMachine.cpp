/*
 * Adds the seconds read from "attribute1" to the match clock, the counterpart of the spare tyre
 * for timed levels.
 */
#include "items/PropTimeMachine.h"

#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropTimeMachine::PropTimeMachine() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS;
  _cellsToPick = 0;
}

void PropTimeMachine::initFromRawData(const RawData& raw) {
  Prop::initFromRawData(raw);
  auto it = raw.find("attribute1");
  _attribute = it == raw.end() ? 0 : toInt(it->second);
}

bool PropTimeMachine::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  // Refuses a level without a clock before addTime is called, whatever the flags say.
  if (!match.isTimed()) return false;
  return match.addTime(_attribute);
}

GR_REGISTER_CLASS(PropTimeMachine, Prop)
