#pragma once
// What a released chain does to the board, and the score it makes. Every cell
// of the chain gets its clear delay, growing with the distance from the last
// cell; a bonus caught fires its row or column (and the bonuses found there
// theirs, each step sooner than the last); the combo score goes on the chain's
// last cell to clear and a bonus score on each bonus that fires; long chains
// spawn new bonuses on random jellies. Also the direct clears props ask for,
// the score itself and the rate it grows at (fast scoring cheers the player on).
#include <cstddef>
#include <vector>

#include "core/BonusType.h"
#include "engine/base/Types.h"
#include "match/MatchData.h"

class CellObject;
class MatchBoard;

class ChainClearing {
 public:
  explicit ChainClearing(MatchBoard& board);

  // Sets the chain's cells and those its bonuses reach clearing, with their
  // scores, and holds them as blocks until the last has cleared.
  void clear(const std::vector<CellObject*>& chain);
  // One, two or three bonuses for chains of 5, 8 and 11 or more.
  void trySpawnBonus(const std::vector<CellObject*>& chain);
  // A bonus flies from `from` to a random jelly that can take it; after 64
  // tries that found none, no bonus is given.
  void spawnBonus(BonusType type, engine::Vec2 from);
  bool killCell(CellObject* cell);
  bool collectSameCells(CellObject* cell);

  static int gridDistance(const CellObject* a, const CellObject* b);
  static float distanceDelay(const CellObject* a, const CellObject* b, int depth);
  static int comboScore(int n);
  static int bonusScore();

  int getScore() const { return _score; }
  void addScore(int points) { _score += points; }
  float getScoreRate() const { return _scoreRate; }
  // Points just scored raise the rate; a frame without (0) lets it decay.
  void updateScoreRate(int points);
  void reset();

 private:
  MatchData& _pushUnit();

  MatchBoard& _board;
  int _score = 0;
  float _scoreRate = 0.0f;
  // The release's units of work, reused by every move.
  std::vector<MatchData> _queue;
  size_t _queueSize = 0;
};
