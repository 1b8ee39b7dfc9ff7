// The match inside the engine's own frame loop: the per-frame callback under
// its key, touches through the event dispatcher, the HUD's pause button.
#include "GameObservers.h"
#include "MatchFixture.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "match/HUD.h"
#include "ui/DialogManager.h"

namespace {
// Each row is eight two-digit cells, so rows 0 and 4 are unbroken runs of one colour. Row 1 holds
// another colour throughout, so a touch straying from row 0 into it cannot extend a chain.
std::array<std::string, 8> runRows() {
  return {"0101010101010101", "0202020202020202", "0303030303030303", "0404040404040404",
          "0101010101010101", "0202020202020202", "0303030303030303", "0505050505050505"};
}
}  // namespace

// Puts the match into a running scene, so that frames and touches reach it through the director
// rather than by direct calls from the driver.
class EngineLoopTest : public MatchTest {
 protected:
  void TearDown() override {
    MatchTest::TearDown();
    // The level is a singleton that outlives the fixture, while the fixture's reference to the
    // scene goes with it. Clearing the layer keeps the next test from starting with this scene.
    gl()->setMatchLayer(nullptr);
  }
  void SetUp() override {
    MatchTest::SetUp();
    scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    gl()->setMatchLayer(scene.get());
    // Replaces the default driver: with true as second argument its steps run through the
    // director, with false they bypass it.
    driver = MatchDriver(1.0f / 60.0f, true);
  }
  engine::RefPtr<engine::Scene> scene;
};

TEST_F(EngineLoopTest, FrameCallbackRunsUnderItsKey) {
  EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled("gamelevel_schedule_callback",
                                                                           GameLevel::getInstance()));
}

TEST_F(EngineLoopTest, InjectedTouchesDrawAndReleaseAChain) {
  startRows(runRows());
  engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
  events->injectTouchBegan(0, driver.cellCentre(0, 0));
  events->injectTouchMoved(0, driver.cellCentre(1, 0));
  // (2, 1) touches (1, 0) diagonally, so only its colour rules it out. The chain still ends at (1,
  // 0), which lets the next move add (2, 0) as the third cell.
  events->injectTouchMoved(0, driver.cellCentre(2, 1));  // not red: ignored
  events->injectTouchMoved(0, driver.cellCentre(2, 0));
  EXPECT_EQ(gl()->getChain().size(), 3u);
  events->injectTouchEnded(0, driver.cellCentre(2, 0));
  EXPECT_EQ(gl()->getMovesMade(), 1);
  ASSERT_TRUE(driver.settle());
  EXPECT_EQ(gl()->getScore(), 300);
  driver.step(1);  // the HUD reads the score on the next frame
  EXPECT_EQ(HUD::getInstance()->getShownScore(), 300);
}

TEST_F(EngineLoopTest, CancelledTouchReleasesLikeAnEnd) {
  startRows(runRows());
  engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
  events->injectTouchBegan(3, driver.cellCentre(4, 0));
  events->injectTouchMoved(3, driver.cellCentre(5, 0));
  events->injectTouchMoved(3, driver.cellCentre(6, 0));
  events->injectTouchCancelled(3, driver.cellCentre(6, 0));
  // The move is spent within the cancel call itself, with no frame stepped in between.
  EXPECT_EQ(gl()->getMovesMade(), 1);
  EXPECT_FALSE(gl()->isTracking());
}

TEST_F(EngineLoopTest, PauseButtonOpensThePauseDialog) {
  ShownDialogs dialogs({DialogManager::PAUSE_DIALOG});
  AnalyticsReports reports;
  startRows(runRows());
  engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
  // A point in the 1228 by 2048 design space, about (1167, 1843), near the right edge.
  const engine::Vec2 at{0.95f * 1228.0f, 0.9f * 2048.0f};
  events->injectTouchBegan(0, at);
  events->injectTouchEnded(0, at);
  EXPECT_TRUE(dialogs.ids().empty());  // the press animation runs first
  driver.step(5);
  EXPECT_EQ(dialogs.ids(), std::vector<int>{DialogManager::PAUSE_DIALOG});
  EXPECT_EQ(reports.events, std::vector<std::string>{"hud_pause_btn_click"});
}

TEST_F(EngineLoopTest, FastForwardPlaysLikeTheEngineLoop) {
  // Plays one level to its end and returns what must agree between the two ways of stepping. Both
  // calls pass identical arguments to start, so only the stepping differs.
  auto play = [&](bool throughDirector) {
    driver = MatchDriver(1.0f / 60.0f, throughDirector);
    start(levelString(layoutFromRows(runRows()), 4, 100000, 0, 1000, 2000, 3000, 8), 99);
    driver.playToEnd(300);
    std::string board;
    // One character per cell, column by column, so a single differing jelly makes the strings
    // unequal.
    for (int x = 0; x < 8; ++x)
      for (int y = 0; y < 8; ++y) board += static_cast<char>('0' + type(x, y));
    return std::make_tuple(gl()->getScore(), gl()->getMovesMade(), board, gl()->hasLost());
  };
  const auto engineLoop = play(true);
  const auto fastForward = play(false);
  EXPECT_EQ(engineLoop, fastForward);
  // Equal results alone could come from two runs that both stopped early; spending all 8 moves
  // shows the level was really played out.
  EXPECT_EQ(std::get<1>(engineLoop), 8);
}
