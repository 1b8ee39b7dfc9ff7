#include "items/PropAssist.h"

#include "core/Singleton.h"
#include "items/MatchAccess.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "player/Player.h"

namespace {
// The HUD's hint for a prop being used; no prop hides it (with the hint text).
void showHint(const Prop* prop, const std::string& hint) {
  if (!prop) {
    MatchAccess::get().setPropHint("", "", hint);
    return;
  }
  MatchAccess::get().setPropHint(prop->getIcon(), prop->getDesc(), hint);
}
}  // namespace

void PropAssist::init() {
  _selecting = false;
  _cellsNeeded = 0;
  _propName.clear();
}

void PropAssist::startSelectingCell(const std::string& propName, int count, std::function<void()> onEnd) {
  if (_selecting) return;
  _selecting = true;
  MatchAccess::get().setPaused(true);
  _pickedCells.clear();
  _propName = propName;
  _cellsNeeded = count;
  _onEnd = std::move(onEnd);
  if (Prop* prop = Singleton<PropsManager>::getInstance()->getProp(propName.c_str())) {
    showHint(prop, prop->getHint(0));
  }
}

void PropAssist::selectCell(CellObject* cell) {
  if (!_selecting) return;
  _pickedCells.push_back(cell);
  Prop* prop = Singleton<PropsManager>::getInstance()->getProp(_propName.c_str());
  if (!prop) return;
  const int picked = static_cast<int>(_pickedCells.size());
  if (picked != _cellsNeeded) {
    showHint(prop, prop->getHint(picked));
    return;
  }
  CellObject* second = picked > 1 ? _pickedCells[1] : nullptr;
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
  MatchAccess::get().setPaused(false);
  _pickedCells.clear();
  showHint(nullptr, std::string());
  if (_onEnd) {
    auto onEnd = _onEnd;  // stays stored; a copy keeps it alive while running
    onEnd();
  }
}
