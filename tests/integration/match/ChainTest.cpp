// Drawing chains with touches: growth, diagonal steps, backtracking, the
// minimum length, a second finger, and the bonus preview.
#include <cmath>

#include "MatchFixture.h"
#include "match/CellChain.h"

namespace {
using Path = std::vector<std::pair<int, int>>;

struct DrawCase {
  const char* name;
  Path touches;   // press on the first, move through the others
  Path expected;  // the chain afterwards
};
// Failure messages name the case rather than dump its bytes.
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

// Row 0 red, row 1 red too at columns 0-3 (for diagonals), the rest striped.
std::array<std::string, 8> chainRows() {
  return {"0101010101010101", "0101010102020202", "0303030303030303", "0404040404040404",
          "0202020202020202", "0303030303030303", "0404040404040404", "0505050505050505"};
}
}  // namespace

class ChainDrawTest : public MatchTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ChainDrawTest, ChainFollowsTheFinger) {
  startRows(chainRows());
  const DrawCase& c = GetParam();
  driver.press(c.touches.front().first, c.touches.front().second);
  for (size_t i = 1; i < c.touches.size(); ++i) driver.move(c.touches[i].first, c.touches[i].second);
  const auto& cells = gl()->getChain().getCells();
  Path got;
  for (CellObject* cc : cells) got.emplace_back(cc->x, cc->y);
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(gl()->getChain().getLinks().size(), c.expected.size() - 1);
  for (const auto& p : c.expected) EXPECT_TRUE(jelly(p.first, p.second)->isSelected());
}

INSTANTIATE_TEST_SUITE_P(
    Chains, ChainDrawTest,
    ::testing::Values(
        DrawCase{"straight", {{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        DrawCase{"diagonal", {{0, 0}, {1, 1}, {2, 0}}, {{0, 0}, {1, 1}, {2, 0}}},
        DrawCase{"two columns ignored", {{0, 0}, {2, 0}}, {{0, 0}}},
        DrawCase{"two columns then neighbour", {{0, 0}, {2, 0}, {1, 0}}, {{0, 0}, {1, 0}}},
        DrawCase{"other colour ignored", {{0, 0}, {0, 2}}, {{0, 0}}},
        DrawCase{"other colour neighbour ignored", {{3, 0}, {4, 1}, {4, 0}}, {{3, 0}, {4, 0}}},
        DrawCase{"back over the second of five",
                 {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}},
                 {{0, 0}, {1, 0}}},
        DrawCase{"back to the first of three", {{0, 0}, {1, 0}, {2, 0}, {0, 0}}, {{0, 0}}},
        DrawCase{"back then forward again", {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 1}}}),
    [](const ::testing::TestParamInfo<DrawCase>& i) {
      std::string n = i.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(MatchTest, BacktrackedJelliesAreUnselectedAndLinksReturned) {
  startRows(chainRows());
  driver.press(0, 0);
  for (int x = 1; x < 5; ++x) driver.move(x, 0);
  driver.move(1, 0);
  for (int x = 2; x < 5; ++x) EXPECT_FALSE(jelly(x, 0)->isSelected()) << x;
  EXPECT_EQ(gl()->getChain().getLinks().size(), 1u);
}

TEST_F(MatchTest, ReleasingTwoCellsClearsNothingAndCostsNoMove) {
  startRows(chainRows());
  JellyObject* a = jelly(0, 0);
  driver.drag({{0, 0}, {1, 0}});
  EXPECT_TRUE(gl()->getChain().empty());
  EXPECT_FALSE(a->isSelected());
  EXPECT_EQ(gl()->getMovesMade(), 0);
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 30.0f);
  EXPECT_FALSE(cell(0, 0)->clearTimer > 0.0f);
}

TEST_F(MatchTest, ReleasingThreeCellsSpendsOneMoveAndClearsThem) {
  startRows(chainRows());
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(gl()->getMovesMade(), 1);
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 29.0f);
  for (int x = 0; x < 3; ++x) EXPECT_GT(cell(x, 0)->clearTimer, 0.0f);
  EXPECT_FALSE(gl()->isTouchAllowed());  // the board is busy now
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 300);
}

TEST_F(MatchTest, SecondFingerTakesOverWithoutRestartingTheChain) {
  startRows(chainRows());
  driver.press(0, 0, 1);
  driver.move(1, 0, 1);
  driver.press(5, 5, 2);  // another finger goes down elsewhere
  EXPECT_EQ(gl()->getTrackedId(), 2);
  EXPECT_EQ(gl()->getChain().size(), 2u);
  driver.move(3, 0, 1);  // the first finger no longer counts
  EXPECT_EQ(gl()->getChain().size(), 2u);
  driver.move(2, 0, 2);
  EXPECT_EQ(gl()->getChain().size(), 3u);
  driver.release(2, 0, 1);  // not the tracked touch
  EXPECT_EQ(gl()->getMovesMade(), 0);
  driver.release(2, 0, 2);
  EXPECT_EQ(gl()->getMovesMade(), 1);
}

TEST_F(MatchTest, TouchesAreIgnoredWhilePausedOrWithoutMoves) {
  startRows(chainRows());
  gl()->pause();
  driver.press(0, 0);
  EXPECT_TRUE(gl()->getChain().empty());
  gl()->resume();
  gl()->setRemaining(0.0f);
  driver.press(0, 0);
  EXPECT_TRUE(gl()->getChain().empty());
}

TEST_F(MatchTest, TouchPositionMapsToCellsWithTruncation) {
  startRows(chainRows());
  const float s = static_cast<float>(gl()->getCellSize());
  EXPECT_EQ(s, 151.0f);
  struct P {
    float x, y;
    int cx, cy;
  };
  const P cases[] = {
      {9 + 0.5f * s, 300 + 7.5f * s, 0, 0},  // top-left centre
      {9 + 7.5f * s, 300 + 0.5f * s, 7, 7},  // bottom-right centre
      {9 - 0.5f * s, 300 + 3.5f * s, 0, 4},  // up to a cell left of the board still column 0
      {9 + 2.5f * s, 300 - 0.5f * s, 2, 7},  // up to a cell below the board still row 7
      {9 + 8.5f * s, 300 + 3.5f * s, -1, -1},
      {9 + 2.5f * s, 300 + 8.5f * s, -1, -1},
      {9 - 1.5f * s, 300 + 3.5f * s, -1, -1},  // more than a cell to the left
      {3e38f, 3e38f, -1, -1},                  // far away: no overflowing cast
      {-3e38f, 300, -1, -1},
      {std::nanf(""), 300, -1, -1},
  };
  for (const P& p : cases) {
    CellObject* c = gl()->_getCellByTouchPos(engine::Vec2{p.x, p.y});
    if (p.cx < 0) {
      EXPECT_EQ(c, nullptr) << p.x << "," << p.y;
    } else {
      ASSERT_NE(c, nullptr) << p.x << "," << p.y;
      EXPECT_EQ(c->x, p.cx);
      EXPECT_EQ(c->y, p.cy);
    }
  }
}

// --- bonus preview ------------------------------------------------------------

TEST_F(MatchTest, PreviewMovesTheLastBonusToTheFinger) {
  startRows(chainRows());
  jelly(1, 0)->setBonusType(BONUS_COLUMN);
  driver.press(0, 0);
  driver.move(1, 0);
  driver.move(2, 0);
  driver.move(3, 0);
  EXPECT_EQ(jelly(1, 0)->getComboSelectBonusType(), BONUS_NONE);
  EXPECT_EQ(jelly(3, 0)->getComboSelectBonusType(), BONUS_COLUMN);
  // Back off the end: the preview follows the new last cell.
  driver.move(2, 0);
  EXPECT_EQ(jelly(2, 0)->getComboSelectBonusType(), BONUS_COLUMN);
  EXPECT_EQ(jelly(3, 0)->getComboSelectBonusType(), BONUS_NONE);
}

TEST_F(MatchTest, RowFiringTurnsBonusesInItsLineAcross) {
  startRows(chainRows());
  jelly(2, 0)->setBonusType(BONUS_ROW);     // last of the chain
  jelly(6, 0)->setBonusType(BONUS_COLUMN);  // in that row, outside the chain
  jelly(7, 0)->setBonusType(BONUS_ROW);     // a second row bonus in that row
  jelly(6, 3)->setBonusType(BONUS_ROW);     // reached by the column of (6, 0)
  jelly(5, 5)->setBonusType(BONUS_ROW);     // reached by nothing
  driver.press(0, 0);
  driver.move(1, 0);
  driver.move(2, 0);
  EXPECT_EQ(jelly(2, 0)->getComboSelectBonusType(), BONUS_ROW);
  EXPECT_EQ(jelly(6, 0)->getComboSelectBonusType(), BONUS_COLUMN);
  EXPECT_EQ(jelly(7, 0)->getComboSelectBonusType(), BONUS_COLUMN);
  EXPECT_EQ(jelly(6, 3)->getComboSelectBonusType(), BONUS_ROW);
  EXPECT_EQ(jelly(5, 5)->getComboSelectBonusType(), BONUS_NONE);
}

TEST_F(MatchTest, ShieldedBonusNeverFires) {
  startRows(chainRows());
  jelly(2, 0)->setBonusType(BONUS_COLUMN);  // last of the chain, shielded
  jelly(2, 0)->setIsShielded(true);
  jelly(5, 0)->setBonusType(BONUS_COLUMN);  // in row 0, shielded
  jelly(5, 0)->setIsShielded(true);
  jelly(1, 0)->setBonusType(BONUS_ROW);  // moves to the chain's end
  jelly(0, 0)->setBonusType(BONUS_ROW);  // first of the chain, shielded
  jelly(0, 0)->setIsShielded(true);
  driver.press(0, 0);
  EXPECT_EQ(jelly(0, 0)->getComboSelectBonusType(), BONUS_NONE);
  driver.move(1, 0);
  driver.move(2, 0);
  EXPECT_EQ(jelly(0, 0)->getComboSelectBonusType(), BONUS_NONE);
  EXPECT_EQ(jelly(2, 0)->getComboSelectBonusType(), BONUS_ROW);   // the unshielded one moved here
  EXPECT_EQ(jelly(5, 0)->getComboSelectBonusType(), BONUS_NONE);  // not turned across the row
  JellyObject* last = jelly(2, 0);
  driver.release(2, 0);
  // The bonus handed to a shielded end cell does not fire, nor does column 5.
  EXPECT_FALSE(cell(7, 0)->clearTimer > 0.0f);
  EXPECT_FALSE(cell(5, 4)->clearTimer > 0.0f);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(jelly(2, 0), last);  // the shield took the hit
  EXPECT_FALSE(last->isShielded());
  EXPECT_EQ(jelly(0, 0)->getAwardBonusType(), BONUS_NONE) << "no sweep waits for its later clear";
}

TEST_F(MatchTest, ResetOfTheChainClearsEveryPreview) {
  startRows(chainRows());
  jelly(2, 0)->setBonusType(BONUS_ROW);
  jelly(6, 0)->setBonusType(BONUS_COLUMN);
  driver.drag({{0, 0}, {1, 0}});  // too short: the chain is dropped
  EXPECT_EQ(jelly(2, 0)->getComboSelectBonusType(), BONUS_NONE);
  EXPECT_EQ(jelly(6, 0)->getComboSelectBonusType(), BONUS_NONE);
}
