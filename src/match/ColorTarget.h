/*
 * A level goal that is met by removing a set number of jellies of one colour.
 */
#pragma once
#include "match/LevelTarget.h"

class ColorTarget : public LevelTarget {
 public:
  static constexpr int ID = 3;
  ColorTarget(int amount, JellyType color);
  std::string getDescription() const override;
  float getProgress() const override;
  std::string getProgressText() const override;
  void onJellyRemoved(JellyObject* jelly) override;
  int amount;
  /* Raised by the icon's flight, not at the removal itself. */
  int collected = 0;
  JellyType color;
};
