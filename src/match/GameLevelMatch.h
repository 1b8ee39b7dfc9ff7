// The running match as the props see it: forwards every operation to the
// single GameLevel.
#pragma once
#include "items/MatchAccess.h"

class GameLevelMatch : public MatchAccess {
 public:
  // True while a level is being played.
  static bool isRunning();

  bool isTimed() const override;
  bool addMoves(int moves) override;
  bool addTime(int seconds) override;
  bool shuffle() override;
  bool killCell(void* cell) override;
  bool collectSameCells(void* cell) override;
  bool jellyTypeAtCell(void* cell, int& type) const override;
  bool changeJellyTypeAtCell(void* cell, float delay, int type) override;
  bool swapCells(void* first, void* second) override;
  void setPaused(bool paused) override;
};
