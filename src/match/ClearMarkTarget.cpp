/*
 * Counts the marked cells once the board is generated, then measures progress as marks removed
 * against that total. A removal sends the icon flying from the cell, and the count rises in the
 * flight's callback rather than at the removal.
 */
#include "match/ClearMarkTarget.h"

#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"
#include "match/TargetingAniPool.h"

ClearMarkTarget::ClearMarkTarget() { icon = "cell_dirt.png"; }

std::string ClearMarkTarget::getDescription() const { return matchText("remove all muds!"); }

float ClearMarkTarget::getProgress() const {
  // A board without any of them has nothing left to do.
  if (total <= 0) return 1.0f;
  return static_cast<float>(cleared) / static_cast<float>(total);
}

std::string ClearMarkTarget::getProgressText() const { return countText(cleared, total); }

void ClearMarkTarget::onLevelGenerated() {
  GameLevel* gl = GameLevel::getInstance();
  total = 0;
  // A cell counts once, however high its mark is.
  for (int x = 0; x < GameLevel::FIELD_W; ++x)
    for (int y = 0; y < GameLevel::FIELD_H; ++y)
      if (gl->getCell(x, y)->mark > 0) ++total;
}

void ClearMarkTarget::onMarkRemoved(CellObject* cell) {
  TargetingAniPool::getInstance()->getObject(
      cell->getPosInStage(), icon, [this] { ++cleared; }, 0.2f);
}
