/*
 * Checks how the level catalogue is built from a text, replaced by a server copy and played
 * through. Parsing yields one record per usable entry plus a closing record after the last, and
 * loading a level hands its record to the startMatch hook. Hooks are logged as words in a list, so
 * a test can assert the order of calls as well as their number. The order of use matters:
 * prepareLocal comes before init, a server copy shows only after a further init, and init leaves
 * the catalogue alone while a level is being played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/LevelManager.h"
#include "unit/core/FoundationsEnv.h"

namespace {
const std::string kLayout(128, '0');

// Entries are pasted in unquoted, so a caller can also pass numbers, null or objects; a real level
// string has to go through quoted() first.
std::string levelsText(const std::vector<std::string>& entries, int version = 1) {
  std::string text = "{\"version\": " + std::to_string(version) + ", \"levels\": [";
  for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
  return text + "]}";
}
// Adds the quotes without escaping anything, which is enough for the digits, letters and dashes
// used here.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

class LevelCatalogue : public foundations_test::StoreEnv {
 protected:
  void SetUp() override {
    StoreEnv::SetUp();
    levels.prepareLocal(true);
  }
  // Installs hooks that record every call out of the catalogue.
  void recordHooks(bool withCurtain = true) {
    LevelManager::Hooks h;
    h.startMatch = [this](Level* level, unsigned index) {
      calls.push_back("start " + std::to_string(index));
      started = level;
    };
    h.finishMatch = [this] { calls.push_back("finish"); };
    h.switchToGaming = [this] { calls.push_back("gaming"); };
    // Leaving coverScreen unset gives the case where no curtain is available.
    if (withCurtain) {
      h.coverScreen = [this](std::function<void()> whileCovered) {
        calls.push_back("curtain");
        // Runs the callback at once, so "start" follows "curtain" in the list before the call that
        // asked for the curtain returns.
        whileCovered();
      };
    }
    levels.setHooks(h);
  }

  LevelManager levels;
  std::vector<std::string> calls;
  Level* started = nullptr;
};

TEST_F(LevelCatalogue, ThreeLevelsGiveFourRecordsEndingWithTheClosingOne) {
  levels.init();
  ASSERT_EQ(levels.getLevelAmount(), 4u);
  EXPECT_EQ(levels.getVersion(), 3);
  EXPECT_EQ(levels.getLevel(0)->targetType, 4);
  EXPECT_EQ(levels.getLevel(1)->targetType, 3);
  EXPECT_EQ(levels.getLevel(1)->layout.substr(0, 4), "1000");
  // Index 2 is the last level that can be played; index 3 repeats its layout, target and columns,
  // but gets its own limit of 60, time mode and the next place on the map.
  const Level* last = levels.getLevel(2);
  const Level* closing = levels.getLevel(3);
  ASSERT_NE(closing, nullptr);
  EXPECT_EQ(levels.getLevel(4), nullptr);
  EXPECT_EQ(closing->layout, last->layout);
  EXPECT_EQ(closing->targetType, last->targetType);
  EXPECT_EQ(closing->limit, 60);
  EXPECT_EQ(closing->avatarColumns, last->avatarColumns);
  EXPECT_TRUE(closing->isTimeMode);
  EXPECT_FLOAT_EQ(last->mapX, 900);
  EXPECT_FLOAT_EQ(last->mapY, 1800);
  EXPECT_FLOAT_EQ(closing->mapX, 800);
  EXPECT_FLOAT_EQ(closing->mapY, 2600);
}

// The reader takes what it can of an unusual file; the server's copy is
// taken only when the reader accepts all of it and a level can be played.
TEST_F(LevelCatalogue, CatalogueOfUnusualFiles) {
  const std::string good = quoted(kLayout + "-4-100-0-1-2-3-20");
  const std::string shortLayout = quoted(std::string(100, '0') + "-4-100-0-1-2-3-20");
  const std::string noColour = quoted(kLayout + "-4-100-0-1-2-3-20-11111111-000001");
  const std::string fewParts = quoted(kLayout + "-4-100-0");
  // The amount includes the closing record, so one usable entry gives 2 and none gives 0. An entry
  // with missing parts is still read (two levels plus the closing one make 3), yet it is enough
  // for the server's copy to be refused.
  struct Case {
    const char* what;
    std::string text;
    unsigned amount;
    bool takenFromTheServer;
  };
  const Case cases[] = {
      {"no levels member", "{\"version\": 2}", 0, false},
      {"levels not an array", "{\"levels\": \"x\"}", 0, false},
      {"empty array", levelsText({}), 0, false},
      {"one level", levelsText({good}), 2, true},
      {"entries that are not strings", levelsText({"12", good, "null", "{}"}), 2, false},
      {"layout too short", levelsText({shortLayout, good, good}), 3, false},
      {"no colour to draw", levelsText({good, noColour}), 2, false},
      {"missing parts", levelsText({good, fewParts}), 3, false},
      {"nothing playable", levelsText({shortLayout, noColour}), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LevelManager::parseLevelFile(c.text).size(), c.amount);
    std::string why;
    EXPECT_EQ(LevelManager::checkLevelFile(c.text, why), c.takenFromTheServer) << why;
    // A fresh manager for each case, so no level or catalogue in memory is carried over from the
    // one before.
    LevelManager m;
    m.prepareLocal(false);
    m.init();
    // Read anew in each round instead of assuming the shipped number, because a copy accepted in
    // an earlier case may be what this round starts from.
    const unsigned before = m.getLevelAmount();
    EXPECT_EQ(m.updateFromServer(c.text), c.takenFromTheServer);
    m.init();
    EXPECT_EQ(m.getLevelAmount(), c.takenFromTheServer ? c.amount : before);
  }
}

TEST_F(LevelCatalogue, SkippedEntriesLeaveNoGapOnTheMap) {
  // The limits 11 and 22 serve as marks that tell the two usable entries apart after parsing.
  const std::string a = quoted(kLayout + "-4-100-0-1-2-3-11");
  const std::string b = quoted(kLayout + "-4-100-0-1-2-3-22");
  const auto parsed = LevelManager::parseLevelFile(levelsText({a, "7", quoted("bad"), b}));
  ASSERT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed[1]->limit, 22);
  // The second usable entry stands fourth in the text but takes the map place of index 1, (410,
  // 1000), not that of index 3, (800, 2600).
  EXPECT_FLOAT_EQ(parsed[1]->mapX, 410);
  EXPECT_FLOAT_EQ(parsed[1]->mapY, 1000);
}

TEST_F(LevelCatalogue, ServerLevelsAreParsedInTheSameLaunchWithTheOldVersion) {
  ASSERT_TRUE(levels.updateFromServer(levelsText({quoted(kLayout + "-2-0-0-1-2-3-15")}, 11)));
  levels.init();
  EXPECT_EQ(levels.getLevelAmount(), 2u);
  EXPECT_EQ(levels.getLevel(0)->targetType, 2);
  // The text carries version 11, but the number read at the start of this launch, 3, is still
  // reported.
  EXPECT_EQ(levels.getVersion(), 3);
}

TEST_F(LevelCatalogue, CreateLevelAppendsAZeroFilledRecord) {
  levels.init();
  // The new record goes behind the closing one, at index 4. Its columns and colours are all off,
  // unlike a parsed level, where missing parts mean on.
  Level* l = levels.createLevel();
  ASSERT_EQ(levels.getLevelAmount(), 5u);
  EXPECT_EQ(levels.getLevel(4), l);
  EXPECT_TRUE(l->layout.empty());
  EXPECT_EQ(l->limit, 0);
  EXPECT_EQ(l->avatarColumns, std::vector<bool>(8, false));
  EXPECT_EQ(l->colors, std::vector<bool>(7, false));
}

TEST_F(LevelCatalogue, LoadingAndUnloading) {
  levels.init();
  recordHooks();
  EXPECT_EQ(levels.getLevelIdToLoad(), -1);
  levels.loadLevel();  // nothing chosen
  EXPECT_TRUE(calls.empty());

  levels.setLevelIdToLoad(1);
  levels.loadLevel();
  EXPECT_EQ(calls, std::vector<std::string>{"start 1"});
  EXPECT_EQ(started, levels.getLevel(1));
  EXPECT_EQ(levels.getCurrentLevelId(), 1);
  // Loading uses up the chosen id, so a second loadLevel() without a new choice would start
  // nothing.
  EXPECT_EQ(levels.getLevelIdToLoad(), -1);
  EXPECT_FALSE(levels.isLastLevel());

  levels.unloadCurrentLevel();
  // Only the first unload reaches finishMatch; the list below holds a single "finish".
  levels.unloadCurrentLevel();  // nothing played any more
  EXPECT_EQ(calls, (std::vector<std::string>{"start 1", "finish"}));
  EXPECT_EQ(levels.getCurrentLevelId(), -1);

  levels.loadLevel(2);
  // Index 2 counts as the last level although the catalogue goes on to index 3, the closing
  // record.
  EXPECT_TRUE(levels.isLastLevel());
}

TEST_F(LevelCatalogue, TheClosingRecordAndIndexesPastTheEndAreNeverLoaded) {
  levels.init();
  recordHooks();
  // 3 is the closing record, 4 the first index past the end and 1000 one far beyond. Both ways of
  // loading are tried, and a refused choice must not stay pending.
  for (unsigned index : {3u, 4u, 1000u}) {
    levels.setLevelIdToLoad(index);
    levels.loadLevel();
    levels.loadLevel(index);
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(levels.getCurrentLevelId(), -1);
  EXPECT_EQ(levels.getLevelIdToLoad(), -1);
}

TEST_F(LevelCatalogue, RestartReloadsTheCurrentLevelBehindTheCurtain) {
  levels.init();
  recordHooks();
  levels.loadLevel(1);
  calls.clear();
  levels.restartCurrentLevel();
  // The switch to gaming comes before the curtain, and the level starts only while covered. No
  // "finish" is logged, so a restart does not pass through finishMatch.
  EXPECT_EQ(calls, (std::vector<std::string>{"gaming", "curtain", "start 1"}));
  EXPECT_EQ(levels.getCurrentLevelId(), 1);
}

TEST_F(LevelCatalogue, NextLevelLoadsTheFollowingOne) {
  levels.init();
  recordHooks();
  levels.loadLevel(0);
  calls.clear();
  levels.startNextLevel();
  EXPECT_EQ(calls, (std::vector<std::string>{"gaming", "curtain", "start 1"}));
  EXPECT_EQ(levels.getCurrentLevelId(), 1);
  EXPECT_EQ(started, levels.getLevel(1));
}

TEST_F(LevelCatalogue, WithoutACurtainTheLevelLoadsAtOnce) {
  levels.init();
  recordHooks(false);
  levels.loadLevel(0);
  levels.startNextLevel();
  // The same order as with a curtain, minus the curtain itself: the level must still start when
  // the hook is absent.
  EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "gaming", "start 1"}));
}

TEST_F(LevelCatalogue, RebuildingIsRefusedWhileALevelIsPlayed) {
  levels.init();
  recordHooks();
  levels.loadLevel(0);
  ASSERT_TRUE(levels.updateFromServer(levelsText({quoted(kLayout + "-2-0-0-1-2-3-15")}, 11)));
  // The running match holds a pointer to its Level. Rebuilding here would leave that pointer
  // dangling, so the accepted copy has to wait.
  levels.init();
  EXPECT_EQ(levels.getLevelAmount(), 4u);
  EXPECT_EQ(started, levels.getLevel(0));
  levels.unloadCurrentLevel();
  levels.init();
  // With the level unloaded, the waiting copy is read: one level plus the closing record.
  EXPECT_EQ(levels.getLevelAmount(), 2u);
}
