/*
 * Holds the chain being drawn and recomputes the bonus preview whenever it is touched. onRollOver
 * adds a cell or cuts the chain back, and keeps selection and links in step with it.
 * updateBonusChain writes the preview into the jellies, starting from the bonuses in the chain and
 * spreading to those they would hit. clearChain passes the cells to GameLevel before it resets.
 */
#include "match/CellChain.h"

#include <algorithm>
#include <cstdlib>

#include "match/CellObject.h"
#include "match/ChainPool.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"

JellyType CellChain::_getJellyType() const {
  if (_cells.empty() || !_cells.front()->jelly) return JELLY_NONE;
  return _cells.front()->jelly->getType();
}

void CellChain::onRollOver(CellObject* cell) {
  auto it = std::find(_cells.begin(), _cells.end(), cell);
  // Rolling back onto a chained cell cuts off what follows it. With A B C D and a roll onto B,
  // keep is 2: C and D are unselected and the last two links are returned.
  if (it != _cells.end()) {
    const size_t keep = static_cast<size_t>(it - _cells.begin()) + 1;
    for (size_t i = keep; i < _cells.size(); ++i) {
      if (_cells[i]->jelly) _cells[i]->jelly->unselect();
      // A link is stored only if the pool gave one, so links can run out before cells do.
      if (!_links.empty()) {
        ChainPool::getInstance()->returnObject(_links.back());
        _links.pop_back();
      }
    }
    _cells.resize(keep);
    updateBonusChain();
    return;
  }
  if (!_cells.empty()) {
    CellObject* last = _cells.back();
    const bool sameType = cell->jelly && cell->jelly->getType() == _getJellyType();
    // Diagonal neighbours touch as well.
    const bool touches = std::abs(cell->x - last->x) <= 1 && std::abs(cell->y - last->y) <= 1;
    if (!sameType || !touches) {
      updateBonusChain();
      return;
    }
  }
  _cells.push_back(cell);
  if (cell->jelly) cell->jelly->select();
  if (_cells.size() >= 2) {
    CellObject* prev = _cells[_cells.size() - 2];
    engine::Sprite* link = ChainPool::getInstance()->getObject(cell->jelly ? cell->jelly->getType() : JELLY_NONE,
                                                               prev->getPosInStage(), cell->getPosInStage());
    if (link) _links.push_back(link);
  }
  updateBonusChain();
}

void CellChain::reset() {
  for (CellObject* c : _cells)
    if (c->jelly) c->jelly->unselect();
  _cells.clear();
  for (engine::Sprite* s : _links) ChainPool::getInstance()->returnObject(s);
  _links.clear();
  updateBonusChain();
}

void CellChain::clearChain() {
  // Must come before reset, which empties the list passed here.
  GameLevel::getInstance()->clearChain(_cells);
  reset();
}

void CellChain::updateBonusChain() {
  GameLevel* gl = GameLevel::getInstance();
  gl->resetJellyComboSelectBonusType();
  if (_cells.empty()) return;
  _work.clear();
  CellObject* lastBonus = nullptr;
  for (CellObject* c : _cells) {
    if (!c->jelly) continue;
    // A shield holds its bonus back: it neither fires nor shows a preview (which
    // would also become its award direction and play a sweep when it goes later).
    if (c->jelly->isShielded()) continue;
    if (c->jelly->getBonusType() != BONUS_NONE) {
      _work.push_back(c);
      lastBonus = c;
    }
    c->jelly->setComboSelectBonusType(c->jelly->getBonusType());
  }
  if (_work.empty()) return;
  CellObject* last = _cells.back();
  // The last bonus in the chain fires from the chain's end. With A (row), B, C the row preview
  // moves from A to C, and C replaces A in _work. C cannot be in _work already, or it would be
  // lastBonus itself.
  if (lastBonus != last) {
    lastBonus->jelly->setComboSelectBonusType(BONUS_NONE);
    if (last->jelly) last->jelly->setComboSelectBonusType(lastBonus->jelly->getBonusType());
    _work.erase(std::find(_work.begin(), _work.end(), lastBonus));
    _work.push_back(last);
  }
  // _work grows during the walk, hence the index. A bonus that is hit gets the crossing direction
  // and spreads in turn; the search below lets a cell in once, which ends the loop.
  for (size_t i = 0; i < _work.size(); ++i) {
    CellObject* w = _work[i];
    const bool row = w->jelly && w->jelly->getComboSelectBonusType() == BONUS_ROW;
    for (int k = 0; k < (row ? GameLevel::FIELD_W : GameLevel::FIELD_H); ++k) {
      CellObject* c = row ? gl->getCell(k, w->y) : gl->getCell(w->x, k);
      if (!c || !c->jelly) continue;
      if (c->jelly->getBonusType() == BONUS_NONE || c->jelly->isShielded()) continue;
      if (c == lastBonus) continue;
      if (std::find(_work.begin(), _work.end(), c) != _work.end()) continue;
      _work.push_back(c);
      c->jelly->setComboSelectBonusType(row ? BONUS_COLUMN : BONUS_ROW);
    }
  }
}
