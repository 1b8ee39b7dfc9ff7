/*
 * Works out a clear as a breadth-first walk: clear() queues the chain as the first unit, and a
 * bonus that fires while a unit is processed appends a unit with the cells it reaches. Delays add
 * up from unit to unit, and the resulting points are left on cells as pendingScore, not added to
 * _score here. killCell and collectSameCells bypass the queue and start the countdown on cells
 * directly.
 */
#include "match/ChainClearing.h"

#include <sys/time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/Random.h"
#include "engine/base/Log.h"
#include "match/BonusIndicatorPool.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/JellyObject.h"
#include "match/MatchBoard.h"

namespace {
uint64_t currentMillis() {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) {
    GR_LOG("error in getCurrentTime");
    return 0;
  }
  // Widened before multiplying, so the product cannot overflow where tv_sec is 32 bits.
  return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

inline BonusType previewOf(const JellyObject* j) { return j->getComboSelectBonusType(); }
}  // namespace

ChainClearing::ChainClearing(MatchBoard& board) : _board(board) { _queue.reserve(96); }

int ChainClearing::gridDistance(const CellObject* a, const CellObject* b) {
  return std::abs(a->x - b->x) + std::abs(a->y - b->y);
}

// Three steps give 0.225 s at depth 0 and 0.169 s at depth 1, since each depth multiplies by 0.75.
float ChainClearing::distanceDelay(const CellObject* a, const CellObject* b, int depth) {
  return static_cast<float>(gridDistance(a, b)) * GameLevel::JELLY_KILL_DELAY *
         std::pow(GameLevel::DEPTH_FACTOR, static_cast<float>(depth));
}

int ChainClearing::comboScore(int n) {
  int total = 0;
  // The first three cells earn the base score; from the fourth on, each adds a further fifth of
  // it, so five cells make 5 bases plus 1/5 and 2/5.
  for (int i = 0; i < n; ++i) total += CellObject::BASE_SCORE + (CellObject::BASE_SCORE * std::max(0, i - 2)) / 5;
  return total;
}

int ChainClearing::bonusScore() {
  // Rounds to the nearest ten, halves upward: a product of 84 gives 80, 85 gives 90.
  return static_cast<int>(std::lround(MatchBoard::W * CellObject::BASE_SCORE / 10.0)) * 10;
}

// Reused slots still hold the previous release's data, hence the full reset. The reference is good
// only until the next push.
MatchData& ChainClearing::_pushUnit() {
  if (_queueSize == _queue.size()) _queue.emplace_back();
  MatchData& u = _queue[_queueSize++];
  u.cells.clear();
  u.origin = nullptr;
  u.baseDelay = 0.0f;
  u.bonusType = BONUS_NONE;
  u.parentBonusType = BONUS_NONE;
  u.depth = 0;
  return u;
}

// The chain must not be empty, because its last cell becomes the origin of the first unit.
void ChainClearing::clear(const std::vector<CellObject*>& chain) {
  const uint32_t stamp = static_cast<uint32_t>(currentMillis() & 0xffffffffu);
  _queueSize = 0;
  {
    MatchData& first = _pushUnit();
    first.cells.assign(chain.begin(), chain.end());
    first.origin = chain.back();
    first.baseDelay = GameLevel::BASE_KILL_DELAY;
  }
  float largest = 0.0f;
  for (size_t ui = 0; ui < _queueSize; ++ui) {
    // Units appended below may reallocate the queue; index, never hold a reference across appends.
    const size_t n = _queue[ui].cells.size();
    for (size_t ci = 0; ci < n; ++ci) {
      CellObject* c = _queue[ui].cells[ci];
      CellObject* origin = _queue[ui].origin;
      const int depth = _queue[ui].depth;
      // A bonus two steps from the chain's end clears at 0.15 + 0.15 = 0.30 s; a cell four steps
      // along its line follows at 0.30 + 0.225 = 0.525 s.
      const float d = _queue[ui].baseDelay + distanceDelay(origin, c, depth);
      JellyObject* j = c->jelly;
      // Tested before prepareToClear below, so a cell already counting down from an earlier unit
      // does not fire again.
      if (j && previewOf(j) != BONUS_NONE && !j->isShielded() && !j->isMoving() && !(c->clearTimer > 0.0f)) {
        const BonusType producer = _queue[ui].bonusType;
        // Every bonus that fires shows its sweep when its jelly goes, also those
        // reached by a line, whose preview is dropped when the chain is emptied.
        j->setAwardBonusType(j->getComboSelectBonusType());
        MatchData& u = _pushUnit();
        _board.fillBonusGroup(c, BONUS_NONE, u.cells);
        if (u.cells.empty()) {
          // Gives the slot back, so a bonus that reaches nothing leaves no unit and earns no bonus
          // score.
          --_queueSize;
        } else {
          u.origin = c;
          u.baseDelay = d;
          u.bonusType = j->getComboSelectBonusType();
          u.parentBonusType = producer;
          u.depth = depth + 1;
        }
      }
      c->clearStamp = stamp;
      c->prepareToClear(d, _queue[ui].bonusType == BONUS_NONE);
      largest = std::max(largest, d);
    }
    // Runs once the chain's timers are set. Unshielded bonuses are passed over, as their own units
    // score them; on a tie the earlier cell in the chain wins.
    if (ui == 0) {
      CellObject* best = nullptr;
      for (CellObject* c : _queue[0].cells) {
        if (!c->jelly) continue;
        if (previewOf(c->jelly) != BONUS_NONE && !c->jelly->isShielded()) continue;
        if (!(c->clearTimer > 0.0f)) continue;
        if (!best || c->clearTimer > best->clearTimer) best = c;
      }
      if (best) best->pendingScore += comboScore(static_cast<int>(chain.size()));
    } else {
      CellObject* o = _queue[ui].origin;
      if (o->jelly && previewOf(o->jelly) != BONUS_NONE && !o->jelly->isShielded()) o->pendingScore += bonusScore();
    }
  }
  // Needs a second pass, since the longest delay is known only when the queue is exhausted.
  for (size_t ui = 0; ui < _queueSize; ++ui)
    for (CellObject* c : _queue[ui].cells) c->setTempBlock(true, largest);
}

void ChainClearing::trySpawnBonus(const std::vector<CellObject*>& chain) {
  const int n = static_cast<int>(chain.size());
  if (n < GameLevel::MIN_SPAWN_BONUS_SIZE || chain.empty()) return;
  const int count =
      n >= GameLevel::MIN_SPAWN_TRIPLE_BONUS_SIZE ? 3 : (n >= GameLevel::MIN_SPAWN_DOUBLE_BONUS_SIZE ? 2 : 1);
  const engine::Vec2 from = chain.back()->getPosInStage();
  for (int i = 0; i < count; ++i) {
    const BonusType type = Random::mtUniform() < 0.5f ? BONUS_ROW : BONUS_COLUMN;
    spawnBonus(type, from);
  }
}

void ChainClearing::spawnBonus(BonusType type, engine::Vec2 from) {
  // Cells are drawn with repeats, so a lone eligible jelly can be missed.
  for (int i = 0; i < MatchBoard::W * MatchBoard::H; ++i) {
    const int x = static_cast<int>(Random::lrand() % MatchBoard::W);
    const int y = static_cast<int>(Random::lrand() % MatchBoard::H);
    CellObject* c = _board.getCell(x, y);
    JellyObject* j = c->jelly;
    if (!j || c->isBlock() || j->isMoving() || c->clearTimer > 0.0f) continue;
    if (j->getType() == JELLY_AVATAR) continue;
    // A bonus already on a jelly is not overwritten unless that jelly is shielded.
    if (j->getBonusType() != BONUS_NONE && !j->isShielded()) continue;
    BonusIndicatorPool::getInstance()->getObject(from, c, type, 0.5f);
    return;
  }
}

bool ChainClearing::killCell(CellObject* cell) {
  if (!_board.isValidForMatch(cell)) return false;
  cell->prepareToClear(GameLevel::BASE_KILL_DELAY, true);
  return true;
}

// The picked cell goes first at 0.15 s; a match four steps away follows at 0.45 s.
bool ChainClearing::collectSameCells(CellObject* cell) {
  if (!_board.isValidForMatch(cell)) return false;
  const JellyType type = cell->jelly->getType();
  _board.forEachCell([&](CellObject* c) {
    if (c->jelly && c->jelly->getType() == type)
      c->prepareToClear(distanceDelay(cell, c, 0) + GameLevel::BASE_KILL_DELAY, true);
  });
  return true;
}

// Decay is per call, not per second: from 2000, the eighth call with 0 brings the rate below 1600.
void ChainClearing::updateScoreRate(int points) {
  if (points != 0)
    _scoreRate += static_cast<float>(points);
  else
    _scoreRate *= 0.97f;
  if (_scoreRate > GameLevel::CHEER_UP_RATE) HUD::getInstance()->showCheerUp();
}

void ChainClearing::reset() {
  _score = 0;
  _scoreRate = 0.0f;
}
