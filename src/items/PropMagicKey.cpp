/*
 * Recolours the picked jelly through the match, after asking for its present colour so that the
 * new one differs.
 */
#include "items/PropMagicKey.h"

#include <cstdlib>

#include "core/Localization.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "items/MatchAccess.h"

PropMagicKey::PropMagicKey() {
  _flags = FLAG_IN_MATCH | FLAG_CONSUMABLE | FLAG_TIMED_LEVELS | FLAG_MOVES_LEVELS;
  _cellsToPick = 1;
}

std::string PropMagicKey::getHint(int) const {
  return Singleton<Localization>::getInstance()->getLocalizedString("Pick a car");
}

bool PropMagicKey::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  MatchAccess& match = MatchAccess::get();
  JellyType current = JELLY_NONE;
  // A cell without a jelly is refused before any colour is drawn.
  if (!match.jellyTypeAtCell(first, current)) return false;
  // Draw among the five ordinary colours until it differs from the old one.
  JellyType colour = JELLY_NONE;
  do {
    // The remainder plus one lands on 1 to 5: a draw of 12 gives 12 % 5 + 1 = 3.
    colour = static_cast<JellyType>(Random::lrand() % 5 + 1);
  } while (colour == current);
  return match.changeJellyTypeAtCell(first, 0.2f, colour);
}

GR_REGISTER_CLASS(PropMagicKey, Prop)
