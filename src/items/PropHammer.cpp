/*
 * Hands the picked cell to the match and returns its answer, on which PropAssist decides whether
 * to take one from the player.
 */
#include "items/PropHammer.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropHammer::PropHammer() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 1;
}

std::string PropHammer::getHint(int) const {
  return Singleton<Localization>::getInstance()->getLocalizedString("Pick a car");
}

bool PropHammer::use(CellObject* first, CellObject* second) const {
  // The base call refuses a null cell, so killCell gets a picked one.
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  return match.killCell(first);
}

GR_REGISTER_CLASS(PropHammer, Prop)
