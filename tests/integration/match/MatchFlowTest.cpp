// The end of a level in the whole headless game, with the real dialogs, player
// and toasts behind the match: the last move runs out into the lose dialog
// 1.3 s of settled board later, and a met goal with moves left plays the award
// mode into the win dialog.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
#include "match/LevelTarget.h"
#include "match/MatchDriver.h"
#include "menus/LoginMenu.h"
#include "menus/MenuManager.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"

using engine::Vec2;

namespace {
constexpr float FRAME = 1.0f / 60.0f;

class MatchFlowTest : public testutil::OfflineGameTest {
 protected:
  // Launch, guest login, then a level with its goal panel closed (levels 1 and
  // 2 have score goals).
  void playLevel(unsigned index) {
    GameManager::launch();
    for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
    ASSERT_EQ(state(), "login");
    advance(1.5f);
    auto* login = dynamic_cast<LoginMenu*>(Singleton<MenuManager>::getInstance()->getCurrent());
    ASSERT_NE(login, nullptr);
    tapAt(LayoutUtil::worldPosition(login->getGuestButton()->getSprite()));
    advance(0.5f);
    auto* warning = dynamic_cast<GuestWarningDialog*>(topDialog());
    ASSERT_NE(warning, nullptr);
    tapAt(LayoutUtil::worldPosition(warning->getYesButton()->getSprite()));
    advance(2.0f);
    ASSERT_EQ(state(), "map");

    Singleton<LevelManager>::getInstance()->setLevelIdToLoad(index);
    Singleton<FSMManager>::getInstance()->getFSM("menu")->switchToState("gaming", false);
    advance(2.5f);
    ASSERT_EQ(state(), "gaming");
    GameLevel* gl = GameLevel::getInstance();
    ASSERT_EQ(gl->getLevelIndex(), static_cast<int>(index));
    ASSERT_NE(dynamic_cast<LevelTargetDescDialog*>(topDialog()), nullptr) << "the goal is described first";
    tapAt(Vec2(40, 40));
    advance(1.0f);
    ASSERT_EQ(topDialog(), nullptr);
    ASSERT_TRUE(driver.waitForTouch(10.0f));
  }

  MatchDriver driver{FRAME, true};
};
}  // namespace

TEST_F(MatchFlowTest, LastMoveRunsOutIntoTheLoseDialogAfterOnePointThreeSeconds) {
  playLevel(1);
  GameLevel* gl = GameLevel::getInstance();
  Player* player = Singleton<Player>::getInstance();
  const int gas = player->getEnergy();
  gl->setRemaining(1.0f);

  auto chain = driver.findChain(3);
  ASSERT_EQ(chain.size(), 3u);
  driver.drag(chain);
  EXPECT_EQ(gl->getRemaining(), 0.0f);

  // The grace period counts only once nothing is clearing, falling or changing.
  float idle = 0.0f;
  while (!gl->hasLost() && idle < 3.0f) {
    driver.step();
    idle = gl->isBusy() ? 0.0f : idle + FRAME;
  }
  ASSERT_TRUE(gl->hasLost());
  EXPECT_NEAR(idle, 1.3f, 2.5f * FRAME);
  EXPECT_LT(gl->getTarget()->getProgress(), 1.0f);
  EXPECT_EQ(player->getEnergy(), gas - 1) << "a lost level costs one gas";
  EXPECT_GT(Singleton<ToastUtil>::getInstance()->getToastContainer()->getChildrenCount(), 0u);
  advance(0.5f);
  EXPECT_NE(dynamic_cast<LoseDialog*>(topDialog()), nullptr);
  EXPECT_FALSE(gl->hasWon());
}

TEST_F(MatchFlowTest, GoalMetWithFifteenMovesLeftAwardsTenBonusesThenWins) {
  playLevel(0);
  GameLevel* gl = GameLevel::getInstance();
  LevelTarget* target = gl->getTarget();
  ASSERT_TRUE(target->isPlayOn());
  gl->setRemaining(15.0f);
  // Scores beyond the third star: the HUD starts the award mode on its next frame.
  gl->addScore(target->star3 + 1);
  driver.step();
  ASSERT_TRUE(gl->isOver());
  EXPECT_FALSE(gl->hasWon());
  EXPECT_EQ(gl->getRemaining(), 10.0f) << "ten moves become bonuses, five are only taken away";

  const int before = gl->getScore();
  for (int i = 0; i < 60 * 20 && !gl->hasWon(); ++i) driver.step();
  ASSERT_TRUE(gl->hasWon());
  EXPECT_FALSE(gl->hasLost());
  EXPECT_EQ(gl->getStarAmount(), 3);
  advance(1.0f);
  EXPECT_GE(gl->getScore() - before, 10 * GameLevel::getBonusScore()) << "every award cell scores 800";
  auto* win = dynamic_cast<WinDialog*>(topDialog());
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(win->getStarCount(), 3);
  const std::vector<int>& stars = Singleton<Player>::getInstance()->getLevelStars();
  ASSERT_EQ(stars.size(), 1u);
  EXPECT_EQ(stars[0], 3) << "the first level is passed with three stars";
}
