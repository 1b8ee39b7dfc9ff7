/*
 * Fills entries of the shared MatchHooks with small functions that pass the match's calls on to
 * the player, the task counters and the prop pick. Those that need a singleton fetch it when they
 * are called, so connect() stores no pointer to any of them. An entry has its effect from the
 * moment connect() has assigned it.
 */
#include "player/PlayerMatchBridge.h"

#include "core/Singleton.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "items/PropsManager.h"
#include "items/TaskAssist.h"
#include "match/MatchHooks.h"
#include "player/Player.h"

namespace PlayerMatchBridge {

void connect() {
  MatchHooks& hooks = MatchHooks::get();
  // The named `together` lives until the closing brace, so the transaction spans the whole of
  // changes(). An unnamed temporary would be destroyed at its own semicolon, before changes() had
  // begun.
  hooks.saveTogether = [](const std::function<void()>& changes) {
    Player::Transaction together;
    changes();
  };
  hooks.updateLevelStars = [](int levelIndex, int stars) {
    Singleton<Player>::getInstance()->updateLevelStars(levelIndex, stars);
  };
  hooks.syncGross = [] { Singleton<Player>::getInstance()->syncGross(); };
  hooks.decreaseEnergy = [](int amount) {
    Singleton<Player>::getInstance()->decreaseEnergy(amount, true);
  };
  // The picture of the car driven on a colour; "" when that car is not in
  // the catalogue, which the match draws as the placeholder.
  hooks.carFrameName = [](JellyType type) -> std::string {
    const std::string& car = Singleton<Player>::getInstance()->getActiveCar(type);
    Prop* prop = Singleton<PropsManager>::getInstance()->getCarProp(car.c_str());
    return prop ? prop->getIcon() : std::string();
  };
  hooks.avatarTexture = [] { return Singleton<Player>::getInstance()->getAvatar(); };
  hooks.notifyJellyCleared = [](JellyType type, int count, int clearId) {
    Singleton<TaskAssist>::getInstance()->notifyJellyCleared(type, count, clearId);
  };
  hooks.notifyCrystalCleared = [] { Singleton<TaskAssist>::getInstance()->notifyCrystalCleared(); };
  hooks.notifyDirtCleared = [] { Singleton<TaskAssist>::getInstance()->notifyDirtCleared(); };
  hooks.propSelecting = [] { return Singleton<PropAssist>::getInstance()->isSelecting(); };
  hooks.propSelectCell = [](CellObject* cell) {
    Singleton<PropAssist>::getInstance()->selectCell(cell);
  };
}

}  // namespace PlayerMatchBridge
