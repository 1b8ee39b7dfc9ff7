// The bonus a jelly carries: a row bonus clears its row, a column bonus its
// column. Stored as a 32-bit integer.
#pragma once
#include <cstdint>

enum BonusType : int32_t {
  BONUS_NONE = 0,
  BONUS_ROW = 1,     // marker drawn horizontal (0 degrees)
  BONUS_COLUMN = 2,  // marker drawn vertical (90 degrees)
};
