#include "items/PropPassLevel.h"

#include "core/ClassRegistry.h"
#include "core/Singleton.h"
#include "match/LevelManager.h"
#include "player/GameHooks.h"
#include "player/Player.h"

PropPassLevel::PropPassLevel() {
  _flags = FLAG_IN_BAG | FLAG_CONSUMABLE;
  _cellsToPick = 0;
}

bool PropPassLevel::use(void* first, void* second) const {
  if (!Prop::use(first, second)) return false;
  Player* player = Singleton<Player>::getInstance();
  int latest = player->getLatestLevelId();
  // The last level has to be played; nothing lies beyond it to skip to.
  const int amount = static_cast<int>(Singleton<LevelManager>::getInstance()->getLevelAmount());
  if (latest + 1 >= amount) return false;
  Player::Transaction together;
  player->updateLevelStars(latest, 0);
  player->syncGross();
  GameHooks::get().refreshLevelButtons();
  return true;
}

GR_REGISTER_CLASS(PropPassLevel, Prop)
