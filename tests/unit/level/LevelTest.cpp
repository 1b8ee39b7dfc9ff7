/*
 * Pins down how one line of text becomes a Level. The text is split at dashes into a layout, the
 * target, three star scores, the limit and four optional parts, and each part is read leniently
 * instead of failing on odd characters. What decides whether the level can be played is the
 * layout's length and the enabled colours, and initWithString returns that verdict. The last test
 * covers the place on the map, which depends on the index alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/Level.h"

namespace {
// 128 characters is the shortest layout accepted; 127 is refused further down.
const std::string kLayout(128, '0');

// Turns a readable row of flags into the vector to compare with; a character other than '1'
// becomes false.
std::vector<bool> bits(const char* flags) {
  std::vector<bool> v;
  for (const char* p = flags; *p; ++p) v.push_back(*p == '1');
  return v;
}
}  // namespace

TEST(Level, SplitKeepsEmptyPartsAndTheTextAfterTheLastSeparator) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  };
  // The number of parts is the number of separators plus one, so "--" gives three empty parts and
  // an empty text gives one.
  const Case cases[] = {
      {"", {""}},           {"a", {"a"}},      {"a-b", {"a", "b"}},
      {"a-", {"a", ""}},    {"-a", {"", "a"}}, {"a--b", {"a", "", "b"}},
      {"--", {"", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Level::splitParts(c.text), c.parts) << c.text;
}

TEST(Level, FullStringFillsEveryField) {
  Level l;
  ASSERT_TRUE(l.initWithString(kLayout + "-3-20-2-500-1000-1500-25-10111111-110111-0.25-1"));
  EXPECT_EQ(l.layout, kLayout);
  EXPECT_EQ(l.targetType, 3);
  EXPECT_EQ(l.targetAmount, 20);
  EXPECT_EQ(l.targetColor, 2);
  EXPECT_EQ(l.star1, 500);
  EXPECT_EQ(l.star2, 1000);
  EXPECT_EQ(l.star3, 1500);
  EXPECT_EQ(l.limit, 25);
  EXPECT_EQ(l.avatarColumns, bits("10111111"));
  // Six characters fill types 1 to 6, and type 0 stays off: "110111" becomes 0110111.
  EXPECT_EQ(l.colors, bits("0110111"));
  EXPECT_FLOAT_EQ(l.shieldRate, 0.25f);
  EXPECT_TRUE(l.isTimeMode);
}

// Parts 8 to 11 missing or empty take their defaults: all columns open, all
// types enabled, no shields, moves as the limit.
TEST(Level, MissingOrEmptyOptionalPartsTakeTheirDefaults) {
  const std::string base = kLayout + "-4-1000-0-100-200-300-20";
  // The base ends with part 7. One dash adds an empty part 8, four dashes reach part 11, and the
  // fifth opens a part past the last one that is read.
  for (const std::string& text : {base, base + "-", base + "--", base + "----", base + "-----"}) {
    Level l;
    ASSERT_TRUE(l.initWithString(text)) << text;
    EXPECT_EQ(l.limit, 20) << text;
    EXPECT_EQ(l.avatarColumns, bits("11111111")) << text;
    EXPECT_EQ(l.colors, bits("0111111")) << text;
    EXPECT_EQ(l.shieldRate, 0.0f) << text;
    EXPECT_FALSE(l.isTimeMode) << text;
  }
}

TEST(Level, ColumnAndColourPartsReadCharacterByCharacter) {
  struct Case {
    const char* columns;
    const char* colors;
    const char* wantColumns;
    const char* wantColors;  // indexed by jelly type, 0 first
  };
  // Columns and colours treat odd characters in opposite ways: "x0y0z0w0" leaves the x, y, z and w
  // columns open, while "1a1b1c" switches the lettered types off. Characters that are missing
  // leave the default, so after "10101" type 6 stays on.
  const Case cases[] = {
      {"11111111", "10101", "11111111", "0101011"},  // red, blue, orange; avatar untouched
      {"0", "1", "01111111", "0111111"},             // short strings leave the rest on
      {"00000000", "000011", "00000000", "0000011"},
      {"x0y0z0w0", "1a1b1c", "10101010", "0101010"},       // only "0" closes; only "1" enables
      {"111111110", "1111111110", "11111111", "0111111"},  // characters past the end ignored
  };
  for (const Case& c : cases) {
    Level l;
    l.initWithString(kLayout + "-4-1-0-1-2-3-9-" + c.columns + "-" + c.colors);
    EXPECT_EQ(l.avatarColumns, bits(c.wantColumns)) << c.columns;
    EXPECT_EQ(l.colors, bits(c.wantColors)) << c.colors;
  }
}

TEST(Level, NumbersAreReadLeniently) {
  struct Case {
    const char* text;
    int value;
  };
  // Reading stops at the first character that does not fit, so "0x10" gives 0, and a number too
  // large for an int is held at 2147483647.
  const Case cases[] = {{"12", 12},    {"abc", 0}, {"", 0},
                        {"12abc", 12}, {" 7", 7},  {"+3", 3},
                        {"0x10", 0},   {"007", 7}, {"99999999999", 2147483647}};
  for (const Case& c : cases) EXPECT_EQ(Level::parseInt(c.text), c.value) << c.text;

  struct RateCase {
    const char* text;
    float value;
  };
  // Rates are kept within 0 to 1, so 7 becomes 1. Infinity gives 0 and not 1, so it is turned away
  // before that limit applies.
  const RateCase rates[] = {{"0.5", 0.5f},   {"1", 1.0f}, {"abc", 0.0f}, {"", 0.0f},
                            {".25x", 0.25f}, {"7", 1.0f}, {"nan", 0.0f}, {"inf", 0.0f}};
  for (const RateCase& c : rates) EXPECT_FLOAT_EQ(Level::parseRate(c.text), c.value) << c.text;
}

TEST(Level, TimeModeOnlyWhenThePartStartsWithOne) {
  // Only the first character counts: "10" is timed and "01" is not.
  for (const auto& [part, timed] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"10", true}, {"0", false}, {"", false}, {"2", false}, {"01", false}}) {
    Level l;
    l.initWithString(kLayout + "-4-1-0-1-2-3-60-11111111-111111-0-" + part);
    EXPECT_EQ(l.isTimeMode, timed) << part;
  }
}

TEST(Level, PartsBeyondTheTwelfthAreIgnored) {
  Level l;
  ASSERT_TRUE(l.initWithString(kLayout + "-4-1-0-1-2-3-60-11111111-111111-0.5-1-9-9-whatever"));
  EXPECT_FLOAT_EQ(l.shieldRate, 0.5f);
  EXPECT_TRUE(l.isTimeMode);
}

TEST(Level, UnplayableStrings) {
  struct Case {
    const char* what;
    std::string text;
  };
  // In "000001" only type 6 is on, and that does not make a level playable; at least one of types
  // 1 to 5 is needed.
  const Case cases[] = {
      {"empty", ""},
      {"layout of 127", std::string(127, '0') + "-4-1-0-1-2-3-9"},
      {"no colour 1-5", kLayout + "-4-1-0-1-2-3-9-11111111-000001"},
      {"all types off", kLayout + "-4-1-0-1-2-3-9-11111111-000000"},
  };
  for (const Case& c : cases) {
    Level l;
    EXPECT_FALSE(l.initWithString(c.text)) << c.what;
    EXPECT_FALSE(l.isPlayable()) << c.what;
  }
  Level longer;
  // A layout longer than 128 is accepted, and type 5 alone is colour enough.
  EXPECT_TRUE(longer.initWithString(std::string(130, '0') + "-4-1-0-1-2-3-9-11111111-000010"));
}

TEST(Level, MapPositionClimbsEveryFiveLevels) {
  struct Case {
    int index;
    float x, y;
  };
  // The x values repeat every five levels while y rises by 4100: index 5 is index 0 moved from 200
  // to 4300, and index 14 is index 4 moved up twice, 3400 + 8200 = 11600.
  const Case cases[] = {{0, 290, 200},  {1, 410, 1000}, {2, 900, 1800}, {3, 800, 2600},
                        {4, 650, 3400}, {5, 290, 4300}, {7, 900, 5900}, {14, 650, 11600}};
  for (const Case& c : cases) {
    Level l;
    l.setMapPosition(c.index);
    EXPECT_FLOAT_EQ(l.mapX, c.x) << c.index;
    EXPECT_FLOAT_EQ(l.mapY, c.y) << c.index;
  }
}
