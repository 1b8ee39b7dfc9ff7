// The game manager's own work around the launch: the picture set chosen from
// the frame width, the frame-rate estimate, the dialog layer following the
// tilt, and the back key on the map and in a match.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "bridge/BuildSettings.h"
#include "bridge/Exports.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "app/GameManager.h"
#include "bridge/JavaBridgeDesktop.h"
#include "core/Singleton.h"
#include "ui/DialogManager.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "engine/input/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
#include "match/Tutorial.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using engine::Director;

namespace {
class GameManagerTest : public testutil::OfflineGameTest {
 protected:
  void TearDown() override { JavaBridgeDesktop::setQuitHook(nullptr); }

  GameManager* gm() { return Singleton<GameManager>::getInstance(); }

  // Launched, logged in as a guest and on the map.
  void toTheMap() {
    GameManager::launch();
    for (int i = 0; i < 600 && !gm()->isStarted(); ++i) advance(0.02f);
    ASSERT_TRUE(gm()->isStarted());
    advance(1.0f);
    Singleton<Player>::getInstance()->loginWithGuest();
    advance(1.5f);
    ASSERT_EQ(menu()->getCurrentStateName(), "map");
  }
};
}  // namespace

TEST_F(GameManagerTest, ThePictureSetFollowsTheFrameWidth) {
  struct Case {
    float width;
    const char* folder;
    float scale;
  } cases[] = {{300, "1x", 0.25f}, {307, "1x", 0.25f}, {308, "2x", 0.6186523f}, {1228, "2x", 0.6186523f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_STREQ(GameManager::pictureFolderFor(c.width), c.folder);
    EXPECT_NEAR(GameManager::contentScaleFor(c.width), c.scale, 1e-6f);
  }
}

TEST_F(GameManagerTest, TheFrameRateEstimateFollowsDropsAtOnceAndRecoversSlowly) {
  GameManager* manager = gm();  // starts its one-second timer
  EXPECT_FLOAT_EQ(manager->getFrameRate(), 60.0f);
  advance(3.0f);
  EXPECT_NEAR(manager->getFrameRate(), 60.0f, 0.01f);
  advance(2.0f, 1.0f / 24);
  EXPECT_NEAR(manager->getFrameRate(), 24.0f, 0.01f) << "a drop is taken at once";
  advance(10.0f);
  const float recovered = manager->getFrameRate();
  EXPECT_GT(recovered, 24.5f);
  EXPECT_LT(recovered, 27.0f) << "ten seconds at 60 climb only about 0.5 % a second";
}

TEST_F(GameManagerTest, TheDialogLayerLeansWithTheTiltByAtMostFivePercent) {
  gm()->_buildScene();
  const engine::Size visible = Director::getInstance()->getVisibleSize();
  struct Case {
    double x, y;
    float ox, oy;  // where the layer comes to rest, in fractions of the visible size
  } cases[] = {{0, -0.5, 0, 0}, {0.3, -0.5, 0.03f, 0}, {1, -1, 0.05f, -0.05f}, {-1, 0.5, -0.05f, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    for (int i = 0; i < 300; ++i) gm()->_onAcceleration(engine::Acceleration{c.x, c.y, 0, 0});
    const engine::Vec2 at = gm()->getDialogLayer()->getPosition();
    EXPECT_NEAR(at.x, c.ox * visible.width, 0.5f);
    EXPECT_NEAR(at.y, c.oy * visible.height, 0.5f);
  }
}

TEST_F(GameManagerTest, TheBackKeyAsksBeforeQuittingOnTheMapAndPausesAMatch) {
  toTheMap();
  int quits = 0;
  JavaBridgeDesktop::setQuitHook([&quits]() { ++quits; });

  Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr);
  advance(0.5f);
  auto* notice = dynamic_cast<QuitWarningDialog*>(topDialog());
  ASSERT_NE(notice, nullptr) << "on the map the back key shows the quit notice";
  EXPECT_EQ(quits, 0);
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  const engine::Vec2 yes = LayoutUtil::worldPosition(notice->getYesButton()->getSprite());
  dispatcher->injectTouchBegan(0, yes);
  advance(0.1f);
  dispatcher->injectTouchEnded(0, yes);
  advance(0.5f);
  EXPECT_EQ(quits, 1) << "confirming quits through the Java layer";

  Singleton<Tutorial>::getInstance()->finish();  // a match the pause button may interrupt
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(0);
  menu()->switchToState("gaming", false);
  advance(2.0f);
  ASSERT_TRUE(gm()->isInMatch());
  Singleton<DialogManager>::getInstance()->closeAll();
  advance(0.5f);
  Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr);
  advance(0.5f);
  EXPECT_NE(dynamic_cast<PauseDialog*>(topDialog()), nullptr) << "in a match it opens the pause dialog";
  EXPECT_TRUE(GameLevel::getInstance()->isPaused());
  EXPECT_EQ(quits, 1);
}
