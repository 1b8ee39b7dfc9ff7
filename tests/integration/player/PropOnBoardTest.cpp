// Props acting on a real headless match.
#include <gtest/gtest.h>

#include "GameObservers.h"
#include "integration/match/MatchFixture.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "items/PropsManager.h"
#include "match/GameLevelMatch.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

// Fixture that runs props against a match with no window, with a guest logged in. A test stocks a
// prop through the player, opens a pick, then settles the driver before reading the board.
class PropOnBoard : public MatchTest {
 protected:
  // The base builds the match environment first. The match is installed last, so code that looks
  // up the current match finds this fixture's own member.
  void SetUp() override {
    MatchTest::SetUp();
    env.loginGuest();
    player->setInMatch(true);
    MatchAccess::install(&match);
  }
  // Closes a pick that a test left open, as an early assertion can, while the match is still
  // installed. The match is then uninstalled before the member is destroyed.
  void TearDown() override {
    assist->endSelectingCell();
    MatchAccess::install(nullptr);
    MatchTest::TearDown();
  }
  // Opens a pick for the prop and picks the given cells.
  void pick(const char* prop, std::vector<CellObject*> cells) {
    Prop* p = Singleton<PropsManager>::getInstance()->getProp(prop);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(p, nullptr);
    assist->startSelectingCell(prop, p->getCellsToPick(), nullptr);
    for (CellObject* c : cells) assist->selectCell(c);
  }
  // Flattens the board column by column, so (x, y) lands at index x * 8 + y: (2, 1) is entry 17.
  std::vector<int> board() const {
    std::vector<int> types;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) types.push_back(type(x, y));
    return types;
  }

  Env env;
  Player* player = Env::player();
  PropAssist* assist = Singleton<PropAssist>::getInstance();
  GameLevelMatch match;
  AnalyticsReports analytics;
  // Bound to a member of analytics, so it must stay declared after it.
  const std::vector<std::string>& reports = analytics.propUses;
};

TEST_F(PropOnBoard, SwapOfOneCellWithItselfChangesNothing) {
  startRows(stripedRows());
  player->setPropNum("swap", 1, true);
  const auto before = board();
  // Both picks name one cell: the selection ends, yet the unit is not spent.
  pick("swap", {cell(0, 0), cell(0, 0)});
  EXPECT_FALSE(assist->isSelecting());
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(board(), before);
  EXPECT_EQ(player->getPropNum("swap"), 1);
}

TEST_F(PropOnBoard, SwapExchangesTwoJellies) {
  startRows(stripedRows());
  player->setPropNum("swap", 1, true);
  const int a = type(2, 0), b = type(2, 1);
  // With equal types the exchange could not be seen.
  ASSERT_NE(a, b);
  pick("swap", {cell(2, 0), cell(2, 1)});
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(type(2, 0), b);
  EXPECT_EQ(type(2, 1), a);
  EXPECT_EQ(player->getPropNum("swap"), 0);
}

TEST_F(PropOnBoard, HammerOnAnAvatarDoesNothingButCountsAsAUse) {
  startRows(stripedRows());
  cell(3, 3)->changeJellyType(JELLY_AVATAR);
  ASSERT_EQ(type(3, 3), JELLY_AVATAR);
  player->setPropNum("hammer", 1, true);
  const auto before = board();
  pick("hammer", {cell(3, 3)});
  EXPECT_FALSE(assist->isSelecting());
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(board(), before);
  EXPECT_EQ(player->getPropNum("hammer"), 1);
  // Checked before the second hammer pick, which could add a report of its own.
  EXPECT_EQ(reports, std::vector<std::string>{"hammer"});

  // On an ordinary jelly the hammer clears it and costs one unit.
  pick("hammer", {cell(5, 5)});
  EXPECT_EQ(player->getPropNum("hammer"), 0);
}

// One key per column, on rows 0 to 3 and again 0 to 3, so eight units end at zero. Settling after
// each pick lets the next start on a resting board.
TEST_F(PropOnBoard, MagicKeyAlwaysGivesAnotherOrdinaryColour) {
  startRows(stripedRows());
  player->setPropNum("magic_key", 8, true);
  for (int x = 0; x < 8; ++x) {
    const int old = type(x, x % 4);
    pick("magic_key", {cell(x, x % 4)});
    ASSERT_TRUE(driver.settle());
    const int now = type(x, x % 4);
    EXPECT_NE(now, old) << x;
    EXPECT_GE(now, 1);
    EXPECT_LE(now, 5);
  }
  EXPECT_EQ(player->getPropNum("magic_key"), 0);
}

TEST_F(PropOnBoard, TheClockStopsWhileCellsArePicked) {
  startRows(stripedRows(), 4, 100000, 60, "11111111-11111-0-1");
  ASSERT_TRUE(gl()->isTimeMode());
  const float start = gl()->getRemaining();
  assist->startSelectingCell("hammer", 1, nullptr);
  // The same 120 steps run again after the pick closes; that second run shows the clock would
  // otherwise have moved.
  driver.step(120);
  EXPECT_FLOAT_EQ(gl()->getRemaining(), start);
  assist->endSelectingCell();
  driver.step(120);
  EXPECT_LT(gl()->getRemaining(), start);

  // Against the clock, time is added and moves are not.
  const float before = gl()->getRemaining();
  EXPECT_TRUE(Singleton<PropsManager>::getInstance()->getProp("time_machine")->use(nullptr, nullptr));
  EXPECT_FLOAT_EQ(gl()->getRemaining(), before + 15);
  EXPECT_FALSE(Singleton<PropsManager>::getInstance()->getProp("spare_tyre")->use(nullptr, nullptr));
}

TEST_F(PropOnBoard, SpareTyreAddsMovesAndShuffleWaitsForASettledBoard) {
  startRows(stripedRows());
  const float before = gl()->getRemaining();
  EXPECT_TRUE(Singleton<PropsManager>::getInstance()->getProp("spare_tyre")->use(nullptr, nullptr));
  // No step runs between the two readings, so the gain is exactly 5.
  EXPECT_FLOAT_EQ(gl()->getRemaining(), before + 5);
  Prop* shuffle = Singleton<PropsManager>::getInstance()->getProp("shuffle");
  EXPECT_TRUE(shuffle->use(nullptr, nullptr));
  EXPECT_FALSE(shuffle->use(nullptr, nullptr));  // the first one is still running
  ASSERT_TRUE(driver.settle());
  // The refused second use was not queued for later: one shuffle is counted.
  EXPECT_EQ(gl()->getShuffleCount(), 1);
}
}  // namespace

namespace {
TEST_F(PropOnBoard, TouchesPickCellsAndClearsFeedTheCounters) {
  startRows(stripedRows());
  player->setPropNum("hammer", 1, true);
  assist->startSelectingCell("hammer", 1, nullptr);
  // Goes through touch input instead of calling selectCell directly.
  driver.press(4, 4);
  driver.release(4, 4);
  EXPECT_FALSE(assist->isSelecting());
  EXPECT_EQ(player->getPropNum("hammer"), 0);
  ASSERT_TRUE(driver.settle());
  // A lower bound, since settling can clear further jellies.
  EXPECT_GE(player->getGrossValue("jellyCleared"), 1);
  JellyObject::refreshCarFrames();
  EXPECT_EQ(JellyObject::getJellySpriteFrameName(JELLY_RED), "car_mustang.png");
  player->setActiveCar(JELLY_RED, "car_unknown", false);
  // Frame names follow a change of active car after this refresh; a car with no known picture
  // falls back to the placeholder.
  JellyObject::refreshCarFrames();
  EXPECT_EQ(JellyObject::getJellySpriteFrameName(JELLY_RED), "jelly_placeholder.png");
}
}  // namespace
