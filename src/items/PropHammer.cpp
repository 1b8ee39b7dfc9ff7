#include "items/PropHammer.h"

#include "core/ClassRegistry.h"
#include "core/Singleton.h"
#include "items/MatchAccess.h"
#include "core/Localization.h"

PropHammer::PropHammer() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 1;
}

std::string PropHammer::getHint(int) const {
  return Singleton<Localization>::getInstance()->getLocalizedString("Pick a car");
}

bool PropHammer::use(void* first, void* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess* match = MatchAccess::current();
  return match && match->killCell(first);
}

GR_REGISTER_CLASS(PropHammer, Prop)
