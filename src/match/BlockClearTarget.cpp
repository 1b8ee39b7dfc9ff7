/*
 * Counts the blocks with hit points once a level is laid out and reports the removed ones as a
 * share of that count.
 */
#include "match/BlockClearTarget.h"

#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"

BlockClearTarget::BlockClearTarget() { icon = "cell_block1.png"; }

std::string BlockClearTarget::getDescription() const { return matchText("remove all obstacles!"); }

float BlockClearTarget::getProgress() const {
  // A board without any of them has nothing left to do.
  if (total <= 0) return 1.0f;
  return static_cast<float>(removed) / static_cast<float>(total);
}

std::string BlockClearTarget::getProgressText() const { return countText(removed, total); }

void BlockClearTarget::onLevelGenerated() {
  GameLevel* gl = GameLevel::getInstance();
  total = 0;
  for (int x = 0; x < GameLevel::FIELD_W; ++x)
    for (int y = 0; y < GameLevel::FIELD_H; ++y) {
      const CellObject* c = gl->getCell(x, y);
      // Stones and nets are blocks with hp 0 and stay out of the total; a block with hp 2 counts
      // once.
      if (c->block && c->hp > 0) ++total;
    }
}
