#include "items/PropCar.h"

#include "core/Singleton.h"
#include "items/ItemClasses.h"
#include "player/Player.h"

PropCar::PropCar() {
  _flags = FLAG_IN_BAG;
  _cellsToPick = 0;
  _isCar = true;
}

void PropCar::initFromRawData(const RawData& raw) {
  Prop::initFromRawData(raw);
  auto it = raw.find("attribute1");
  _attribute = it == raw.end() ? 0 : toInt(it->second);
}

bool PropCar::use(CellObject* first, CellObject* second) const {
  if (!Prop::use(first, second)) return false;
  Player* player = Singleton<Player>::getInstance();
  // A car drives one of the five ordinary colours; any other value in the
  // catalogue has no colour to drive.
  if (_attribute < 1 || _attribute > 5) return false;
  auto colour = static_cast<JellyType>(_attribute);
  if (player->getActiveCar(colour) == _name) return false;
  player->setActiveCar(colour, _name, true);
  return true;
}

GR_REGISTER_CLASS(PropCar, Prop)
