// Releasing chains: ripple delays, temporary blocks, bonus firing, combo and
// bonus points, spawned bonuses, blocks, nets, shields and mud.
#include <algorithm>
#include <string>

#include "MatchFixture.h"
#include "match/BonusIndicatorPool.h"
#include "match/BonusSweepPool.h"

namespace {
using Path = std::vector<std::pair<int, int>>;

// Row 0 is one long red run (and row 4 too), everything else alternates so
// that no other chain is drawn by accident.
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}

Path snake(int n) {
  // Row 0 left to right, then row 4 is not adjacent; chains longer than 8 use a
  // board whose rows 0 and 1 are both red.
  Path p;
  for (int i = 0; i < n && i < 8; ++i) p.emplace_back(i, 0);
  for (int i = 8; i < n; ++i) p.emplace_back(15 - i, 1);
  return p;
}
}  // namespace

TEST(ComboScore, GrowsTwentyPerJellyAfterTheThird) {
  const std::pair<int, int> table[] = {{3, 300}, {4, 420}, {5, 560}, {6, 720}, {7, 900}, {8, 1100}};
  for (auto [n, score] : table) EXPECT_EQ(GameLevel::getComboScore(n), score) << n;
  EXPECT_EQ(GameLevel::getBonusScore(), 800);
}

TEST_F(MatchTest, RippleSpreadsFromTheLastCell) {
  startRows(runRows());
  driver.drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  for (int x = 0; x < 4; ++x)
    EXPECT_NEAR(cell(x, 0)->clearTimer, 0.15f + 0.075f * static_cast<float>(3 - x), 1e-5f) << x;
  // Every chain cell stays blocked until the last clear of the move.
  for (int x = 0; x < 4; ++x) {
    EXPECT_TRUE(cell(x, 0)->tempBlock);
    EXPECT_NEAR(cell(x, 0)->tempBlockTimer, 0.15f + 0.075f * 3, 1e-5f);
  }
  // The points sit on the cell that clears last.
  EXPECT_EQ(cell(0, 0)->pendingScore, 420);
  EXPECT_EQ(cell(3, 0)->pendingScore, 0);
}

TEST_F(MatchTest, BonusAtTheEndFiresItsRowWithTheDepthFactor) {
  startRows(runRows());
  jelly(2, 4)->setBonusType(BONUS_COLUMN);  // in the middle of a chain on row 4
  driver.drag({{1, 4}, {2, 4}, {3, 4}});
  // The bonus fires from the last cell (3, 4) down its column.
  const float d0 = 0.15f;  // delay of the last cell
  for (int y = 0; y < 8; ++y) {
    const float expect = y == 4 ? d0 : d0 + 0.075f * 0.75f * static_cast<float>(std::abs(y - 4));
    EXPECT_NEAR(cell(3, y)->clearTimer, expect, 1e-5f) << y;
  }
  EXPECT_EQ(cell(3, 4)->pendingScore, 800);
  // The combo points land on a chain cell that does not fire: the first one.
  EXPECT_EQ(cell(1, 4)->pendingScore, 300);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 300 + 800);
}

TEST_F(MatchTest, ChainedBonusesFireOnceEach) {
  startRows(runRows());
  jelly(3, 0)->setBonusType(BONUS_ROW);
  jelly(6, 0)->setBonusType(BONUS_COLUMN);  // reached by the row, fires its column
  jelly(6, 5)->setBonusType(BONUS_ROW);     // reached by that column, fires row 5
  driver.drag({{1, 0}, {2, 0}, {3, 0}});
  // Each firing measures from its own bonus cell and runs 0.75 times faster.
  const float at60 = 0.15f + 0.075f * 0.75f * 3;
  const float at65 = at60 + 0.075f * 0.5625f * 5;
  EXPECT_NEAR(cell(6, 7)->clearTimer, at60 + 0.075f * 0.5625f * 7, 1e-5f);
  EXPECT_NEAR(cell(6, 5)->clearTimer, at65, 1e-5f);
  EXPECT_NEAR(cell(0, 5)->clearTimer, at65 + 0.075f * 0.421875f * 6, 1e-5f);
  // A chain cell swept earlier by the row keeps the earlier delay.
  EXPECT_NEAR(cell(2, 0)->clearTimer, 0.15f + 0.075f * 0.75f, 1e-5f);
  // Each of the three shows its sweep (two sprites) as its jelly goes, also the
  // two reached by a line rather than drawn into the chain.
  int sweeps = 0;
  std::vector<engine::Node*> seen;
  for (int i = 0; i < 90; ++i) {
    driver.step();
    for (engine::Node* n : BonusSweepPool::getInstance()->getInUse())
      if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
        seen.push_back(n);
        ++sweeps;
      }
    // Sprites that arrived go back to the pool and may fly again.
    seen = BonusSweepPool::getInstance()->getInUse();
  }
  EXPECT_EQ(sweeps, 6);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 300 + 3 * 800);
}

class SpawnCountTest : public MatchTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SpawnCountTest, LongChainsPlaceBonuses) {
  // Rows 0 and 1 red so that chains up to 16 can be drawn.
  auto rows = runRows();
  rows[1] = "0101010101010101";
  rows[2] = "0202020202020202";
  startRows(rows);
  const auto [n, bonuses] = GetParam();
  driver.drag(snake(n));
  EXPECT_EQ(BonusIndicatorPool::getInstance()->getInUseCount(), bonuses);
  ASSERT_TRUE(driver.settle());
  int onBoard = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (jelly(x, y) && jelly(x, y)->getBonusType() != BONUS_NONE) ++onBoard;
  EXPECT_EQ(onBoard, bonuses);
  EXPECT_EQ(gl()->getScore(), GameLevel::getComboScore(n));
}

INSTANTIATE_TEST_SUITE_P(Chains, SpawnCountTest,
                         ::testing::Values(std::make_pair(3, 0), std::make_pair(4, 0), std::make_pair(5, 1),
                                           std::make_pair(7, 1), std::make_pair(8, 2), std::make_pair(10, 2),
                                           std::make_pair(11, 3), std::make_pair(13, 3)),
                         [](const auto& info) {
                           return "chain_of_" + std::to_string(info.param.first) + "_places_" +
                                  std::to_string(info.param.second);
                         });

TEST_F(MatchTest, SpawnedBonusNeedsAFreeJelly) {
  // A board of stones but one row: every random pick misses, so no bonus.
  std::array<std::string, 8> rows;
  rows[0] = "0101010101101010";
  for (int y = 1; y < 8; ++y) rows[y] = "1010101010101010";
  startRows(rows);
  driver.drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  EXPECT_EQ(BonusIndicatorPool::getInstance()->getInUseCount(), 0);
}

TEST_F(MatchTest, StrongBlockLosesOneHitPerMove) {
  auto rows = runRows();
  rows[1] = "0202023002020202";  // a strong block under (3, 0)
  startRows(rows, 0);
  ASSERT_EQ(cell(3, 1)->hp, 2);
  // The chain ends above the block with a column bonus: the crack from the
  // chain cell and the sweep both reach it in the same move.
  jelly(3, 0)->setBonusType(BONUS_COLUMN);
  driver.drag({{5, 0}, {4, 0}, {3, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(cell(3, 1)->hp, 1);
  EXPECT_TRUE(cell(3, 1)->block);
  EXPECT_TRUE(cell(3, 1)->hasBlockSprite());
  // The next move next to it removes it.
  ASSERT_TRUE(driver.waitForTouch());
  for (int x = 2; x <= 4; ++x) cell(x, 0)->changeJellyType(JELLY_RED);
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  driver.step(30);
  EXPECT_FALSE(cell(3, 1)->block);
  EXPECT_EQ(cell(3, 1)->hp, 0);
  EXPECT_FALSE(cell(3, 1)->hasBlockSprite());
}

TEST_F(MatchTest, NeighbourCrackComesFromChainCells) {
  auto rows = runRows();
  rows[1] = "0202022002020202";  // block under (3, 0)
  rows[3] = "0404041004040404";  // stone at (3, 3) under a chain cell's neighbour
  rows[2] = "0303030303030303";
  startRows(rows, 0);
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  // The crack lands 0.01 s after the cell above clears.
  const float clearAt = cell(3, 0)->clearTimer;
  driver.step(static_cast<int>(clearAt * 60.0f));
  EXPECT_TRUE(cell(3, 1)->block);
  driver.step(3);
  EXPECT_FALSE(cell(3, 1)->block);
  ASSERT_TRUE(driver.settle());
  EXPECT_TRUE(cell(3, 3)->block);  // a stone is never damaged
}

TEST_F(MatchTest, BonusLineDoesNotCrackItsNeighbours) {
  auto rows = runRows();
  rows[5] = "0303032003030303";  // block at (3, 5), next to column 4
  startRows(rows, 0);
  jelly(4, 0)->setBonusType(BONUS_COLUMN);
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_TRUE(cell(3, 5)->block);
  EXPECT_EQ(cell(3, 5)->hp, 1);
}

TEST_F(MatchTest, BonusLineHitsBlocksAndLeavesStones) {
  auto rows = runRows();
  rows[3] = "0404041004040404";  // stone at (3, 3)
  rows[5] = "0303033003030303";  // strong block at (3, 5)
  startRows(rows, 0);
  jelly(3, 0)->setBonusType(BONUS_COLUMN);
  driver.drag({{1, 0}, {2, 0}, {3, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_TRUE(cell(3, 3)->block);
  EXPECT_EQ(cell(3, 3)->hp, 0);
  EXPECT_EQ(cell(3, 5)->hp, 1);
}

TEST_F(MatchTest, NetInAChainBreaksAndItsJellyStays) {
  auto rows = runRows();
  rows[0] = "0101014101010101";  // net at (3, 0), colour chosen at random
  rows[1] = "0202020202410202";  // net at (5, 1), next to the chain
  startRows(rows);
  CellObject* net = cell(3, 0);
  ASSERT_TRUE(net->block);
  ASSERT_NE(net->netColor, JELLY_NONE);
  ASSERT_TRUE(jelly(3, 0)->hasNet());
  // Recolour the run around the net to the net's colour.
  for (int x = 0; x < 8; ++x)
    if (x != 3) cell(x, 0)->changeJellyType(net->netColor);
  JellyObject* netted = jelly(3, 0);
  driver.drag({{2, 0}, {3, 0}, {4, 0}, {5, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(jelly(3, 0), netted);
  EXPECT_FALSE(netted->hasNet());
  EXPECT_FALSE(net->block);
  EXPECT_EQ(net->netColor, JELLY_NONE);
  // The net beside the chain is untouched.
  EXPECT_TRUE(cell(5, 1)->block);
  EXPECT_NE(cell(5, 1)->netColor, JELLY_NONE);
}

TEST_F(MatchTest, ShieldTakesTheHitAndMudUnderItStays) {
  auto rows = runRows();
  rows[0] = "0101518101010101";  // mud at (2, 0), a shielded jelly at (3, 0)
  startRows(rows);
  ASSERT_TRUE(jelly(3, 0)->isShielded());
  cell(3, 0)->setMark(1);
  JellyObject* shielded = jelly(3, 0);
  driver.drag({{1, 0}, {2, 0}, {3, 0}, {4, 0}});
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(jelly(3, 0), shielded);
  EXPECT_FALSE(shielded->isShielded());
  EXPECT_EQ(cell(3, 0)->mark, 1);  // mud under the shield stays
  EXPECT_EQ(cell(2, 0)->mark, 0);  // mud under a cleared jelly loses its layer
}

TEST_F(MatchTest, PointsOnAShieldedCellWaitForALaterClear) {
  startRows(runRows());
  // The cell that clears last in a three chain is the first; shield it.
  jelly(0, 0)->setIsShielded(true);
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(cell(0, 0)->pendingScore, 300);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 0);
  EXPECT_EQ(cell(0, 0)->pendingScore, 300);
  ASSERT_TRUE(gl()->killCell(cell(0, 0)));
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 300);
}

TEST_F(MatchTest, ScoreArrivesWithTheFlyingText) {
  startRows(runRows());
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  // The last clear happens after 0.3 s; its text lands 0.9 s later.
  driver.step(static_cast<int>(0.3f * 60) + 2);
  EXPECT_EQ(gl()->getScore(), 0);
  driver.step(static_cast<int>(0.9f * 60) + 2);
  EXPECT_EQ(gl()->getScore(), 300);
}

TEST_F(MatchTest, ItemOperationsRefuseInvalidCells) {
  auto rows = runRows();
  rows[2] = "0303031003030303";
  startRows(rows);
  EXPECT_FALSE(gl()->killCell(cell(3, 2)));  // stone
  EXPECT_FALSE(gl()->swapCells(cell(0, 0), cell(0, 0)));
  EXPECT_FALSE(gl()->collectSameCells(nullptr));
  EXPECT_FALSE(gl()->changeJellyTypeAtCell(cell(3, 2), 0.2f, JELLY_RED));
  JellyObject* a = jelly(0, 0);
  JellyObject* b = jelly(0, 1);
  EXPECT_TRUE(gl()->swapCells(cell(0, 0), cell(0, 1)));
  EXPECT_EQ(jelly(0, 0), b);
  EXPECT_EQ(jelly(0, 1), a);
  ASSERT_TRUE(driver.settle());
  EXPECT_TRUE(gl()->collectSameCells(cell(0, 3)));  // every white jelly
  EXPECT_NEAR(cell(0, 3)->clearTimer, 0.15f, 1e-5f);
  EXPECT_NEAR(cell(5, 3)->clearTimer, 0.15f + 5 * 0.075f, 1e-5f);
  EXPECT_FALSE(cell(0, 2)->clearTimer > 0.0f);
}
