/*
 * Turns one level string into a Level record and places its map button. initWithString splits the
 * text at '-', reads each part by its position in the Part enum and ends with isPlayable, which
 * decides whether the record can make a board. As '-' always separates, no part can hold a minus
 * sign, so a negative number cannot be written in a level string.
 */
#include "match/Level.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/JellyType.h"

namespace {
struct MapPoint {
  float x, y;
};
// One climb of the map: five buttons, then the pattern repeats higher up.
const MapPoint kMapPattern[Level::MAP_PATTERN_SIZE] = {
    {290.0f, 200.0f}, {410.0f, 1000.0f}, {900.0f, 1800.0f}, {800.0f, 2600.0f}, {650.0f, 3400.0f}};

enum Part {
  PART_LAYOUT = 0,
  PART_TARGET_TYPE,
  PART_TARGET_AMOUNT,
  PART_TARGET_COLOR,
  PART_STAR1,
  PART_STAR2,
  PART_STAR3,
  PART_LIMIT,
  PART_AVATAR_COLUMNS,
  PART_COLORS,
  PART_SHIELD_RATE,
  PART_TIME_MODE,
};
}  // namespace

// Neighbouring separators give an empty part, which keeps later parts at their positions: "a--b"
// yields "a", "" and "b".
std::vector<std::string> Level::splitParts(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t sep = text.find(PART_SEPARATOR, start);
    if (sep == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, sep - start));
    start = sep + 1;
  }
}

// `end` still at the start means that no digits were read. The clamps matter where long is wider
// than int, as the cast would otherwise change the value.
int Level::parseInt(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// "1.5" gives 1 and "inf" gives 0, because the finite test comes before the clamps.
float Level::parseRate(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !std::isfinite(v)) return 0.0f;
  if (v < 0.0) return 0.0f;
  if (v > 1.0) return 1.0f;
  return static_cast<float>(v);
}

// Index 7 is button 2 of the second climb: x = 900, y = 4100 + 1800 = 5900. A negative index
// counts as 0.
void Level::mapPosition(int index, float& x, float& y) {
  if (index < 0) index = 0;
  const int k = index % MAP_PATTERN_SIZE;
  const int r = index / MAP_PATTERN_SIZE;
  x = kMapPattern[k].x;
  y = static_cast<float>(r) * MAP_PATTERN_HEIGHT + kMapPattern[k].y;
}

void Level::setMapPosition(int index) { mapPosition(index, mapX, mapY); }

bool Level::initWithString(const std::string& text) {
  std::vector<std::string> parts = splitParts(text);
  if (parts.size() > static_cast<size_t>(MAX_PARTS)) parts.resize(MAX_PARTS);
  // Returns a reference, so a missing part needs a static empty string that outlives the call.
  auto part = [&parts](int i) -> const std::string& {
    static const std::string kMissing;
    return i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)] : kMissing;
  };

  layout = part(PART_LAYOUT);
  targetType = parseInt(part(PART_TARGET_TYPE));
  targetAmount = parseInt(part(PART_TARGET_AMOUNT));
  targetColor = parseInt(part(PART_TARGET_COLOR));
  star1 = parseInt(part(PART_STAR1));
  star2 = parseInt(part(PART_STAR2));
  star3 = parseInt(part(PART_STAR3));
  limit = parseInt(part(PART_LIMIT));

  // "0" closes a column to avatars; columns past the string's end stay open.
  const std::string& columns = part(PART_AVATAR_COLUMNS);
  avatarColumns.assign(FIELD_SIZE, true);
  for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(FIELD_SIZE); ++i) {
    avatarColumns[i] = columns[i] != '0';
  }

  // Character j switches jelly type j + 1; types past the string's end stay on.
  const std::string& flags = part(PART_COLORS);
  colors.assign(COLOR_FLAGS, true);
  colors[JELLY_NONE] = false;
  // The flags "101" switch types 1 and 3 on and type 2 off, and leave types 4 to 6 on. Index 0
  // stays off.
  for (size_t j = 0; j < flags.size() && j + 1 < static_cast<size_t>(COLOR_FLAGS); ++j) {
    colors[j + 1] = flags[j] == '1';
  }

  shieldRate = parseRate(part(PART_SHIELD_RATE));
  const std::string& timed = part(PART_TIME_MODE);
  isTimeMode = !timed.empty() && timed[0] == '1';
  return isPlayable();
}

// Type 6 alone does not make a level playable, since random jellies are drawn from 1-5 only.
bool Level::isPlayable() const {
  if (layout.size() < static_cast<size_t>(LAYOUT_LENGTH)) return false;
  for (int t = JELLY_RED; t <= JELLY_ORANGE; ++t) {
    if (colors[static_cast<size_t>(t)]) return true;
  }
  return false;
}
