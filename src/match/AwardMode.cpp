/*
 * Runs the award at the end of a match: leftover moves become row or column bonuses, and then all
 * marked bonuses fire in one sweep. start collects the cells and sets the timers, update counts
 * them down and takes the moves off the caller's counter, and _sweep clears the cells when the
 * last timer ends. The counter is held by pointer from start until reset, so it must outlive that
 * span.
 */
#include "match/AwardMode.h"

#include <algorithm>
#include <limits>

#include "core/Random.h"
#include "match/BonusIndicatorPool.h"
#include "match/CellObject.h"
#include "match/ChainClearing.h"
#include "match/JellyObject.h"
#include "match/MatchBoard.h"

AwardMode::AwardMode(MatchBoard& board) : _board(board) {
  _cells.reserve(MatchBoard::W * MatchBoard::H);
  _candidates.reserve(MatchBoard::W * MatchBoard::H);
  _taken.reserve(MatchBoard::W * MatchBoard::H);
}

void AwardMode::reset() {
  // A negative timer means that no sweep is pending.
  _clearTimer = -1.0f;
  _cells.clear();
  _moveTimers.clear();
  _remaining = nullptr;
}

void AwardMode::start(bool timed, float& remaining, engine::Vec2 from) {
  _cells.clear();
  _candidates.clear();
  _moveTimers.clear();
  _remaining = &remaining;
  for (int x = 0; x < MatchBoard::W; ++x)
    for (int y = 0; y < MatchBoard::H; ++y) {
      CellObject* c = _board.getCell(x, y);
      JellyObject* j = c->jelly;
      if (!j) continue;
      // Bonuses already on the board join the sweep without using up a move.
      if (j->getBonusType() != BONUS_NONE && !j->isShielded()) {
        j->setAwardBonusType(j->getBonusType());
        _cells.push_back(c);
      } else if (!j->isMoving() && j->getType() != JELLY_AVATAR) {
        _candidates.push_back(c);
      }
    }
  float latest = 0.0f;
  // A timed match converts nothing, so its sweep comes after just 0.1 s.
  if (!timed) {
    const int n = static_cast<int>(remaining);
    int j = 0;
    for (int i = 0; i < n; ++i) {
      // At most ten moves are converted, and the rest are taken off at once. With 13 moves and
      // enough candidates, 3 go here and the other 10 one by one in update.
      if (_candidates.empty() || j > 9) {
        remaining -= 1.0f;
        continue;
      }
      const size_t pick = static_cast<size_t>(Random::lrand()) % _candidates.size();
      CellObject* c = _candidates[pick];
      // Removed from the list so that no cell is picked twice.
      _candidates.erase(_candidates.begin() + static_cast<long>(pick));
      const BonusType type = Random::lrandUniform() > 0.5 ? BONUS_ROW : BONUS_COLUMN;
      // Starts are 0.1 s apart, from 0.6 s to 1.5 s for the tenth. That one ends at 2.0 s, which
      // puts the sweep at 2.1 s.
      const float delay = static_cast<float>(j) * 0.1f + 0.6f;
      BonusIndicatorPool::getInstance()->getObjectWithDelay(from, c, type, 0.5f, delay);
      c->jelly->setAwardBonusType(type);
      _moveTimers.push_back(delay);
      _cells.push_back(c);
      latest = std::max(latest, delay + 0.5f);
      ++j;
    }
  }
  _clearTimer = latest + 0.1f;
}

// Infinity stands for no pending sweep, so it never wins when a caller looks for the nearest
// event.
float AwardMode::timeToSweep() const {
  return _clearTimer < 0.0f ? std::numeric_limits<float>::infinity() : _clearTimer;
}

// Returns true only in the step that fires the sweep; clearing is left untouched in the others.
bool AwardMode::update(float dt, float& clearing) {
  // The index moves on only past a timer that is kept, since erasing shifts the next one into its
  // place. Several moves can be used up in one long step.
  for (size_t i = 0; i < _moveTimers.size();) {
    _moveTimers[i] -= dt;
    if (_moveTimers[i] > 0.0f) {
      ++i;
      continue;
    }
    if (_remaining) *_remaining = std::max(0.0f, *_remaining - 1.0f);
    _moveTimers.erase(_moveTimers.begin() + static_cast<long>(i));
  }
  if (_clearTimer < 0.0f) return false;
  _clearTimer -= dt;
  if (_clearTimer > 0.0f) return false;
  _clearTimer = -1.0f;
  clearing = _sweep();
  return true;
}

float AwardMode::_sweep() {
  _taken.clear();
  float largest = 0.0f;
  std::vector<CellObject*>& group = _candidates;  // reuse: candidates are no longer needed
  for (CellObject* a : _cells) {
    if (!a->jelly) {
      // The list may still hold the last cell's group or, on the first pass, start's unused
      // candidates, which must not be cleared.
      group.clear();
    } else {
      // The jelly's own bonus; a conversion whose indicator could not be shown
      // still fires the direction it was given.
      BonusType type = a->jelly->getBonusType();
      if (type == BONUS_NONE) type = a->jelly->getAwardBonusType();
      _board.fillBonusGroup(a, type, group);
    }
    for (CellObject* c : group) {
      // A cell reached by several bonuses is cleared once, with the delay from the first of them.
      if (std::find(_taken.begin(), _taken.end(), c) != _taken.end()) continue;
      const float d = ChainClearing::distanceDelay(a, c, 0) + 0.1f;
      c->prepareToClear(d, true);
      largest = std::max(largest, d);
      _taken.push_back(c);
    }
    a->pendingScore += ChainClearing::bonusScore();
  }
  // All cells get the same block time, so none is released before the farthest clear is over: a
  // largest delay of 0.9 s blocks them for 1.1 s.
  for (CellObject* c : _taken) c->setTempBlock(true, largest + 0.2f);
  return largest + 0.2f;
}
