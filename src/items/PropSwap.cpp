/*
 * Collects two cells through PropAssist, with a hint for each pick, and has the match swap them.
 */
#include "items/PropSwap.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropSwap::PropSwap() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 2;
}

// PropAssist asks with 0 at the start and 1 after the first pick; the second pick triggers use()
// instead of another hint.
std::string PropSwap::getHint(int picked) const {
  if (picked == 0) return Singleton<Localization>::getInstance()->getLocalizedString("Pick the first car");
  if (picked == 1) return Singleton<Localization>::getInstance()->getLocalizedString("Pick the second car");
  return std::string();
}

bool PropSwap::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  return match.swapCells(first, second);
}

GR_REGISTER_CLASS(PropSwap, Prop)
