// Every shipped level must be winnable: the level bot plays each one a few
// times on the real match engine (fixed seeds, so the run is repeatable) and
// the test fails for a level it never wins.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <random>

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

// The bot's inline draws give the library's numbers from the same generator
// state, and leave the generator where the library's leave it: words, the
// real draw, small ranges (among them ones whose rejection step is reached)
// and shuffles of eight, interleaved as the bot interleaves them, over many
// seeds and past the generator's refill.
TEST(ContentLevelBot, InlineDrawsMatchTheLibrary) {
  for (uint32_t seed : {0u, 1u, 2u, 7919u, 1000003u, 4294967295u, 123456789u, 2024u}) {
    levelbot::BotRandom mine(seed);
    std::mt19937 theirs(seed);
    int a[8] = {0, 1, 2, 3, 5, 6, 7, 8}, b[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int round = 0; round < 3000; ++round) {
      ASSERT_EQ(mine(), theirs()) << "seed " << seed << " round " << round;
      ASSERT_EQ(mine.uniform(0, 0.5), std::uniform_real_distribution<double>(0, 0.5)(theirs))
          << "seed " << seed << " round " << round;
      mine.shuffle8(a);
      std::shuffle(b, b + 8, theirs);
      ASSERT_TRUE(std::equal(a, a + 8, b)) << "seed " << seed << " round " << round;
      // Ranges near 2^32 reject often; 1 never draws twice.
      for (uint32_t n : {1u, 2u, 12u, 56u, 3000000000u, 4294967295u}) {
        ASSERT_EQ(mine.below(n), std::uniform_int_distribution<unsigned long>(0, n - 1)(theirs))
            << "seed " << seed << " round " << round << " range " << n;
      }
    }
  }
}
