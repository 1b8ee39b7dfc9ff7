/*
 * Skips the player's latest level by recording it with zero stars, then has the map's buttons
 * refreshed.
 */
#include "items/PropPassLevel.h"

#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "items/LevelAccess.h"
#include "player/Player.h"

PropPassLevel::PropPassLevel() {
  _flags = FLAG_IN_BAG | FLAG_CONSUMABLE;
  _cellsToPick = 0;
}

bool PropPassLevel::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  Player* player = Singleton<Player>::getInstance();
  int latest = player->getLatestLevelId();
  // The last level has to be played; nothing lies beyond it to skip to.
  const int amount = LevelAccess::get().levelAmount();
  // Level ids count from zero: with 10 levels, id 8 can be skipped and id 9 cannot.
  if (latest + 1 >= amount) return false;
  // Lives until the function returns, so the steps below all run inside it.
  Player::Transaction together;
  player->updateLevelStars(latest, 0);
  player->syncGross();
  LevelAccess::get().refreshLevelButtons();
  return true;
}

GR_REGISTER_CLASS(PropPassLevel, Prop)
