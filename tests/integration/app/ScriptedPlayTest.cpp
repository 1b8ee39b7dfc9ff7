// The scripted runs' "autoplay": it draws chains through ordinary touches only
// while a match takes them, plays a level to its end, and leaves the map and
// the dialogs alone.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "app/ScriptedPlay.h"
#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/LastLevelDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/ShopDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "integration/app/OfflineGameTest.h"
#include "match/GameLevel.h"
#include "match/LevelManager.h"
#include "match/Tutorial.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "ui/DialogManager.h"

using engine::Director;

namespace {
// Launches the whole game offline and steers it with ScriptedPlay's text commands, then reads the
// outcome from the menu state, the level, the player and the top dialog. Each test first runs the
// launch to its end, logs a guest in and waits for the map, because the commands depend on the
// state the game is in. ScriptedPlay, the player and the managers are singletons, so a switch such
// as autoplay stays on until a command turns it off.
class ScriptedPlayTest : public testutil::OfflineGameTest {
 protected:
  ScriptedPlay* autoplay() { return Singleton<ScriptedPlay>::getInstance(); }
};
}  // namespace

TEST_F(ScriptedPlayTest, PlaysALevelToItsEndAndLeavesTheMapAndDialogsAlone) {
  GameManager::launch();
  // At 60 frames a second, advance(0.02f) runs two frames, so the launch gets at most 1200 frames
  // and the loop stops as soon as the game has started.
  for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
  advance(1.0f);
  Singleton<Player>::getInstance()->loginWithGuest();
  advance(1.5f);
  ASSERT_EQ(menu()->getCurrentStateName(), "map");
  // The level loaded below is the first one, which the tutorial guides, so the tutorial is ended
  // beforehand.
  Singleton<Tutorial>::getInstance()->finish();

  EXPECT_FALSE(autoplay()->command("autoplay maybe"));
  ASSERT_TRUE(autoplay()->command("autoplay on"));
  advance(3.0f);
  EXPECT_EQ(menu()->getCurrentStateName(), "map") << "no match: nothing is touched";

  // The id is set before the state change because switchToState is given only the state's name.
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(0);
  menu()->switchToState("gaming", false);
  advance(3.0f);
  ASSERT_NE(topDialog(), nullptr) << "the level's target description";
  EXPECT_EQ(GameLevel::getInstance()->getMovesMade(), 0) << "a dialog on screen holds the play";
  Singleton<DialogManager>::getInstance()->closeAll();

  // The loop looks for a dialog before its first advance, so closeAll must already have cleared
  // the current one; otherwise the goal dialog would be taken for the level's end.
  for (int second = 0; second < 90 && !topDialog(); ++second) advance(1.0f);
  const bool won = dynamic_cast<WinDialog*>(topDialog()) != nullptr;
  const bool lost = dynamic_cast<LoseDialog*>(topDialog()) != nullptr;
  EXPECT_TRUE(won || lost) << "the level ends in a win or a loss";
  EXPECT_GT(GameLevel::getInstance()->getMovesMade(), 0);

  // The next test would meet the same ScriptedPlay object, so autoplay is not left on.
  ASSERT_TRUE(autoplay()->command("autoplay off"));
  EXPECT_FALSE(autoplay()->isOn());
}

// "level N" opens any level from the map; autoplay then plays it even for a
// player whose tutorial has not run (it guides the first level only).
TEST_F(ScriptedPlayTest, OpensALevelByNumberAndPlaysItWithTheTutorialPending) {
  GameManager::launch();
  for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
  advance(1.0f);
  Singleton<Player>::getInstance()->loginWithGuest();
  advance(1.5f);
  ASSERT_EQ(menu()->getCurrentStateName(), "map");
  // The point of this test: were the tutorial already done, the play further down would prove
  // nothing about a pending one.
  ASSERT_TRUE(Singleton<Tutorial>::getInstance()->isActive());

  // The amount includes the closing placeholder. With an amount of 10 there are 9 levels: 10 opens
  // the placeholder's dialog and 11 is refused.
  const int levels = static_cast<int>(Singleton<LevelManager>::getInstance()->getLevelAmount()) - 1;
  for (const std::string& bad : std::vector<std::string>{"0", "-1", "x", "5x", std::to_string(levels + 2)})
    EXPECT_FALSE(autoplay()->command("level " + bad)) << bad;
  EXPECT_EQ(menu()->getCurrentStateName(), "map");
  // The number after the last level is the map's closing placeholder.
  ASSERT_TRUE(autoplay()->command("level " + std::to_string(levels + 1)));
  EXPECT_NE(dynamic_cast<LastLevelDialog*>(topDialog()), nullptr);
  EXPECT_EQ(menu()->getCurrentStateName(), "map");
  Singleton<DialogManager>::getInstance()->closeAll();
  advance(0.5f);

  ASSERT_TRUE(autoplay()->command("level 5"));
  advance(3.0f);
  EXPECT_EQ(menu()->getCurrentStateName(), "gaming");
  // Commands count levels from 1 and the index counts from 0, so "level 5" is index 4.
  EXPECT_EQ(GameLevel::getInstance()->getLevelIndex(), 4);
  EXPECT_FALSE(autoplay()->command("level 6")) << "only from the map";
  // The level's goal dialog would hold autoplay back.
  Singleton<DialogManager>::getInstance()->closeAll();
  ASSERT_TRUE(autoplay()->command("autoplay on"));
  // Asks once a second, for ten seconds at most, and goes on at the first move, which leaves the
  // level undecided for the "moves" commands.
  for (int second = 0; second < 10 && GameLevel::getInstance()->getMovesMade() == 0; ++second) advance(1.0f);
  EXPECT_GT(GameLevel::getInstance()->getMovesMade(), 0);
  // Off before the moves are set, so that no drawn chain can change the number checked below.
  autoplay()->command("autoplay off");

  // "moves N" leaves N moves; at none the level is lost once the board settles.
  for (const std::string& bad : std::vector<std::string>{"", "-1", "x", "3x", "1000"})
    EXPECT_FALSE(autoplay()->command("moves " + bad)) << bad;
  ASSERT_TRUE(autoplay()->command("moves 7"));
  EXPECT_EQ(GameLevel::getInstance()->getRemaining(), 7.0f);
  ASSERT_TRUE(autoplay()->command("moves 0"));
  // The loss is not expected within the command itself, so up to 100 short advances give the board
  // time to settle.
  for (int i = 0; i < 100 && !GameLevel::getInstance()->hasLost(); ++i) advance(0.1f);
  EXPECT_TRUE(GameLevel::getInstance()->hasLost());
  EXPECT_FALSE(autoplay()->command("moves 3")) << "not once the level is decided";
}

// The purchase commands do what their buttons do; words they do not take are
// refused with nothing bought.
TEST_F(ScriptedPlayTest, BuysPacksAndPropsOpensTheShopAndUsesAPropInAMatch) {
  ::setenv("GUMMYRACE_BILLING_SANDBOX", "paid", 1);
  GameManager::launch();
  for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
  advance(1.0f);
  Singleton<Player>::getInstance()->loginWithGuest();
  advance(1.5f);
  ASSERT_EQ(menu()->getCurrentStateName(), "map");
  Player* player = Singleton<Player>::getInstance();
  // Every later sum starts from these 60 diamonds: 60 + 550 = 610 after the pack, then 610 - 60 =
  // 550 after three shuffles at 20.
  ASSERT_EQ(player->getGold(), 60);

  // Packs are numbered 1 to 6 and take no quantity; props take one positive quantity at most. "use
  // hammer" is refused because no match is running.
  for (const char* bad : {"buy", "buy 0", "buy 7", "buy 3 2", "buy hammer 0", "buy hammer two", "buy hammer 1 1",
                          "buy rocket", "shop bag", "use hammer"})
    EXPECT_FALSE(autoplay()->command(bad)) << bad;
  advance(1.0f);
  EXPECT_EQ(player->getGold(), 60);
  EXPECT_EQ(topDialog(), nullptr);

  ASSERT_TRUE(autoplay()->command("buy 3"));  // 550 diamonds, paid in the sandbox
  // The sandbox answers later, so the gold is polled until it changes.
  for (int i = 0; i < 100 && player->getGold() == 60; ++i) advance(0.05f);
  EXPECT_EQ(player->getGold(), 610);
  advance(1.0f);  // the spinner goes

  ASSERT_TRUE(autoplay()->command("shop diamond"));
  advance(0.5f);
  auto* shop = dynamic_cast<ShopDialog*>(topDialog());
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_DIAMOND);
  EXPECT_FALSE(autoplay()->command("shop")) << "one dialog at a time";

  // Unlike "shop", this is accepted while the shop is open. Opening the purchase dialog, setting
  // the quantity and confirming all happen within the command, as the checks run without an
  // advance.
  ASSERT_TRUE(autoplay()->command("buy shuffle 3"));
  auto* purchase = dynamic_cast<PropPurchaseDialog*>(topDialog());
  ASSERT_NE(purchase, nullptr);
  EXPECT_EQ(player->getPropNum("shuffle"), 3);
  EXPECT_EQ(player->getGold(), 610 - 3 * 20);
  EXPECT_FALSE(autoplay()->command("buy shuffle")) << "still celebrating the last one";
  Singleton<DialogManager>::getInstance()->closeAll();
  // Leaves time for the celebration and the closing before the map takes the next command.
  advance(3.0f);

  ASSERT_TRUE(autoplay()->command("level 2"));
  advance(4.0f);
  Singleton<DialogManager>::getInstance()->closeAll();  // the level's goal
  advance(2.0f);
  // The same command was refused on the map for a hammer; in a match it spends one shuffle at
  // once, 3 to 2.
  ASSERT_TRUE(autoplay()->command("use shuffle"));
  EXPECT_EQ(player->getPropNum("shuffle"), 2);
  EXPECT_FALSE(autoplay()->command("use pass_level")) << "no button for it in a match";
  ::unsetenv("GUMMYRACE_BILLING_SANDBOX");
}
