/*
 * A level goal that is met by removing the marks found on the generated board.
 */
#pragma once
#include "match/LevelTarget.h"

class ClearMarkTarget : public LevelTarget {
 public:
  static constexpr int ID = 1;
  ClearMarkTarget();
  std::string getDescription() const override;
  float getProgress() const override;
  std::string getProgressText() const override;
  void onLevelGenerated() override;
  void onMarkRemoved(CellObject* cell) override;
  /* Starts at 1 so that progress reads 0, not complete, before the board is counted. */
  int total = 1;
  int cleared = 0;
};
