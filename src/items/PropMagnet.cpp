/*
 * Passes the picked cell to the match, which finds the cells to collect; the prop itself never
 * looks at the colour.
 */
#include "items/PropMagnet.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropMagnet::PropMagnet() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 1;
}

std::string PropMagnet::getHint(int) const {
  return Singleton<Localization>::getInstance()->getLocalizedString("Pick a type of car");
}

bool PropMagnet::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  // A false answer reaches PropAssist, which then leaves the player's count unchanged.
  return match.collectSameCells(first);
}

GR_REGISTER_CLASS(PropMagnet, Prop)
