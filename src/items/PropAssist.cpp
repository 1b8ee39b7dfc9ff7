#include "items/PropAssist.h"

#include "core/Singleton.h"
#include "items/MatchAccess.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "player/GameHooks.h"
#include "player/Player.h"

void PropAssist::init() {
  _selecting = false;
  _cellsNeeded = 0;
  _propName.clear();
}

void PropAssist::startSelectingCell(const std::string& propName, int count,
                                    std::function<void()> onEnd) {
  if (_selecting) return;
  _selecting = true;
  if (MatchAccess* match = MatchAccess::current()) match->setPaused(true);
  _pickedCells.clear();
  _propName = propName;
  _cellsNeeded = count;
  _onEnd = std::move(onEnd);
  if (Prop* prop = Singleton<PropsManager>::getInstance()->getProp(propName.c_str())) {
    GameHooks::get().propHint(prop, prop->getHint(0));
  }
}

void PropAssist::selectCell(void* cell) {
  if (!_selecting) return;
  _pickedCells.push_back(cell);
  Prop* prop = Singleton<PropsManager>::getInstance()->getProp(_propName.c_str());
  if (!prop) return;
  const int picked = static_cast<int>(_pickedCells.size());
  if (picked != _cellsNeeded) {
    GameHooks::get().propHint(prop, prop->getHint(picked));
    return;
  }
  void* second = picked > 1 ? _pickedCells[1] : nullptr;
  // Copy the name first: ending the pick may start another one from onEnd.
  const std::string name = _propName;
  if (prop->use(_pickedCells[0], second)) {
    Singleton<Player>::getInstance()->decreasePropNum(name, 1, true);
  }
  endSelectingCell();
}

void PropAssist::endSelectingCell() {
  if (!_selecting) return;
  _selecting = false;
  if (MatchAccess* match = MatchAccess::current()) match->setPaused(false);
  _pickedCells.clear();
  GameHooks::get().propHint(nullptr, std::string());
  if (_onEnd) {
    auto onEnd = _onEnd;  // stays stored; a copy keeps it alive while running
    onEnd();
  }
}
