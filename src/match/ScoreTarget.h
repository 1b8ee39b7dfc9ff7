/*
 * A level goal of reaching a score, with progress measured as score divided by amount.
 */
#pragma once
#include "match/LevelTarget.h"

class ScoreTarget : public LevelTarget {
 public:
  static constexpr int ID = 4;
  explicit ScoreTarget(int amount);
  std::string getDescription() const override;
  float getProgress() const override;
  std::string getProgressText() const override;
  int amount;
};
