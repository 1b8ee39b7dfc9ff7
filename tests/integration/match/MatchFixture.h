#pragma once
// A headless match started from a level string, with helpers to read the
// board and play it through the match driver.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/Level.h"
#include "match/MatchDriver.h"
#include "match/MatchSupport.h"

// Rows top to bottom; each row is 8 cells of two digits (cell code, jelly
// code), columns left to right. Returns the layout in the file's column order.
inline std::string layoutFromRows(const std::array<std::string, 8>& rows) {
  std::string layout(128, '0');
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      layout[2 * (x * 8 + y)] = rows[y][2 * x];
      layout[2 * (x * 8 + y) + 1] = rows[y][2 * x + 1];
    }
  return layout;
}

// A level string: layout, target kind/amount/colour, stars, limit and the
// optional tail (avatar columns, colours, shield chance, timed flag).
inline std::string levelString(const std::string& layout, int targetType, int amount, int color, int s1, int s2, int s3,
                               int limit, const std::string& tail = "") {
  std::string s = layout + "-" + std::to_string(targetType) + "-" + std::to_string(amount) + "-" +
                  std::to_string(color) + "-" + std::to_string(s1) + "-" + std::to_string(s2) + "-" +
                  std::to_string(s3) + "-" + std::to_string(limit);
  if (!tail.empty()) s += "-" + tail;
  return s;
}

class MatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(1228, 2048);
    d->setDesignResolutionSize(1228, 2048);
    MatchDriver::provideStandInFrames();
    GameLevel::getInstance()->init();
  }
  void TearDown() override { GameLevel::getInstance()->finish(); }

  // Starts the level and steps until the first touch is accepted.
  void start(const std::string& text, uint32_t seed = 7, bool waitForTouch = true) {
    level = std::make_unique<Level>();
    level->initWithString(text);
    GameLevel::seedRandom(seed);
    GameLevel::getInstance()->start(level.get(), 0);
    if (waitForTouch) {
      ASSERT_TRUE(driver.waitForTouch(10.0f));
    }
  }
  void startRows(const std::array<std::string, 8>& rows, int targetType = 4, int amount = 100000, int limit = 30,
                 const std::string& tail = "", int color = 0, std::array<int, 3> stars = {1000, 2000, 3000}) {
    start(levelString(layoutFromRows(rows), targetType, amount, color, stars[0], stars[1], stars[2], limit, tail));
  }

  GameLevel* gl() const { return GameLevel::getInstance(); }
  CellObject* cell(int x, int y) const { return gl()->getCell(x, y); }
  int type(int x, int y) const {
    const CellObject* c = cell(x, y);
    return c && c->jelly ? static_cast<int>(c->jelly->getType()) : 0;
  }
  JellyObject* jelly(int x, int y) const { return cell(x, y)->jelly; }

  std::unique_ptr<Level> level;
  MatchDriver driver;
};

// A board of stripes no chain can form on by accident beyond what each test
// draws: rows alternate colours so that only horizontal runs match.
inline std::array<std::string, 8> stripedRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404"};
}
