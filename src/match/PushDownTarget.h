/*
 * A level goal of bringing a number of avatars to the bottom.
 */
#pragma once
#include "match/LevelTarget.h"

class PushDownTarget : public LevelTarget {
 public:
  static constexpr int ID = 2;
  explicit PushDownTarget(int amount);
  std::string getDescription() const override;
  float getProgress() const override;
  std::string getProgressText() const override;
  void onTargetPush() override;
  JellyType getExactJellyType(int column, float row) override;
  void _tryToActive();
  int amount;
  int pushed = 0;
  /* Queued avatars the board has not been given yet. */
  int waiting = 0;
  /* Running total of queued avatars; it can pass amount. */
  int released = 0;
};
