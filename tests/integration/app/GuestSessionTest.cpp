// A whole guest session on the headless game, through real touches: the login
// screen, the guest warning, the map, level 1 with the three guided chains,
// played on to the win, and back to the map with the stars shown.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/AdSdkDesktop.h"
#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "match/GameLevel.h"
#include "match/MatchDriver.h"
#include "match/Tutorial.h"
#include "menus/LoginMenu.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/LevelEntryButton.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
class GuestSessionTest : public testutil::OfflineGameTest {
 protected:
  void tap(SpriteObject* button) { tapAt(LayoutUtil::worldPosition(button->getSprite())); }
  void drawChain(const std::vector<Vec2>& cells) {
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    auto* level = GameLevel::getInstance();
    d->injectTouchBegan(0, level->gridToStage(cells.front().x, cells.front().y));
    for (const Vec2& c : cells) {
      advance(0.05f);
      d->injectTouchMoved(0, level->gridToStage(c.x, c.y));
    }
    d->injectTouchEnded(0, level->gridToStage(cells.back().x, cells.back().y));
  }
};
}  // namespace

TEST_F(GuestSessionTest, FromTheLoginScreenThroughLevelOneAndBackToTheMap) {
  GameManager::launch();
  for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
  ASSERT_EQ(state(), "login");
  advance(1.5f);  // the login panels slide in

  auto* login = dynamic_cast<LoginMenu*>(Singleton<MenuManager>::getInstance()->getCurrent());
  ASSERT_NE(login, nullptr);
  tap(login->getGuestButton());
  advance(0.5f);
  auto* warning = dynamic_cast<GuestWarningDialog*>(topDialog());
  ASSERT_NE(warning, nullptr) << "the guest button asks first";
  tap(warning->getYesButton());
  advance(2.0f);
  ASSERT_EQ(state(), "map");
  auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getCurrent());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Singleton<Player>::getInstance()->getGold(), 60);
  EXPECT_TRUE(Singleton<Tutorial>::getInstance()->isActive());

  advance(3.0f);  // the globe rolls to level 1
  LevelEntryButton* first = map->getLevelButtons()[0].get();
  EXPECT_EQ(first->getStatus(), LevelEntryButton::STATUS_CURRENT);
  tap(first);
  advance(2.0f);
  ASSERT_EQ(state(), "gaming");
  ASSERT_NE(dynamic_cast<LevelTargetDescDialog*>(topDialog()), nullptr);
  tapAt(Vec2(40, 40));  // outside the panel
  advance(1.0f);
  ASSERT_EQ(topDialog(), nullptr);

  auto* tutorial = Singleton<Tutorial>::getInstance();
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(tutorial->getStep(), step);
    drawChain(Tutorial::step(step).cells);
    advance(3.0f);
  }
  EXPECT_FALSE(tutorial->isActive());

  // Play on with the level bot's choice of chains until the level ends.
  MatchDriver driver(1.0f / 60, true);
  for (int move = 0; move < 60 && !topDialog(); ++move) {
    if (!driver.waitForTouch(20.0f)) break;
    if (topDialog()) break;
    auto chain = driver.findChain();
    if (chain.size() < 3) break;
    driver.drag(chain);
    driver.settle(20.0f);
  }
  advance(3.0f);
  auto* win = dynamic_cast<WinDialog*>(topDialog());
  ASSERT_NE(win, nullptr) << "level 1 should be won";
  const int stars = win->getStarCount();
  EXPECT_GE(stars, 1);
  advance(4.0f);  // the stars fly in
  tap(win->getHomeButton());
  // The advertisement that may come first (drawn at random) closes by itself.
  advance(AdSdkDesktop::INTERSTITIAL_SECONDS + 2.0f);
  ASSERT_EQ(state(), "map");
  EXPECT_EQ(first->getStatus(), LevelEntryButton::STATUS_PASSED);
  EXPECT_EQ(first->getStars(), stars);
  EXPECT_EQ(map->getLevelButtons()[1]->getStatus(), LevelEntryButton::STATUS_CURRENT);
}
