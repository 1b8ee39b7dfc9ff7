// The game manager's own work around the launch: the picture set chosen from
// the frame width, the frame-rate estimate, the dialog layer following the
// tilt, and the back key on the map, in a match and over dialogs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/BuildSettings.h"
#include "bridge/Exports.h"
#include "bridge/JavaBridgeDesktop.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "engine/app/Director.h"
#include "engine/input/Event.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/LevelManager.h"
#include "match/Tutorial.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "menus/TransitionMenu.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/SignInSheet.h"
#include "ui/WarningDialog.h"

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

TEST_F(GameManagerTest, PhoneScreensFillAndCropWhileOtherWindowsShowTheWholeDesign) {
  Director* director = Director::getInstance();
  director->setFrameSize(900, 700);
  GameManager::launch();
  struct Case {
    float width, height;
    bool whole;  // the whole design area shows, between bars
  } cases[] = {{900, 700, true},   {450, 1100, true},  {614, 1024, false},
               {768, 1024, false}, {900, 2100, false}, {1080, 2400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)));
    director->setFrameSize(c.width, c.height);
    const engine::Rect visible = director->getVisibleRect();
    const engine::Rect viewport = director->getViewport();
    EXPECT_EQ(visible.equals(engine::Rect(0, 0, 1228, 2048)), c.whole || c.width * 2048 == c.height * 1228);
    EXPECT_EQ(viewport.size.width < c.width || viewport.size.height < c.height, c.whole);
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

namespace {
void pressBack() { Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr); }
Dialog* dialog(DialogManager::DialogID id) { return Singleton<DialogManager>::getInstance()->getDialog(id); }
bool onScreen(DialogManager::DialogID id) { return dialog(id) && dialog(id)->getParent(); }
}  // namespace

TEST_F(GameManagerTest, TheBackKeyOverADialogDoesWhatATapOutsideWouldDo) {
  toTheMap();
  auto* dialogs = Singleton<DialogManager>::getInstance();
  struct Case {
    const char* name;
    DialogManager::DialogID id;
    bool closes;
  } cases[] = {
      {"settings", DialogManager::SETTINGS_DIALOG, true},
      {"guest warning", DialogManager::GUEST_WARNING_DIALOG, true},
      {"quit notice (waits for its answer)", DialogManager::QUIT_WARNING_DIALOG, false},
      {"update notice (waits for its answer)", DialogManager::UPDATE_WARNING_DIALOG, false},
      {"win (modal)", DialogManager::WIN_DIALOG, false},
      {"lose (modal)", DialogManager::LOSE_DIALOG, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(dialog(c.id), nullptr);
    dialogs->show(c.id, engine::Vec2(0, 0), nullptr);
    advance(0.5f);
    pressBack();
    advance(0.5f);
    EXPECT_EQ(dialogs->getShownCount(), c.closes ? 0u : 1u) << "nothing is stacked over it";
    EXPECT_EQ(onScreen(c.id), !c.closes);
    EXPECT_FALSE(c.id != DialogManager::QUIT_WARNING_DIALOG && onScreen(DialogManager::QUIT_WARNING_DIALOG));
    dialogs->closeAll();
    advance(0.5f);
  }

  // The desktop's sign-in sheet lies over everything: back cancels it.
  int answers = 0;
  bool cancelled = false;
  SignInSheet::show(SocialSdk::FACEBOOK, {}, [&](std::optional<SocialSdkDesktop::SignIn> got) {
    ++answers;
    cancelled = !got;
  });
  ASSERT_NE(SignInSheet::current(), nullptr);
  pressBack();
  advance(0.5f);
  EXPECT_EQ(SignInSheet::current(), nullptr);
  EXPECT_EQ(answers, 1);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(dialogs->getShownCount(), 0u);

  // Two dialogs: back closes the top one only, as a tap outside would.
  dialogs->show(DialogManager::SETTINGS_DIALOG, engine::Vec2(0, 0), nullptr);
  dialogs->show(DialogManager::GUEST_WARNING_DIALOG, engine::Vec2(0, 0), nullptr);
  advance(0.5f);
  pressBack();
  advance(0.5f);
  EXPECT_FALSE(onScreen(DialogManager::GUEST_WARNING_DIALOG));
  EXPECT_TRUE(onScreen(DialogManager::SETTINGS_DIALOG));
  pressBack();
  advance(0.5f);
  EXPECT_EQ(dialogs->getShownCount(), 0u);
  pressBack();  // nothing left: the map's own answer
  advance(0.5f);
  EXPECT_TRUE(onScreen(DialogManager::QUIT_WARNING_DIALOG));

  // In a match: back pauses, back again closes the pause dialog and play resumes.
  dialogs->closeAll();
  Singleton<Tutorial>::getInstance()->finish();
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(0);
  menu()->switchToState("gaming", false);
  advance(2.0f);
  ASSERT_TRUE(gm()->isInMatch());
  if (onScreen(DialogManager::LEVEL_TARGET_DESC_DIALOG)) {
    pressBack();  // the goal description closes as a tap outside closes it
    advance(0.5f);
    EXPECT_FALSE(onScreen(DialogManager::LEVEL_TARGET_DESC_DIALOG));
  }
  EXPECT_FALSE(GameLevel::getInstance()->isPaused());
  pressBack();
  advance(0.5f);
  EXPECT_TRUE(onScreen(DialogManager::PAUSE_DIALOG));
  EXPECT_TRUE(GameLevel::getInstance()->isPaused());
  pressBack();
  advance(0.5f);
  EXPECT_FALSE(onScreen(DialogManager::PAUSE_DIALOG));
  EXPECT_FALSE(GameLevel::getInstance()->isPaused());
}

TEST_F(GameManagerTest, OnceAMatchIsDecidedTheBackKeyNeitherPausesNorWarnsAndGasIsTakenOnce) {
  toTheMap();
  Player* player = Singleton<Player>::getInstance();
  GameLevel* level = GameLevel::getInstance();
  // A menu switch asked for while the curtain of the last one is still up is
  // dropped, and an advertisement before leaving a match (drawn at random)
  // holds that curtain back, so each start waits for it to be down.
  auto curtainDown = [&]() {
    TransitionMenu* curtain = Singleton<MenuManager>::getInstance()->getTransition();
    for (int i = 0; i < 200 && curtain && curtain->isPlaying(); ++i) advance(0.05f);
  };
  auto startLevel = [&]() {
    curtainDown();
    if (state() != "map") {
      menu()->switchToState("map", false);
      advance(2.0f);
      curtainDown();
    }
    Singleton<Tutorial>::getInstance()->finish();
    Singleton<LevelManager>::getInstance()->setLevelIdToLoad(0);
    menu()->switchToState("gaming", false);
    advance(2.0f);
    Singleton<DialogManager>::getInstance()->closeAll();  // the goal description
    advance(0.5f);
    ASSERT_TRUE(gm()->isInMatch());
    ASSERT_FALSE(level->isOver());
  };
  auto pressBackTwiceThenTryPause = [&]() {
    pressBack();
    advance(0.3f);
    pressBack();
    advance(0.3f);
    HUD::getInstance()->_onPauseBtnTaped(engine::Vec2(0, 0));  // the pause button's own path
    advance(0.5f);
  };

  // Lost: the loss takes its one gas point, and nothing after it takes another.
  startLevel();
  const int gas = player->getEnergy();
  ASSERT_GE(gas, 2);
  level->setRemaining(0);
  advance(2.5f);
  ASSERT_TRUE(level->hasLost());
  ASSERT_TRUE(onScreen(DialogManager::LOSE_DIALOG));
  EXPECT_EQ(player->getEnergy(), gas - 1);
  pressBackTwiceThenTryPause();
  EXPECT_FALSE(onScreen(DialogManager::PAUSE_DIALOG));
  EXPECT_FALSE(onScreen(DialogManager::LOSE_GAS_WARNING_DIALOG));
  EXPECT_EQ(topDialog(), dialog(DialogManager::LOSE_DIALOG));
  EXPECT_EQ(player->getEnergy(), gas - 1);

  // Won: no pause, no warning, no gas.
  startLevel();
  const int gasBeforeWin = player->getEnergy();
  level->startAwardMode();
  for (int i = 0; i < 600 && !level->hasWon(); ++i) advance(0.05f);
  ASSERT_TRUE(level->hasWon());
  advance(0.5f);
  pressBackTwiceThenTryPause();
  EXPECT_FALSE(onScreen(DialogManager::PAUSE_DIALOG));
  EXPECT_FALSE(onScreen(DialogManager::LOSE_GAS_WARNING_DIALOG));
  EXPECT_EQ(topDialog(), dialog(DialogManager::WIN_DIALOG));
  EXPECT_EQ(player->getEnergy(), gasBeforeWin);

  // Paused while still playing, then decided under the pause dialog (the
  // award mode starts once the board settles): "Quit" leaves without the
  // warning and without taking gas.
  startLevel();
  const int gasBeforeQuit = player->getEnergy();
  pressBack();
  advance(0.5f);
  auto* pause = dynamic_cast<PauseDialog*>(topDialog());
  ASSERT_NE(pause, nullptr);
  level->startAwardMode();
  ASSERT_TRUE(level->isOver());
  tapAt(LayoutUtil::worldPosition(pause->getQuitButton()->getSprite()));
  advance(0.5f);
  EXPECT_FALSE(onScreen(DialogManager::LOSE_GAS_WARNING_DIALOG));
  advance(2.0f);
  EXPECT_EQ(state(), "map");
  EXPECT_EQ(player->getEnergy(), gasBeforeQuit);

  // Still playing: "Quit" warns, and confirming takes exactly one point.
  startLevel();
  const int gasBeforeWarnedQuit = player->getEnergy();
  pressBack();
  advance(0.5f);
  pause = dynamic_cast<PauseDialog*>(topDialog());
  ASSERT_NE(pause, nullptr);
  tapAt(LayoutUtil::worldPosition(pause->getQuitButton()->getSprite()));
  advance(0.5f);
  auto* warning = dynamic_cast<WarningDialog*>(topDialog());
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(onScreen(DialogManager::LOSE_GAS_WARNING_DIALOG));
  tapAt(LayoutUtil::worldPosition(warning->getYesButton()->getSprite()));
  advance(2.0f);
  EXPECT_EQ(state(), "map");
  EXPECT_EQ(player->getEnergy(), gasBeforeWarnedQuit - 1);
}

// Every button of the map and of the settings opens what it names, and a tap
// on the current level without gas opens the gas dialog: none is a dead end.
TEST_F(GameManagerTest, EveryMapAndSettingsButtonOpensWhatItNames) {
  // An interstitial drawn at random (one in ten) would come before the ads
  // offer; this case is about where each button leads, so none is drawn.
  setenv("GUMMYRACE_AD_INTERSTITIAL_RATE", "0", 1);
  toTheMap();
  auto* dialogs = Singleton<DialogManager>::getInstance();
  auto* map = dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP));
  ASSERT_NE(map, nullptr);
  auto press = [&](ShrinkButton* button) {
    tapAt(LayoutUtil::worldPosition(button->getSprite()));
    advance(0.6f);
  };
  auto settle = [&]() {
    dialogs->closeAll();
    advance(0.6f);
  };
  struct Case {
    const char* name;
    std::function<void()> act;
    DialogManager::DialogID opens;
  };
  auto* settings = dynamic_cast<SettingsDialog*>(dialogs->getDialog(DialogManager::SETTINGS_DIALOG));
  ASSERT_NE(settings, nullptr);
  auto inSettings = [&](ShrinkButton* button) {
    return [&, button]() {
      press(map->getSettingsButton());
      ASSERT_EQ(topDialog(), settings);
      press(button);
    };
  };
  const Case cases[] = {
      {"map: tasks", [&] { press(map->getTaskButton()); }, DialogManager::TASK_DIALOG},
      {"map: shop", [&] { press(map->getShopButton()); }, DialogManager::SHOP_DIALOG},
      {"map: bag", [&] { press(map->getBagButton()); }, DialogManager::BAG_DIALOG},
      {"map: settings", [&] { press(map->getSettingsButton()); }, DialogManager::SETTINGS_DIALOG},
      {"map: diamonds", [&] { press(map->getGoldSlot()); }, DialogManager::SHOP_DIALOG},
      {"map: gas", [&] { press(map->getEnergySlot()); }, DialogManager::RECOVER_GAS_DIALOG},
      {"settings: ads", inSettings(settings->getAdsButton()), DialogManager::ADS_DIALOG},
      {"settings: sponsor", inSettings(settings->getSponsorButton()), DialogManager::SPONSOR_DIALOG},
      {"settings: account", inSettings(settings->getAccountButton()), DialogManager::ACCOUNT_DIALOG},
      {"the current level without gas",
       [&] {
         Singleton<Player>::getInstance()->setEnergy(0, false);
         map->_onLevelTapped(Singleton<Player>::getInstance()->getLatestLevelId(), engine::Vec2(300, 800));
         advance(0.6f);
       },
       DialogManager::RECOVER_GAS_DIALOG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settle();
    ASSERT_NE(dialogs->getDialog(c.opens), nullptr) << "the game has no dialog for this button";
    c.act();
    EXPECT_EQ(topDialog(), dialogs->getDialog(c.opens));
    EXPECT_EQ(state(), "map");
  }
  settle();

  // The switches and the share button change what they name.
  press(map->getSettingsButton());
  const bool music = Singleton<Audio>::getInstance()->isBGMEnabled();
  press(settings->getMusicButton());
  EXPECT_NE(Singleton<Audio>::getInstance()->isBGMEnabled(), music);
  const int shares = Singleton<Player>::getInstance()->getGrossValue("shareCount");
  press(settings->getShareButton());
  EXPECT_EQ(Singleton<Player>::getInstance()->getGrossValue("shareCount"), shares + 1);
}
