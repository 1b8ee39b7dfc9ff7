/*
 * The goal is held as two counters: total is recounted for a generated level, removed grows with
 * each reported block.
 */
#pragma once
#include "match/LevelTarget.h"

class BlockClearTarget : public LevelTarget {
 public:
  static constexpr int ID = 0;
  BlockClearTarget();
  std::string getDescription() const override;
  float getProgress() const override;
  std::string getProgressText() const override;
  void onLevelGenerated() override;
  void onBlockRemoved() override { ++removed; }
  int total = 1;
  int removed = 0;
};
