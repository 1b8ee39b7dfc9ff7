// Every shipped level must be winnable: the level bot plays each one a few
// times on the real match engine (fixed seeds, so the run is repeatable) and
// the test fails for a level it never wins.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ContentFiles.h"
#include "tools/levelbot/LevelBot.h"

using namespace content_test;

TEST(ContentLevelBot, EveryShippedLevelCanBeWon) {
  rapidjson::Document doc;
  const std::string text = readFile(resPath("levels.json"));
  doc.Parse(text.c_str(), text.size());
  ASSERT_TRUE(doc.IsObject() && doc.HasMember("levels") && doc["levels"].IsArray());
  levelbot::initMatch(GUMMYRACE_SOURCE_RES_DIR);
  levelbot::Bot bot(1);
  const auto& levels = doc["levels"];
  for (rapidjson::SizeType i = 0; i < levels.Size(); ++i) {
    const auto report = bot.run(levels[i].GetString(), int(i), 12, 1000003u + i);
    EXPECT_EQ(report.plays, 12) << "level " << i + 1 << " does not load";
    EXPECT_GT(report.wins, 0) << "level " << i + 1 << " was never won in " << report.plays << " plays";
  }
}

// The first level's layout, played on the match engine itself: after each
// guided chain is drawn and the board has settled (cells above it fallen),
// the next guided chain's cells all hold one colour, and the chain is taken.
TEST(ContentLevelBot, FirstLevelGuidedChainsLineUpAfterEachFall) {
  rapidjson::Document doc;
  const std::string text = readFile(resPath("levels.json"));
  doc.Parse(text.c_str(), text.size());
  ASSERT_TRUE(doc.IsObject() && doc["levels"].IsArray() && doc["levels"].Size() > 0);
  levelbot::initMatch(GUMMYRACE_SOURCE_RES_DIR);
  Level level;
  ASSERT_TRUE(level.initWithString(doc["levels"][0].GetString()));
  const std::vector<std::vector<levelbot::Cell>> chains = {
      {{2, 4}, {3, 4}, {4, 4}, {5, 4}},
      {{5, 6}, {4, 5}, {4, 4}, {5, 4}, {6, 3}, {6, 2}},
      {{1, 5}, {2, 4}, {1, 3}, {1, 2}, {1, 1}},
  };
  for (uint32_t seed : {1u, 2u, 3u}) {
    GameLevel* gl = GameLevel::getInstance();
    GameLevel::seedRandom(seed);
    gl->start(&level, 0);
    MatchDriver driver;
    for (size_t step = 0; step < chains.size(); ++step) {
      ASSERT_TRUE(driver.waitForTouch(20.0f)) << "step " << step + 1;
      const auto& chain = chains[step];
      const CellObject* first = gl->getCell(chain[0].first, chain[0].second);
      ASSERT_TRUE(first->jelly);
      const JellyType colour = first->jelly->getType();
      for (const auto& c : chain) {
        const CellObject* cell = gl->getCell(c.first, c.second);
        ASSERT_TRUE(cell->jelly) << "step " << step + 1;
        EXPECT_EQ(cell->jelly->getType(), colour)
            << "seed " << seed << " step " << step + 1 << " cell " << c.first << "," << c.second;
      }
      const int before = gl->getMovesMade();
      driver.drag(chain);
      driver.step(1);
      EXPECT_EQ(gl->getMovesMade(), before + 1) << "step " << step + 1 << " chain was not taken";
      driver.settle(20.0f);
    }
    gl->finish();
  }
}
