// The colour of a jelly. Only 1 to 5 can be chained; 6 is the avatar piece of
// the push-down target. Stored as a 32-bit integer in records and texts.
#pragma once
#include <cstdint>

enum JellyType : int32_t {
  JELLY_NONE = 0,  // no jelly; as a layout digit: the level target chooses
  JELLY_RED = 1,
  JELLY_YELLOW = 2,
  JELLY_BLUE = 3,
  JELLY_WHITE = 4,
  JELLY_ORANGE = 5,
  JELLY_AVATAR = 6,
};

// Colours 1..JELLY_COLOR_COUNT are the playable, chainable ones.
constexpr int JELLY_COLOR_COUNT = 5;
constexpr int JELLY_TYPE_COUNT = 7;  // including JELLY_NONE

inline bool isPlayableJellyType(int t) { return t >= JELLY_RED && t <= JELLY_ORANGE; }
