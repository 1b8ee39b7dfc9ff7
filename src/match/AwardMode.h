#pragma once
// The end of a won level: the bonuses still on the board, and up to ten of the
// moves left turned into bonuses that fly onto random jellies, all fire in one
// sweep once the last has landed; each scores a bonus.
#include <vector>

#include "engine/base/Types.h"

class CellObject;
class MatchBoard;

class AwardMode {
 public:
  explicit AwardMode(MatchBoard& board);

  // Picks the award cells. For a level limited by moves each whole move left
  // becomes a bonus flown from `from` (the first ten; the rest are only
  // counted down at once), and `remaining` counts down by one as each of those
  // bonuses sets off, so that the moves counter shows what is left.
  // `remaining` must outlive the award (it is the match's own count).
  void start(bool timed, float& remaining, engine::Vec2 from);
  // Counts down the moves still turning into bonuses, then to the sweep; true
  // on the frame the sweep runs, with the seconds its clearing takes in `clearing`.
  bool update(float dt, float& clearing);
  bool isClearPending() const { return _clearTimer >= 0.0f; }
  // Seconds until the sweep runs; infinity when none is pending.
  float timeToSweep() const;
  void reset();

 private:
  float _sweep();

  MatchBoard& _board;
  float _clearTimer = -1.0f;
  float* _remaining = nullptr;
  std::vector<float> _moveTimers;  // seconds until each converted move sets off
  std::vector<CellObject*> _cells;
  std::vector<CellObject*> _candidates;
  std::vector<CellObject*> _taken;
};
