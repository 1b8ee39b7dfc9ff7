// The record of one level: board layout, goal, star thresholds, limit and
// generation settings, read from one level string of the level file, plus
// the position of the level's button on the map.
#pragma once
#include <string>
#include <vector>

class Level {
 public:
  static constexpr char PART_SEPARATOR = '-';
  static constexpr int FIELD_SIZE = 8;                               // columns and rows
  static constexpr int LAYOUT_LENGTH = 2 * FIELD_SIZE * FIELD_SIZE;  // two characters a cell
  static constexpr int REQUIRED_PARTS = 8;                           // parts 0..7
  static constexpr int MAX_PARTS = 12;                               // later parts are ignored
  static constexpr int COLOR_FLAGS = 7;                              // indexed by JellyType
  // The map climbs this far every MAP_PATTERN_SIZE levels.
  static constexpr int MAP_PATTERN_SIZE = 5;
  static constexpr float MAP_PATTERN_HEIGHT = 4100.0f;

  float mapX = 0.0f;
  float mapY = 0.0f;
  std::string layout;
  int targetType = 0;
  int targetAmount = 0;
  int targetColor = 0;
  int limit = 0;
  int star1 = 0;
  int star2 = 0;
  int star3 = 0;
  std::vector<bool> avatarColumns = std::vector<bool>(FIELD_SIZE, false);
  std::vector<bool> colors = std::vector<bool>(COLOR_FLAGS, false);  // index 0 never read
  float shieldRate = 0.0f;
  bool isTimeMode = false;

  // Fills every field but the map position from a level string; parts that
  // are missing take their defaults (missing numbers read as 0). Returns
  // isPlayable().
  bool initWithString(const std::string& text);
  // A board needs all 128 layout characters and at least one of the colours
  // 1-5 to draw new jellies from.
  bool isPlayable() const;
  void setMapPosition(int index);

  // Splits at every separator; text after the last one is a part too, so a
  // trailing separator gives an empty last part.
  static std::vector<std::string> splitParts(const std::string& text);
  // The map position of the level with index `index` (from 0).
  static void mapPosition(int index, float& x, float& y);
  // Leading decimal digits, as atoi does; text that is not a number reads as
  // 0, values beyond 32 bits are clamped.
  static int parseInt(const std::string& text);
  // A decimal chance; anything that is not a finite number reads as 0, and the
  // result is kept within 0..1.
  static float parseRate(const std::string& text);
};
