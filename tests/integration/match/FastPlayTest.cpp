// The match's fast ways of playing: made without looks it keeps every rule,
// frame for frame; stepped by events it lands on the moments the rules name
// instead of on the next frame after them.
#include <cstring>
#include <limits>

#include "GameObservers.h"
#include "MatchFixture.h"
#include "match/BonusIndicatorPool.h"
#include "match/LevelTarget.h"
#include "match/ScoreTextPool.h"
#include "match/TargetingAniPool.h"
#include "support/FreshState.h"

namespace {
// Everything the rules keep, folded into one number (floats by their bits).
class RuleState {
 public:
  uint64_t operator()() {
    _h = 1469598103934665603ull;
    GameLevel* gl = GameLevel::getInstance();
    for (int x = 0; x < GameLevel::FIELD_W; ++x)
      for (int y = 0; y < GameLevel::FIELD_H; ++y) {
        const CellObject* c = gl->getCell(x, y);
        add(c->block, c->tempBlock, c->mark, c->hp, int(c->netColor), c->clearTimer, c->crackTimer, c->tempBlockTimer,
            c->changeTimer, int(c->nextType), c->pendingScore, c->lastHitMove, c->spreadOnClear, c->hasBlockSprite());
        if (const JellyObject* j = c->jelly)
          add(int(j->getType()), int(j->getBonusType()), int(j->getComboSelectBonusType()), int(j->getAwardBonusType()),
              j->isShielded(), j->hasNet(), j->isMoving(), j->isLeaving(), j->isSelected(), j->getMoveCount(),
              j->getIdleTime(), j->getBodyPosition().x, j->getBodyPosition().y);
        else
          add(-1);
      }
    const LevelTarget* t = gl->getTarget();
    add(gl->getScore(), gl->getMovesMade(), gl->getRemaining(), gl->isOver(), gl->isBusy(), gl->isPaused(),
        gl->hasWon(), gl->hasLost(), gl->getDescTimer(), gl->getVictoryTimer(), gl->getLoseTimer(),
        gl->getShuffleCount(), t ? t->getProgress() : -1.0f, gl->isAwardClearPending(),
        ScoreTextPool::getInstance()->inFlight(), BonusIndicatorPool::getInstance()->inFlight(),
        TargetingAniPool::getInstance()->inFlight());
    return _h;
  }

 private:
  void mix(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) _h = (_h ^ b[i]) * 1099511628211ull;
  }
  void one(bool v) { mix(&v, 1); }
  void one(int v) { mix(&v, sizeof v); }
  void one(float v) { mix(&v, sizeof v); }
  void add() {}
  template <class T, class... R>
  void add(T v, R... rest) {
    one(v);
    add(rest...);
  }
  uint64_t _h = 0;
};

// A board with a bit of everything: stones, blocks of one and two hits, a
// net, mud of one and two layers, a hole, shielded jellies and open cells
// that only slides can fill.
std::array<std::string, 8> mixedRows() {
  return {"0000000000000000", "0030000000002000", "0000400000800000", "5050606000001000",
          "0000007000000000", "2000000030000050", "0000000000800000", "6060000000000000"};
}

struct LevelCase {
  const char* name;
  int targetType, amount, color, limit;
  const char* tail;
};

// Plays the level with the driver's longest chains, frame by frame, and
// returns the rules' state after every frame.
std::vector<uint64_t> playFrames(const LevelCase& c, bool looks, uint32_t seed) {
  engine::Director* d = engine::Director::getInstance();
  d->setFrameSize(1228, 2048);
  d->setDesignResolutionSize(1228, 2048);
  if (looks) MatchDriver::provideStandInFrames();
  GameLevel* gl = GameLevel::getInstance();
  gl->setLooksShown(looks);
  gl->init();
  Level level;
  level.initWithString(
      levelString(layoutFromRows(mixedRows()), c.targetType, c.amount, c.color, 2000, 6000, 12000, c.limit, c.tail));
  GameLevel::seedRandom(seed);
  gl->start(&level, 0);
  MatchDriver driver;
  RuleState state;
  std::vector<uint64_t> states;
  for (int frame = 0; frame < 6000 && !gl->hasWon() && !gl->hasLost(); ++frame) {
    if (gl->isTouchAllowed()) {
      const auto chain = driver.findChain();
      if (!chain.empty()) driver.drag(chain);
    }
    driver.step(1);
    states.push_back(state());
  }
  EXPECT_TRUE(gl->hasWon() || gl->hasLost()) << "the level did not end";
  gl->finish();
  return states;
}

const LevelCase kLevels[] = {
    {"score_on_moves", 4, 9000, 0, 14, ""},
    {"colour_on_moves", 3, 25, 1, 12, ""},
    {"blocks_timed_with_shields", 0, 0, 0, 40, "11111111-11111-0.15-1"},
    {"avatars_lost", 2, 40, 0, 8, "10111101"},
};
}  // namespace

// Whatever is shown (bodies, rings, markers, link sprites, explosions, sweeps,
// texts, the HUD, sounds), the rules see the same board at every frame.
TEST(FastPlay, ALevelPlaysTheSameFrameByFrameWithoutLooks) {
  for (const LevelCase& c : kLevels) {
    SCOPED_TRACE(c.name);
    const std::vector<uint64_t> shown = playFrames(c, true, 11);
    testsupport::startFresh();
    const std::vector<uint64_t> hidden = playFrames(c, false, 11);
    testsupport::startFresh();
    ASSERT_FALSE(shown.empty());
    size_t same = 0;
    while (same < shown.size() && same < hidden.size() && shown[same] == hidden[same]) ++same;
    EXPECT_EQ(same, shown.size()) << "the boards part at frame " << same;
    EXPECT_EQ(hidden.size(), shown.size());
  }
}

// Without looks nothing of the match is on screen or made for it.
TEST(FastPlay, AMatchWithoutLooksMakesNoNodes) {
  engine::Director* d = engine::Director::getInstance();
  d->setFrameSize(1228, 2048);
  d->setDesignResolutionSize(1228, 2048);
  GameLevel* gl = GameLevel::getInstance();
  gl->setLooksShown(false);
  gl->init();
  Level level;
  level.initWithString(levelString(layoutFromRows(mixedRows()), 4, 9000, 0, 2000, 6000, 12000, 14));
  GameLevel::seedRandom(3);
  gl->start(&level, 0);
  MatchDriver driver;
  driver.playToEnd(120.0f);
  EXPECT_TRUE(gl->hasWon() || gl->hasLost());
  for (int i = 0; i < static_cast<int>(MatchLayer::Count); ++i)
    EXPECT_EQ(gl->getLayer(MatchLayer(i))->getChildrenCount(), 0u) << "layer " << i;
  EXPECT_EQ(gl->getCell(1, 1)->blockSprite, nullptr);
  gl->setLooksShown(true);  // too late: the match stays as it was made
  EXPECT_FALSE(gl->areLooksShown());
  gl->finish();
}

namespace {
class EventStepping : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    driver.setStepping(MatchDriver::Stepping::Events);
  }
};
}  // namespace

// A chain's cells clear at 0.15 s plus 0.075 s a step from its last cell, its
// points count when their text lands 0.9 s into its flight (which, as with
// frames, starts with the frame of the clear), new jellies drop in once the
// last clear is done, and all of it in a handful of steps.
TEST_F(EventStepping, AChainClearsScoresAndRefillsOnTheRulesTimes) {
  startRows(stripedRows());
  const float t0 = driver.elapsed();
  const long steps0 = driver.steps();
  driver.drag({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  const JellyObject* chained[4];
  for (int x = 0; x < 4; ++x) chained[x] = jelly(x, 0);
  const JellyObject* below = jelly(0, 1);
  float cleared[4] = {-1, -1, -1, -1};
  float scored = -1, refilled = -1;
  while (driver.elapsed() < t0 + 5 && (scored < 0 || refilled < 0)) {
    driver.advance(5.0f);
    const float t = driver.elapsed() - t0;
    for (int x = 0; x < 4; ++x)
      if (cleared[x] < 0 && jelly(x, 0) != chained[x]) cleared[x] = t;
    if (scored < 0 && gl()->getScore() > 0) scored = t;
    if (refilled < 0 && jelly(0, 0) && jelly(0, 0) != chained[0]) refilled = t;
  }
  EXPECT_EQ(jelly(0, 1), below);
  const float tolerance = 1e-3f;
  for (int x = 0; x < 4; ++x) EXPECT_NEAR(cleared[x], 0.15f + 0.075f * float(3 - x), tolerance) << "cell " << x;
  EXPECT_NEAR(scored, 0.375f + 0.9f - 1.0f / 60.0f, tolerance);
  EXPECT_EQ(gl()->getScore(), GameLevel::getComboScore(4));
  // The cleared cells stay blocked until the last of them clears; then the
  // new jellies drop in at once.
  EXPECT_NEAR(refilled, 0.375f, tolerance);
  ASSERT_TRUE(driver.settle(10.0f));
  EXPECT_LT(driver.steps() - steps0, 60) << "stepping frames takes about 100 for the same";
}

// The countdowns that wait for a still board start with the frame in which it
// comes to rest, as when stepping frames: the goal statement 0.3 s after the
// board first settles, the loss 1.3 s after the last move settles.
TEST_F(EventStepping, CountdownsOfAStillBoardStartWhenItComesToRest) {
  struct Case {
    const char* name;
    int limit;
    float expected;
  };
  for (const Case& c : {Case{"goal_statement", 30, 0.3f}, Case{"loss", 1, 1.3f}}) {
    SCOPED_TRACE(c.name);
    int described = 0;
    ShownDialogs dialogs({DialogManager::LEVEL_TARGET_DESC_DIALOG});
    dialogs.onShown = [&](int) { ++described; };
    start(levelString(layoutFromRows(stripedRows()), 4, 100000, 0, 1, 2, 3, c.limit), 7, false);
    if (c.limit == 1) {
      ASSERT_TRUE(driver.waitForTouch(10.0f));
      driver.drag({{0, 0}, {1, 0}, {2, 0}});
    }
    while (gl()->isBusy() || !gl()->isGenerated()) driver.advance(5.0f);
    const float still = driver.elapsed();
    auto done = [&] { return c.limit == 1 ? gl()->hasLost() : described > 0; };
    while (!done() && driver.elapsed() < still + 5) driver.advance(5.0f);
    ASSERT_TRUE(done());
    EXPECT_NEAR(driver.elapsed() - still, c.expected, 1.5f / 60.0f);
    gl()->finish();
  }
}

// On a board no slide fills, no draw of the rules depends on how many frames
// pass, so a level stepped by events is the very level stepped by frames:
// the same chains, the same board, the same score and end.
TEST(FastPlay, WithoutSlidesEventsAndFramesPlayTheSameLevel) {
  struct Case {
    const char* name;
    int targetType, amount, color, limit;
  };
  for (const Case& c : {Case{"score", 4, 12000, 0, 15}, Case{"colour", 3, 30, 2, 15}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> plays[2];
    for (int events = 0; events < 2; ++events) {
      engine::Director* d = engine::Director::getInstance();
      d->setFrameSize(1228, 2048);
      d->setDesignResolutionSize(1228, 2048);
      GameLevel* gl = GameLevel::getInstance();
      gl->setLooksShown(false);
      gl->init();
      Level level;
      level.initWithString(
          levelString(std::string(128, '0'), c.targetType, c.amount, c.color, 2000, 6000, 12000, c.limit));
      GameLevel::seedRandom(5);
      gl->start(&level, 0);
      MatchDriver driver;
      driver.setStepping(events ? MatchDriver::Stepping::Events : MatchDriver::Stepping::Frames);
      while (!gl->hasWon() && !gl->hasLost() && driver.elapsed() < 300) {
        if (!gl->isTouchAllowed()) {
          driver.advance(300);
          continue;
        }
        const auto chain = driver.findChain();
        std::string board;
        for (int x = 0; x < 8; ++x)
          for (int y = 0; y < 8; ++y)
            board += char('0' + (gl->getCell(x, y)->jelly ? int(gl->getCell(x, y)->jelly->getType()) : 0));
        // (The score is not compared here: a text may land just before or
        // just after the board comes to rest, within one frame.)
        plays[events].push_back(board + " chain " + std::to_string(chain.size()));
        driver.drag(chain);
        driver.advance(300);
      }
      plays[events].push_back(std::string(gl->hasWon() ? "won " : "lost ") + std::to_string(gl->getScore()) +
                              " stars " + std::to_string(gl->getStarAmount()));
      gl->finish();
      testsupport::startFresh();
    }
    EXPECT_GT(plays[0].size(), 5u);
    EXPECT_EQ(plays[1], plays[0]);
  }
}
