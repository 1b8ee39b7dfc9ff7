// The dialogs around a match: what the win, lose and pause buttons do to the
// player, the level and the menu state machine, the win dialog's stars, the
// lose dialog's faces, and the settings switches as the overlays show them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app/GameManager.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/LoseGasWarningDialog.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "integration/match/MatchFixture.h"
#include "items/PropsManager.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/HudPropButton.h"
#include "match/LevelManager.h"
#include "match/MatchSupport.h"
#include "player/Player.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
class NullState : public FSM::State {
 public:
  void onStart(const std::string&) override {}
  void onOver() override {}
};

class MatchFlowDialogsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    auto* machines = Singleton<FSMManager>::getInstance();
    _menu = machines->getFSM("menu");
    if (!_menu) {
      _menu = new FSM();
      for (const char* s : {"login", "map", "gaming"}) _menu->addState(s, new NullState());
      machines->addFSM("menu", _menu);
    }
    _menu->init("gaming");
    _menu->start();
    _menu->switchToState("gaming", true);
    Singleton<Player>::getInstance()->init();
    auto* gm = Singleton<GameManager>::getInstance();
    Singleton<DialogManager>::getInstance()->init(gm->getDialogLayer(), gm->getDialogBackdrop());
    // Without the goal description, which would come up over the dialogs
    // under test once the board settles: the match goes on at once.
    Singleton<DialogManager>::getInstance()->unregisterDialog(DialogManager::LEVEL_TARGET_DESC_DIALOG);

    // The catalogue stands at its first level; a restart loads that level
    // again and "next" the one after, which the watch counts instead of
    // starting them (the test plays its own level).
    LevelManager* levels = Singleton<LevelManager>::getInstance();
    levels->prepareLocal(true);
    levels->init();
    LevelManager::Hooks watch;
    watch.startMatch = [this](Level*, unsigned index) {
      if (static_cast<int>(index) == _loaded)
        ++_restarts;
      else
        ++_nextLevels;
      _loaded = static_cast<int>(index);
    };
    watch.finishMatch = [] {};
    watch.switchToGaming = [] {};
    watch.coverScreen = [](std::function<void()> whileCovered) { whileCovered(); };
    levels->setHooks(watch);
    levels->loadLevel(0);
    _restarts = 0;
    GameLevel::getInstance()->init();
  }
  void TearDown() override {
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.3f);
    GameLevel::getInstance()->finish();
    Singleton<LevelManager>::getInstance()->setHooks(LevelManager::Hooks());
    // The reports sent on the way end before the test does: no request thread
    // may still be running when the process exits.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (engine::HttpClient::getInstance()->pendingCount() > 0 && std::chrono::steady_clock::now() < end) {
      advance(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    AppFixture::TearDown();
  }

  // A level whose stars lie at 1000, 2000 and 3000 points, played to `score`.
  void playTo(int score) {
    _level = std::make_unique<Level>();
    _level->initWithString(levelString(layoutFromRows(stripedRows()), 4, 100000, 0, 1000, 2000, 3000, 20));
    GameLevel::getInstance()->start(_level.get(), 0);
    GameLevel::getInstance()->addScore(score);
  }
  template <class T>
  T* show(DialogManager::DialogID id) {
    return dynamic_cast<T*>(Singleton<DialogManager>::getInstance()->show(id, Vec2(0, 0), nullptr));
  }
  void press(ShrinkButton* button) {
    tap(LayoutUtil::worldPosition(button->getSprite()));
    advance(0.3f);
  }
  Dialog* top() { return Singleton<DialogManager>::getInstance()->getCurrent(); }
  std::string state() { return _menu->getCurrentStateName(); }

  FSM* _menu = nullptr;
  std::unique_ptr<Level> _level;
  int _restarts = 0;
  int _nextLevels = 0;
  int _loaded = -1;
};
}  // namespace

TEST_F(MatchFlowDialogsTest, WinStarsAppearOneByOneFromOneAndAHalfSecondsAfterThePopIn) {
  struct Case {
    int score;
    int stars;
  };
  for (Case c : {Case{500, 0}, Case{3500, 3}}) {
    SCOPED_TRACE(c.stars);
    playTo(c.score);
    auto* win = show<WinDialog>(DialogManager::WIN_DIALOG);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->getStarCount(), c.stars);
    advance(0.2f);  // the drop-in is over
    // Star i is fully there 0.25 s after 1.5 + 0.6 i seconds, and not before its turn.
    for (int i = 0; i < 3; ++i) {
      advance(i == 0 ? 1.5f - 0.05f : 0.6f - 0.3f);
      EXPECT_EQ(win->getStar(i)->getOpacity(), 0) << "star " << i << " too early";
      advance(0.3f);
      EXPECT_EQ(win->getStar(i)->getOpacity(), i < c.stars ? 255 : 0) << "star " << i;
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(win->getStarBase(i)->getOpacity(), 255) << "base " << i;
    EXPECT_NEAR(win->getHolder(0)->getRotation(), -15.0f, 0.01f);
    EXPECT_NEAR(win->getHolder(2)->getRotation(), 15.0f, 0.01f);
    tap(Vec2(30, 30));  // outside the panel: the win dialog stays
    advance(0.3f);
    EXPECT_EQ(top(), win);
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.3f);
    GameLevel::getInstance()->finish();
  }
}

TEST_F(MatchFlowDialogsTest, WinAndLoseButtonsLeaveTheMatchTheirWay) {
  struct Case {
    const char* name;
    DialogManager::DialogID dialog;
    int gas;  // the player's gas when the button is pressed
    std::function<ShrinkButton*(Dialog*)> button;
    const char* state;  // of the menu machine afterwards
    int restarts, nextLevels;
  };
  const Case cases[] = {
      {"win home", DialogManager::WIN_DIALOG, 5, [](Dialog* d) { return static_cast<WinDialog*>(d)->getHomeButton(); },
       "map", 0, 0},
      {"win replay", DialogManager::WIN_DIALOG, 5,
       [](Dialog* d) { return static_cast<WinDialog*>(d)->getReplayButton(); }, "gaming", 1, 0},
      {"win next", DialogManager::WIN_DIALOG, 5, [](Dialog* d) { return static_cast<WinDialog*>(d)->getNextButton(); },
       "gaming", 0, 1},
      {"lose home", DialogManager::LOSE_DIALOG, 5,
       [](Dialog* d) { return static_cast<LoseDialog*>(d)->getHomeButton(); }, "map", 0, 0},
      {"lose replay", DialogManager::LOSE_DIALOG, 5,
       [](Dialog* d) { return static_cast<LoseDialog*>(d)->getReplayButton(); }, "gaming", 1, 0},
      {"lose replay without gas", DialogManager::LOSE_DIALOG, 0,
       [](Dialog* d) { return static_cast<LoseDialog*>(d)->getReplayButton(); }, "map", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _menu->switchToState("gaming", true);
    _restarts = _nextLevels = 0;
    Singleton<Player>::getInstance()->setEnergy(c.gas, false);
    playTo(2500);
    Dialog* dialog = Singleton<DialogManager>::getInstance()->show(c.dialog, Vec2(0, 0), nullptr);
    ASSERT_NE(dialog, nullptr);
    advance(2.5f);  // the lose dialog's title and buttons come in last
    tap(Vec2(30, 30));
    advance(0.3f);
    EXPECT_EQ(top(), dialog) << "a tap outside leaves it up";
    press(c.button(dialog));
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(_restarts, c.restarts);
    EXPECT_EQ(_nextLevels, c.nextLevels);
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.3f);
    GameLevel::getInstance()->finish();
  }
}

TEST_F(MatchFlowDialogsTest, LeavingFromThePauseCostsOneGasPointOnlyWhenConfirmed) {
  struct Case {
    const char* name;
    bool restart;
    bool confirm;
    int gasBefore, gasAfter;
    const char* state;
    int restarts;
  };
  const Case cases[] = {
      {"quit", false, true, 3, 2, "map", 0},
      {"restart", true, true, 3, 2, "gaming", 1},
      {"quit declined", false, false, 3, 3, "gaming", 0},
      {"restart without gas", true, true, 0, 0, "gaming", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _menu->switchToState("gaming", true);
    _restarts = 0;
    Singleton<Player>::getInstance()->setEnergy(c.gasBefore, false);
    playTo(0);
    auto* pause = show<PauseDialog>(DialogManager::PAUSE_DIALOG);
    ASSERT_NE(pause, nullptr);
    advance(0.3f);
    EXPECT_TRUE(GameLevel::getInstance()->isPaused());
    press(c.restart ? pause->getRestartButton() : pause->getQuitButton());
    auto* warning = dynamic_cast<LoseGasWarningDialog*>(top());
    ASSERT_NE(warning, nullptr);
    press(c.confirm ? warning->getYesButton() : warning->getNoButton());
    EXPECT_EQ(Singleton<Player>::getInstance()->getEnergy(), c.gasAfter);
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(_restarts, c.restarts);
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.3f);
    GameLevel::getInstance()->finish();
  }
}

TEST_F(MatchFlowDialogsTest, ATapOutsideThePauseClosesItAndResumesTheMatch) {
  playTo(0);
  show<PauseDialog>(DialogManager::PAUSE_DIALOG);
  advance(0.3f);
  ASSERT_TRUE(GameLevel::getInstance()->isPaused());
  tap(Vec2(30, 30));
  advance(0.3f);
  EXPECT_EQ(top(), nullptr);
  EXPECT_FALSE(GameLevel::getInstance()->isPaused());
}

TEST_F(MatchFlowDialogsTest, TheLoseDialogPicksOnlyItsLanguagesFaces) {
  playTo(0);
  std::set<std::string> seen;
  const auto& english = LoseDialog::emojiFrames(false);
  for (int i = 0; i < 40; ++i) {
    auto* lose = show<LoseDialog>(DialogManager::LOSE_DIALOG);
    ASSERT_NE(lose, nullptr);
    seen.insert(lose->getEmojiFrame());
    Singleton<DialogManager>::getInstance()->closeCurrent();
    advance(0.3f);
  }
  for (const auto& frame : seen) EXPECT_NE(std::find(english.begin(), english.end(), frame), english.end()) << frame;
  EXPECT_GT(seen.size(), 3u) << "the face is picked at random";
}

// The title slides in under the ribbon, waits, then rises into it: the ribbon
// is never seen empty, and the title is there from the first frame.
TEST_F(MatchFlowDialogsTest, TheLoseDialogsRibbonAppearsOnlyWithItsTitle) {
  playTo(0);
  for (int round = 0; round < 2; ++round) {  // the second show starts as fresh as the first
    SCOPED_TRACE(round);
    auto* lose = show<LoseDialog>(DialogManager::LOSE_DIALOG);
    ASSERT_NE(lose, nullptr);
    engine::Sprite* ribbon = lose->getTitlePlate();
    engine::Label* title = lose->getTitleLabel();
    const float plateHeight = ribbon->getContentSize().height;
    bool ribbonSeen = false;
    for (int frame = 0; frame < 180; ++frame) {
      EXPECT_EQ(title->getDisplayedOpacity(), 255) << "frame " << frame;
      if (ribbon->getDisplayedOpacity() > 0 && !ribbonSeen) {
        ribbonSeen = true;
        // Seen first while the title leaves its place below the ribbon for it.
        EXPECT_GT(title->getPositionY(), -0.45f * plateHeight - 1) << "frame " << frame;
        EXPECT_GT(frame, 50) << "not before the title has waited under it";
      }
      advance(1.0f / 60);
    }
    EXPECT_TRUE(ribbonSeen);
    EXPECT_EQ(ribbon->getDisplayedOpacity(), 255);
    EXPECT_NEAR(title->getPositionY(), 0.65f * plateHeight, 1);
    Singleton<DialogManager>::getInstance()->closeCurrent();
    advance(0.5f);
  }
}

TEST_F(MatchFlowDialogsTest, SettingsOverlaysShowTheSwitchesAndTheyAreKept) {
  auto* audio = Singleton<Audio>::getInstance();
  audio->init();
  auto* settings = show<SettingsDialog>(DialogManager::SETTINGS_DIALOG);
  ASSERT_NE(settings, nullptr);
  advance(0.3f);
  EXPECT_FALSE(settings->getMusicOverlay()->isVisible());
  press(settings->getMusicButton());
  press(settings->getSoundButton());
  EXPECT_TRUE(settings->getMusicOverlay()->isVisible());
  EXPECT_TRUE(settings->getSoundOverlay()->isVisible());
  EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("BGM", true));
  EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound", true));
  Singleton<DialogManager>::getInstance()->closeCurrent();
  advance(0.3f);

  // The next run reads the stored switches: the overlay is there at once.
  audio->enableBGM(true, false);
  audio->init();
  settings = show<SettingsDialog>(DialogManager::SETTINGS_DIALOG);
  EXPECT_TRUE(settings->getMusicOverlay()->isVisible());
  EXPECT_FALSE(audio->isBGMEnabled());
  advance(0.3f);
  press(settings->getMusicButton());
  EXPECT_FALSE(settings->getMusicOverlay()->isVisible());
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("BGM", false));
}

// A prop button at 0 holds the match for the purchase offer. In a build
// without that dialog nothing would ever close it, so the match must go on at
// once; a dialog that does open keeps the match held until it closes.
TEST_F(MatchFlowDialogsTest, AMatchHeldForADialogThatCannotOpenGoesOn) {
  // With every dialog of the game, the goal description among them.
  Singleton<DialogManager>::getInstance()->registerDialog(DialogManager::LEVEL_TARGET_DESC_DIALOG,
                                                          new LevelTargetDescDialog());
  playTo(0);
  HUD* hud = HUD::getInstance();
  HUD::PropHooks props;
  props.inMatchProps = [](bool) { return std::vector<HUD::PropEntry>{{"hammer", "", 1}}; };
  props.propCount = [](const std::string&) { return 0; };
  hud->setPropHooks(props);
  hud->init();
  // A build without the purchase dialog.
  Singleton<DialogManager>::getInstance()->unregisterDialog(DialogManager::PROP_PURCHASE_DIALOG);
  ASSERT_EQ(Singleton<DialogManager>::getInstance()->getDialog(DialogManager::PROP_PURCHASE_DIALOG), nullptr);
  hud->pressPropButton(0);
  advance(0.3f);
  EXPECT_FALSE(GameLevel::getInstance()->isPaused());
  EXPECT_EQ(top(), nullptr);

  // Held already (the goal description popping in): the press leaves it held.
  GameLevel::getInstance()->pause();
  hud->pressPropButton(0);
  advance(0.3f);
  EXPECT_TRUE(GameLevel::getInstance()->isPaused());
  GameLevel::getInstance()->resume();

  bool closed = false;
  Singleton<DialogManager>::getInstance()->show(DialogManager::PAUSE_DIALOG, Vec2(0, 0), [&] { closed = true; });
  advance(0.3f);
  EXPECT_FALSE(closed) << "the pause dialog is on screen";
  Singleton<DialogManager>::getInstance()->closeAll();
  advance(0.3f);
  EXPECT_TRUE(closed);
  hud->setPropHooks(HUD::PropHooks());
}

// The HUD's buttons as a player presses them: a prop at none offers that prop
// for sale with the match held, counts follow the player's stock as it
// changes, and the pause dialog opens from the pause button.
TEST_F(MatchFlowDialogsTest, PropButtonsAndThePauseButtonOpenTheirDialogsFromWhereTheyArePressed) {
  auto* props = Singleton<PropsManager>::getInstance();
  props->prepareLocal(true);
  props->init();
  // On screen, as in the game.
  GameLevel::getInstance()->setMatchLayer(Singleton<GameManager>::getInstance()->getMatchLayer());
  playTo(0);
  advance(3.0f);  // the board settles (the goal description, not there, comes and goes)
  HUD* hud = HUD::getInstance();
  size_t hammer = hud->getPropButtons().size();
  for (size_t i = 0; i < hud->getPropButtons().size(); ++i)
    if (hud->getPropButtons()[i]->getPropName() == "hammer") hammer = i;
  ASSERT_LT(hammer, hud->getPropButtons().size());
  HudPropButton* button = hud->getPropButtons()[hammer].get();
  EXPECT_EQ(button->getNumberLabel()->getString(), "+");

  const Vec2 at = LayoutUtil::worldPosition(button->getSprite());
  tap(at);
  advance(0.3f);
  auto* purchase = dynamic_cast<PropPurchaseDialog*>(top());
  ASSERT_NE(purchase, nullptr);
  EXPECT_EQ(purchase->getProp(), props->getProp("hammer"));
  EXPECT_EQ(purchase->getShowPosition(), at);
  EXPECT_TRUE(GameLevel::getInstance()->isPaused());
  Singleton<DialogManager>::getInstance()->closeCurrent();
  advance(0.3f);
  EXPECT_FALSE(GameLevel::getInstance()->isPaused());

  // Bought elsewhere (the shop, the bag): the button shows it at once.
  Singleton<Player>::getInstance()->setPropNum("hammer", 3, false);
  EXPECT_EQ(button->getNumberLabel()->getString(), "3");
  Singleton<Player>::getInstance()->setPropNum("hammer", 0, false);
  EXPECT_EQ(button->getNumberLabel()->getString(), "+");

  ShrinkButton* pause = hud->getPauseButton();
  const Vec2 pausedAt = LayoutUtil::worldPosition(pause->getSprite());
  touchDown(pausedAt);
  advance(0.1f);
  touchUp(pausedAt);
  advance(0.3f);
  auto* pauseDialog = dynamic_cast<PauseDialog*>(top());
  ASSERT_NE(pauseDialog, nullptr);
  EXPECT_EQ(pauseDialog->getShowPosition(), pausedAt);
}
