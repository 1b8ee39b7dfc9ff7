// The first-level lesson: three guided chains of fixed length over an overlay
// that leaves only the prescribed cells open.
#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "integration/app/AppFixture.h"
#include "match/GameLevel.h"
#include "match/Tutorial.h"
#include "match/TutorialTile.h"
#include "match/TutorialTileLayer.h"
#include "player/Player.h"

namespace {
// Runs the lesson by calling it directly with chain lengths, and looks at the overlay in two ways:
// by real presses at board cells and by which tiles still have a parent. The level and the player
// are set up before each test, because cell positions come from the level and the player's stars
// decide whether the lesson runs.
class TutorialTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    GameLevel::getInstance()->init();
    Singleton<Player>::getInstance()->init();
  }
  Tutorial* tutorial() { return Singleton<Tutorial>::getInstance(); }
  engine::Layer* layer() { return Singleton<GameManager>::getInstance()->getTutorialLayer(); }
  // Whether a press at the centre of a board cell gets past the overlay.
  bool pressReachesBoard(int x, int y) {
    bool reached = false;
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) {
      reached = true;
      return true;
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // The probe must hear the touch after the overlay, which hides it by swallowing the press. A
    // probe served earlier would report every cell as open.
    dispatcher->addEventListenerWithFixedPriority(listener, 10);
    tap(GameLevel::getInstance()->gridToStage(x, y));
    // The callback refers to a local variable, so the listener has to go before this method
    // returns.
    dispatcher->removeEventListener(listener.get());
    return reached;
  }
};
}  // namespace

TEST_F(TutorialTest, ThreeGuidedChainsOfFixedLengthThenAnyChain) {
  tutorial()->init();
  ASSERT_TRUE(tutorial()->isActive());
  tutorial()->show(1);
  ASSERT_NE(tutorial()->getOverlay()->getParent(), nullptr);
  EXPECT_TRUE(pressReachesBoard(2, 4));
  EXPECT_FALSE(pressReachesBoard(0, 0));

  struct Case {
    int refused;
    int accepted;
    int stepAfter;
  };
  // Lengths must match exactly: 3 is too short for the first chain, and 6 is too long for the
  // last, which wants 5. A refusal leaves the step as it was, while an accepted chain moves it on,
  // so the refused length is tried first. After the third chain the step stays at 3 and the lesson
  // ends instead.
  for (Case c : {Case{3, 4, 2}, Case{4, 6, 3}, Case{6, 5, 3}}) {
    SCOPED_TRACE(c.accepted);
    EXPECT_FALSE(tutorial()->checkMatch(c.refused));
    EXPECT_TRUE(tutorial()->checkMatch(c.accepted));
    EXPECT_EQ(tutorial()->getStep(), c.stepAfter);
  }
  EXPECT_FALSE(tutorial()->isActive());
  EXPECT_TRUE(layer()->getChildren().empty());
  // The same cell that was blocked at the start is now open.
  EXPECT_TRUE(pressReachesBoard(0, 0));
}

TEST_F(TutorialTest, EachStepOpensExactlyItsCells) {
  tutorial()->init();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    // Steps are shown directly, without playing the chains, so each call must also cover again the
    // cells opened by the step before.
    tutorial()->show(step);
    int open = 0;
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y)
        if (!tutorial()->getOverlay()->getTile(x, y)->getParent()) ++open;
    // An open cell is one whose tile has been taken off the overlay. The count over all 64 cells
    // and the check of each listed cell together rule out both a missing and an extra opening.
    EXPECT_EQ(open, static_cast<int>(Tutorial::step(step).cells.size()));
    for (const auto& cell : Tutorial::step(step).cells)
      EXPECT_EQ(tutorial()->getOverlay()->getTile(int(cell.x), int(cell.y))->getParent(), nullptr);
  }
}

TEST_F(TutorialTest, AReturningPlayerGetsNoOverlay) {
  // One star on level 0 is enough, and it must be there before init(), which decides whether the
  // lesson is active. A later show() then adds nothing.
  Singleton<Player>::getInstance()->updateLevelStars(0, 1);
  tutorial()->init();
  EXPECT_FALSE(tutorial()->isActive());
  tutorial()->show(1);
  EXPECT_TRUE(layer()->getChildren().empty());
}
