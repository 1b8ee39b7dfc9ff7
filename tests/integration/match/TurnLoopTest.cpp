// The per-frame loop: generation, refill and gravity, dead boards, the move
// and time limits, award mode, win, loss and stars.
#include <cmath>

#include "GameObservers.h"
#include "MatchFixture.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "match/BonusIndicatorPool.h"
#include "match/EffectPool.h"
#include "match/HUD.h"
#include "match/JellyObject.h"
#include "match/LevelTarget.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/JiggleButton.h"

namespace {
// Each cell is two characters, block digit then colour digit, so cell x starts at index 2 * x.
// Every row holds a single colour, different from the rows next to it, so three cells side by side
// in a row make a chain.
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}

// No two neighbours (of eight) share a colour: no chain anywhere.
std::array<std::string, 8> deadRows() {
  // The colour is 1 + (x + 2y) % 5. A step to a neighbour changes x + 2y by 1, 2 or 3 either way,
  // never by a multiple of 5, so neighbours always differ. Cell (3, 4) gives 11 % 5 = 1, colour 2.
  std::array<std::string, 8> rows;
  for (int y = 0; y < 8; ++y) {
    rows[y].clear();
    for (int x = 0; x < 8; ++x) {
      rows[y] += '0';
      rows[y] += static_cast<char>('1' + (x + 2 * y) % 5);
    }
  }
  return rows;
}
}  // namespace

TEST_F(MatchTest, GenerationFollowsTheLayoutUnderBlocks) {
  auto rows = runRows();
  rows[2][6] = '1';                              // stone at (3, 2)
  for (int y = 3; y < 8; ++y) rows[y][7] = '0';  // below it: random, so left empty
  rows[5][7] = '3';                              // except a blue one placed in place
  // The last number of the level string is the move limit, 30; 7 is the seed. With false the
  // opening drops are still in flight when the checks below look at them.
  start(levelString(layoutFromRows(rows), 4, 100000, 0, 1, 2, 3, 30), 7, false);
  EXPECT_EQ(type(3, 3), 0);
  EXPECT_EQ(type(3, 4), 0);
  EXPECT_EQ(type(3, 5), 3);
  EXPECT_FALSE(jelly(3, 5)->isMoving());
  // Open columns fill from two cells above the board.
  EXPECT_TRUE(jelly(0, 0)->isMoving());
  EXPECT_EQ(jelly(0, 0)->getTween().startPoint.y, gl()->gridToStage(0, -2).y);
}

TEST_F(MatchTest, CellsUnderABlockFillOnlyBySliding) {
  auto rows = runRows();
  rows[2][6] = '1';
  for (int y = 3; y < 8; ++y) rows[y][7] = '0';
  start(levelString(layoutFromRows(rows), 4, 100000, 0, 1, 2, 3, 30), 7, false);
  bool slid = false;
  // The tween must be read in the very frame the jelly appears, since later moves may replace it.
  // The limit of 600 frames, ten seconds, ends the loop if nothing arrives.
  for (int i = 0; i < 600 && !jelly(3, 3); ++i) {
    driver.step(1);
    if (jelly(3, 3)) {
      const auto& tw = jelly(3, 3)->getTween();
      // The stone at (3, 2) closes the way from straight above, so the jelly has to start at one
      // of the upper diagonal cells, (2, 2) or (4, 2).
      slid =
          tw.linear && (tw.startPoint.x == gl()->gridToStage(2, 2).x || tw.startPoint.x == gl()->gridToStage(4, 2).x);
    }
  }
  EXPECT_TRUE(slid);
  ASSERT_TRUE(driver.settle());
  // All five cells below the stone end up filled, though column 3 can't pass anything down through
  // it.
  for (int y = 3; y < 8; ++y) EXPECT_NE(jelly(3, y), nullptr) << y;
}

TEST_F(MatchTest, RefillAfterGenerationStopsAtTheFirstOccupiedCell) {
  auto rows = runRows();
  rows[4][6] = '1';  // stone at (3, 4)
  startRows(rows);
  // Empty the two cells under the stone by hand: the refill of column 3 must not
  // reach them from above; only slides can.
  CellObject* c5 = cell(3, 5);
  // One emptied cell lies right under the stone and the other is the top of the same column, so a
  // single refill meets both cases.
  gl()->killCell(c5);
  gl()->killCell(cell(3, 0));
  // Twelve frames are 0.2 s, enough for the clearing to end and the refill to begin.
  driver.step(12);  // both clear after 0.15 s
  // Nothing falls straight into the cell under the stone; a slide is linear.
  if (jelly(3, 5)) {
    // The slide may not have begun by now, hence the condition; the check after settling proves
    // that the cell does get filled.
    EXPECT_TRUE(jelly(3, 5)->getTween().linear);
  }
  // The top cell is refilled from above the board.
  ASSERT_NE(jelly(3, 0), nullptr);
  EXPECT_EQ(jelly(3, 0)->getTween().startPoint.y, gl()->gridToStage(3, -2).y);
  ASSERT_TRUE(driver.settle());
  EXPECT_NE(jelly(3, 5), nullptr);
}

TEST_F(MatchTest, HoleHasNoTileAndNeverFills) {
  auto rows = runRows();
  rows[5][10] = '7';  // hole at (5, 5)
  startRows(rows);
  // 8 x 8 cells less the one hole.
  EXPECT_EQ(gl()->getLayer(MatchLayer::Tile)->getChildrenCount(), 63u);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(jelly(5, 5), nullptr);
  EXPECT_TRUE(cell(5, 5)->isBlock());
  EXPECT_NE(jelly(5, 6), nullptr);  // filled by sliding
}

TEST_F(MatchTest, DeadBoardIsShuffledUntilAChainExists) {
  // The board must not be settled by start here, as the shuffling is part of what settles it.
  start(levelString(layoutFromRows(deadRows()), 4, 100000, 0, 1, 2, 3, 30), 3, false);
  ASSERT_TRUE(driver.settle());
  // A shuffle can deal another dead board, so the count has a lower bound only; the chain found
  // below is the real end condition.
  EXPECT_GE(gl()->getShuffleCount(), 1);
  EXPECT_FALSE(driver.findChain().empty());
  EXPECT_NE(HUD::getInstance()->getShuffleText()->getParent(), nullptr);
}

TEST_F(MatchTest, ShuffleIsRefusedWhileBusy) {
  startRows(runRows());
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  // The chain just dragged is still being cleared, so the board is busy and the call must be
  // turned down without effect on the settling that follows.
  EXPECT_FALSE(gl()->shuffle());
  ASSERT_TRUE(driver.settle());
  EXPECT_TRUE(gl()->shuffle());
}

TEST_F(MatchTest, LossComesOnePointThreeSecondsAfterTheLastMove) {
  ShownDialogs dialogs({DialogManager::LOSE_DIALOG});
  Toasts toasts;
  // A single move against a goal of 100000: the first chain uses up the limit and can't meet the
  // goal.
  startRows(runRows(), 4, 100000, 1);
  Player* player = Singleton<Player>::getInstance();
  player->setEnergy(3, false);
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 0.0f);
  while (gl()->isBusy()) driver.step(1);
  // The delay is counted from the first frame in which the board is no longer busy, not from the
  // drag.
  const float settledAt = driver.elapsed();
  while (!gl()->hasLost() && driver.elapsed() < settledAt + 5) driver.step(1);
  ASSERT_TRUE(gl()->hasLost());
  // Both ends are seen only at whole frames, so two and a half frames of slack are allowed.
  EXPECT_NEAR(driver.elapsed() - settledAt, 1.3f, 2.5f / 60.0f);
  EXPECT_EQ(player->getEnergy(), 2);
  EXPECT_EQ(dialogs.ids(), std::vector<int>{DialogManager::LOSE_DIALOG});
  EXPECT_TRUE(gl()->isOver());
  // A second call must not take another gas point or show another toast; the two checks below
  // would catch either.
  gl()->onLose();  // guarded
  EXPECT_EQ(player->getEnergy(), 2);
  EXPECT_EQ(toasts.all, std::vector<std::string>{"Gas point -1@6"});
}

TEST_F(MatchTest, PausedBoardDoesNotLose) {
  startRows(runRows(), 4, 100000, 1);
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  while (gl()->isBusy()) driver.step(1);
  gl()->pause();
  // 200 frames are over 3.3 s, well past the 1.3 s delay, so an unpaused board would have lost by
  // now.
  driver.step(200);
  EXPECT_FALSE(gl()->hasLost());
  gl()->resume();
  // 1.5 s is enough even if the whole delay has to run after the resume.
  driver.step(90);
  EXPECT_TRUE(gl()->hasLost());
}

TEST_F(MatchTest, TargetMetByTheLastMoveStillWins) {
  auto rows = runRows();
  // Index 6 is the block digit of cell (3, 1), set to 2, and its colour digit is 0. The chain
  // below passes right over it.
  rows[1] = "0202022002020202";  // the level's one block, under (3, 0)
  startRows(rows, 0, 0, 1);
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  ASSERT_TRUE(driver.settle(10));
  // Five seconds go well beyond the loss delay, so a loss wrongly started by the spent limit would
  // show up here.
  driver.step(300);
  EXPECT_TRUE(gl()->hasWon());
  EXPECT_FALSE(gl()->hasLost());
}

TEST_F(MatchTest, AwardModeTurnsTenMovesIntoBonusesAndDropsTheRest) {
  ShownDialogs dialogs({DialogManager::WIN_DIALOG});
  auto rows = runRows();
  rows[1] = "0202022002020202";
  // 16 moves less the one played leave 15. The star thresholds are low enough for the award points
  // to decide the third star.
  startRows(rows, 0, 0, 16, "", 0, {100, 200, 300});
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  while (!gl()->isOver()) driver.step(1);
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 10.0f);  // 15 left: 10 converted, 5 only subtracted
  int awarded = 0;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y)
      if (jelly(x, y) && jelly(x, y)->getAwardBonusType() != BONUS_NONE) ++awarded;
  EXPECT_EQ(awarded, 10);
  // Each converted move has its own indicator, and none has landed yet in the frame the match
  // ends.
  EXPECT_EQ(BonusIndicatorPool::getInstance()->inFlight(), 10);
  // The moves counter counts the ten down as their bonuses set off, one every
  // tenth of a second from 0.6 s: it shows what is left, down to none.
  std::vector<std::string> shown{HUD::getInstance()->getLimitLabel()->getString()};
  // The last of the ten sets off at 0.6 + 9 * 0.1 = 1.5 s, well inside these 2.5 s. Only changes
  // of the text are recorded, so a skipped or repeated number would break the comparison.
  for (int frame = 0; frame < 150; ++frame) {
    driver.step(1);
    const std::string now = HUD::getInstance()->getLimitLabel()->getString();
    if (now != shown.back()) shown.push_back(now);
  }
  std::vector<std::string> countdown;
  for (int left = 10; left >= 0; --left) countdown.push_back("MOVES: " + std::to_string(left));
  EXPECT_EQ(shown, countdown);
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 0.0f);
  ASSERT_TRUE(driver.settle(20));
  // 8300 in all. Stars need a score above the threshold, so 300 alone would earn two; the points
  // of the bonuses bring the third.
  EXPECT_EQ(gl()->getScore(), 300 + 10 * 800);
  driver.step(120);
  EXPECT_TRUE(gl()->hasWon());
  EXPECT_EQ(dialogs.ids(), std::vector<int>{DialogManager::WIN_DIALOG});
  EXPECT_EQ(Singleton<Player>::getInstance()->getLevelStars(), std::vector<int>{3});
}

TEST_F(MatchTest, TimedLevelConvertsNoTimeButFiresItsBonuses) {
  auto rows = runRows();
  rows[1] = "0202022002020202";
  // With this settings string the 60 counts seconds, not moves.
  startRows(rows, 0, 0, 60, "11111111-1111111-0-1");
  ASSERT_TRUE(gl()->isTimeMode());
  // Placed by hand away from the chain and the block, so it is still on the board when the goal is
  // met and becomes an award bonus as it is.
  jelly(6, 5)->setBonusType(BONUS_ROW);
  driver.drag({{2, 0}, {3, 0}, {4, 0}});
  while (!gl()->isOver()) driver.step(1);
  const float left = gl()->getRemaining();
  EXPECT_GT(left, 50.0f);
  EXPECT_EQ(jelly(6, 5)->getAwardBonusType(), BONUS_ROW);
  ASSERT_TRUE(driver.settle(20));
  EXPECT_FLOAT_EQ(gl()->getRemaining(), left);  // the clock stops once over
}

TEST_F(MatchTest, TimedLevelClockRunsOnlyWhilePlaying) {
  startRows(runRows(), 4, 100000, 20, "11111111-1111111-0-1");
  // Later values are compared with this reading and not with 20, so time spent during the start
  // doesn't matter.
  const float r0 = gl()->getRemaining();
  driver.step(60);
  EXPECT_NEAR(gl()->getRemaining(), r0 - 1.0f, 1e-3f);
  gl()->pause();
  driver.step(60);
  EXPECT_NEAR(gl()->getRemaining(), r0 - 1.0f, 1e-3f);
  gl()->resume();
  EXPECT_FALSE(gl()->addMoves(5));
  EXPECT_TRUE(gl()->addTime(5));
  // One second played and five added: r0 - 1 + 5. The refused moves must not have changed the
  // clock.
  EXPECT_NEAR(gl()->getRemaining(), r0 + 4.0f, 1e-3f);
  driver.drag({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_NEAR(gl()->getRemaining(), r0 + 4.0f, 1e-3f);  // a chain costs no time
}

TEST_F(MatchTest, MovesCanBeAddedOnlyToMoveLevels) {
  startRows(runRows(), 4, 100000, 20);
  EXPECT_FALSE(gl()->addTime(5));
  EXPECT_TRUE(gl()->addMoves(5));
  // 20 + 5; the refused time has added nothing.
  EXPECT_FLOAT_EQ(gl()->getRemaining(), 25.0f);
}

TEST_F(MatchTest, StarsNeedScoresAboveTheThresholds) {
  startRows(runRows(), 4, 100000, 20, "", 0, {1000, 2000, 3000});
  // Each threshold is tried at its exact value and one point above: 1000 still gives no star, 1001
  // gives the first.
  const std::pair<int, int> table[] = {{0, 0},    {1000, 0}, {1001, 1}, {2000, 1},
                                       {2001, 2}, {3000, 2}, {3001, 3}, {9000, 3}};
  int have = 0;
  for (auto [score, stars] : table) {
    // addScore takes an increment, so only the difference from the previous row is added, such as
    // 1 between 1000 and 1001.
    gl()->addScore(score - have);
    have = score;
    EXPECT_EQ(gl()->getStarAmount(), stars) << score;
  }
}

TEST_F(MatchTest, GoalDescriptionWaitsForASettledBoard) {
  int shown = 0;
  bool paused = false;
  ShownDialogs dialogs({DialogManager::LEVEL_TARGET_DESC_DIALOG});
  dialogs.onShown = [&](int) {
    ++shown;
    // The pause has to be sampled inside the callback, as it is over again by the time the loop
    // below ends.
    paused = gl()->isPaused();
  };
  start(levelString(layoutFromRows(runRows()), 4, 100000, 0, 1, 2, 3, 30), 7, false);
  driver.step(1);
  while (gl()->isBusy()) driver.step(1);
  const float settled = driver.elapsed();
  while (shown == 0 && driver.elapsed() < settled + 2) driver.step(1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(paused);
  // The dialog follows 0.3 s after the board first stops being busy, give or take the frame
  // rounding.
  EXPECT_NEAR(driver.elapsed() - settled, 0.3f, 2.5f / 60.0f);
  EXPECT_FALSE(gl()->isPaused());
  EXPECT_TRUE(gl()->isTouchAllowed());
}

TEST_F(MatchTest, TiltMovesTheBackgroundWithinLimits) {
  startRows(runRows());
  for (int i = 0; i < 100; ++i) gl()->_onAcceleration(1.0f, 0.0f);
  const engine::Vec2 p = gl()->getLayer(MatchLayer::Background)->getPosition();
  // The limits work out at about -61.4 across and -102.4 down.
  EXPECT_NEAR(p.x, -0.05f * 1228.0f, 0.5f);  // clamped
  EXPECT_NEAR(p.y, -0.05f * 2048.0f, 0.5f);  // -(0 + 0.5) * 0.15 = -0.075, clamped
  const engine::Vec2 f = gl()->getTiltFilter();
  // The filter keeps 0.9 of its old value at each call, so after n calls with input 1 it stands at
  // 1 - 0.9^n. It isn't clamped; only the background's offset is.
  EXPECT_NEAR(f.x, 1.0f - std::pow(0.9f, 100.0f), 1e-4f);
}

TEST_F(MatchTest, SameSeedReplaysTheSameMatch) {
  auto play = [&](uint32_t seed) {
    // A dead layout forces shuffling from the outset, so the seeded draws matter before the first
    // move is made.
    start(levelString(layoutFromRows(deadRows()), 4, 100000, 0, 1000, 2000, 3000, 12), seed);
    driver.playToEnd(300);
    std::string board;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) board += static_cast<char>('0' + type(x, y));
    // Score, moves, final colours and outcome are compared together, so runs that part ways midway
    // are unlikely to pass as equal.
    return std::make_tuple(gl()->getScore(), gl()->getMovesMade(), board, gl()->hasLost());
  };
  const auto a = play(42);
  const auto b = play(42);
  EXPECT_EQ(a, b);
  // Shows that the match was really played out, and that two equal but unfinished runs don't pass.
  EXPECT_TRUE(std::get<3>(a));
}

// The looks draw from a source of their own: a seeded match deals the same
// boards whether or not buttons jiggle, jellies wobble and praise shows
// between its frames.
TEST_F(MatchTest, TheLooksNeverShiftTheBoardsDraws) {
  // Built once outside play, so it exists in both runs and only its jiggling differs.
  JiggleButton button("tile.png");
  auto play = [&](bool looks) {
    start(levelString(layoutFromRows(deadRows()), 4, 100000, 0, 1000, 2000, 3000, 12), 42);
    std::vector<std::string> boards;
    // The frame limit keeps a match that never ends from hanging the test; the loss check after
    // the loop then fails.
    for (int frame = 0; frame < 20000 && !gl()->hasWon() && !gl()->hasLost(); ++frame) {
      if (looks) {
        // The looks are triggered in every frame, ahead of the chain search and the step, so any
        // draw they took from the match's source would alter later refills.
        button._jiggle(true);
        for (int x = 0; x < 8; ++x)
          for (int y = 0; y < 8; ++y)
            if (cell(x, y)->jelly) jelly(x, y)->playJellyIdleAnimation();
        HUD::getInstance()->showCheerUp();
      }
      // Chains are sought only while touches are accepted, so both runs play at the same points of
      // the match.
      const auto chain = gl()->isTouchAllowed() ? driver.findChain() : std::vector<std::pair<int, int>>();
      if (!chain.empty()) {
        driver.drag(chain);
        std::string board;
        for (int x = 0; x < 8; ++x)
          for (int y = 0; y < 8; ++y) board += static_cast<char>('0' + type(x, y));
        // The board is noted right after the drag, before the next step, together with the score
        // so far.
        boards.push_back(board + " score " + std::to_string(gl()->getScore()));
      }
      driver.step(1);
    }
    EXPECT_TRUE(gl()->hasLost());
    return boards;
  };
  const std::vector<std::string> plain = play(false);
  // One board for each of the 12 moves; without this, two empty lists would count as equal.
  EXPECT_EQ(plain.size(), 12u);
  EXPECT_EQ(play(true), plain);
}

// The counts run for the whole process: they are taken before the fixture
// builds the match scene.
class MatchObjects : public MatchTest {
 protected:
  // Member initialisers run while the test object is constructed, before the test body calls
  // startRows, so the differences below cover what the start creates.
  const int cellsBefore = CellObject::createdCount();
  const int jelliesBefore = JellyObject::createdCount();
  const int effectsBefore = EffectPool::createdCount();
};

TEST_F(MatchObjects, PlayCreatesNoCellJellyOrEffectObject) {
  startRows(runRows(), 4, 100000, 15);
  const int cells = CellObject::createdCount();
  const int jellies = JellyObject::createdCount();
  const int effects = EffectPool::createdCount();
  // One cell object for each of the 8 x 8 places.
  EXPECT_EQ(cells - cellsBefore, 64);
  EXPECT_EQ(jellies - jelliesBefore, 540);
  // The pools are filled up front, 345 objects in all.
  EXPECT_EQ(effects - effectsBefore, 64 + 64 + 128 + 5 + 20 + 64);
  driver.playToEnd(300);
  // A whole match of refills and effects must leave the three counts as they were after the start:
  // objects are reused, not created.
  EXPECT_EQ(CellObject::createdCount(), cells);
  EXPECT_EQ(JellyObject::createdCount(), jellies);
  EXPECT_EQ(EffectPool::createdCount(), effects);
}
