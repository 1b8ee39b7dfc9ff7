/*
 * Adds the catalogue's "attribute1" to the player's energy. The text is turned into a number once,
 * at load time, and a missing or non-numeric value becomes 0.
 */
#include "items/PropGas.h"

#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "player/Player.h"

PropGas::PropGas() {
  _flags = FLAG_IN_BAG | FLAG_CONSUMABLE | FLAG_GAS;
  _cellsToPick = 0;
}

void PropGas::initFromRawData(const RawData& raw) {
  Prop::initFromRawData(raw);
  auto it = raw.find("attribute1");
  _attribute = it == raw.end() ? 0 : toInt(it->second);
}

bool PropGas::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  Singleton<Player>::getInstance()->increaseEnergy(_attribute, true);
  return true;
}

GR_REGISTER_CLASS(PropGas, Prop)
