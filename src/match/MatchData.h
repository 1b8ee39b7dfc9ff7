#pragma once
// One unit of work of a release: cells to clear, measured from an origin, with
// a base delay and the firing depth (0 for the chain itself, +1 per bonus).
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"

class CellObject;

struct MatchData {
  std::vector<CellObject*> cells;
  CellObject* origin = nullptr;
  float baseDelay = 0.0f;
  BonusType bonusType = BONUS_NONE;
  BonusType parentBonusType = BONUS_NONE;
  int depth = 0;
};
