// The level map: buttons placed on the globe, rolling by drag with damping and
// spring-back, and what a tap on a level does (a locked one only wobbles).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "match/Level.h"
#include "match/LevelManager.h"
#include "menus/MapMenu.h"
#include "player/Player.h"
#include "render/SphereShaderNode.h"
#include "services/Audio.h"
#include "ui/Dialog.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/LevelEntryButton.h"

using engine::Vec2;

namespace {
const float PI = 3.14159265358979f;

// Records which state the "menu" machine entered, without any screen work.
class NullState : public FSM::State {
 public:
  void onStart(const std::string&) override {}
  void onOver() override {}
};

class MapMenuTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto* levels = Singleton<LevelManager>::getInstance();
    for (int i = 0; i < 12; ++i) {
      Level* level = levels->createLevel();
      Level::mapPosition(i, level->mapX, level->mapY);
    }
    auto* fsm = new FSM();
    for (const char* s : {"login", "map", "gaming"}) fsm->addState(s, new NullState());
    fsm->init("map");
    fsm->start();
    Singleton<FSMManager>::getInstance()->addFSM("menu", fsm);
    Singleton<Player>::getInstance()->init();
    // The pictures, so that buttons have their sizes.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    map = std::make_unique<MapMenu>();
  }
  void TearDown() override {
    map.reset();
    AppFixture::TearDown();
  }
  std::unique_ptr<MapMenu> map;
};
}  // namespace

TEST_F(MapMenuTest, TheFirstLevelIsCentredAtItsOffsetAndButtonsSitOnTheGlobe) {
  EXPECT_NEAR(map->_getLevelBtnOffsetV(0), (0.6f * PI * 1228 - 200) / 2048, 1e-5);
  EXPECT_NEAR(map->_getLevelBtnOffsetV(0), 1.0325f, 1e-3);
  EXPECT_FLOAT_EQ(map->getOffsetV(), map->getFirstLevelV());

  const auto& buttons = map->getLevelButtons();
  ASSERT_EQ(buttons.size(), 12u);
  const float cy = 0.2f * 2048;
  for (size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    float mapX, mapY;
    Level::mapPosition(static_cast<int>(i), mapX, mapY);
    const float angle = (map->getOffsetV() * 2048 + mapY) / 1228;
    engine::Sprite* sprite = buttons[i]->getSprite();
    if (angle < 0 || angle > PI) {
      EXPECT_EQ(sprite->getParent(), nullptr);
      continue;
    }
    ASSERT_NE(sprite->getParent(), nullptr);
    EXPECT_FLOAT_EQ(sprite->getPositionX(), mapX);
    EXPECT_NEAR(sprite->getPositionY(), cy - 614 * 2.0f * std::cos(angle), 0.01);
    EXPECT_NEAR(sprite->getScale(), std::sin((angle - PI / 2) / 1.5f + PI / 2), 1e-4);
    EXPECT_EQ(sprite->getOpacity(), static_cast<int>(std::floor(255 * std::sin(angle))));
  }
}

TEST_F(MapMenuTest, AButtonLeavingTheRimIsDetachedAndComesBackWhenRolledBack) {
  engine::Sprite* first = map->getLevelButtons()[0]->getSprite();
  ASSERT_NE(first->getParent(), nullptr);
  // Angle of level 0 below 0: behind the lower rim.
  map->setMapOffsetV(-200.0f / 2048 - 0.01f);
  EXPECT_EQ(first->getParent(), nullptr);
  map->setMapOffsetV(map->getFirstLevelV());
  EXPECT_NE(first->getParent(), nullptr);
}

TEST_F(MapMenuTest, DraggingPastTheFirstLevelIsDampedAndSpringsBack) {
  map->onShow();
  advance(5.0f);  // settle on the current level (level 0 for a new player)
  const float first = map->getFirstLevelV();
  ASSERT_NEAR(map->getOffsetV(), first, 0.01);

  touchDown(Vec2(600, 1000));
  touchMove(Vec2(600, 1100));
  EXPECT_NEAR(map->getTargetV() - first, 0.03f, 1e-3);
  touchUp(Vec2(600, 1100));
  EXPECT_FALSE(map->isDragging());
  advance(5.0f);
  EXPECT_LE(map->getTargetV(), first);
  EXPECT_NEAR(map->getOffsetV(), first, 0.01);
  EXPECT_FALSE(map->isRolling());
  map->onHide();
}

TEST_F(MapMenuTest, DraggingPastTheLastLevelIsDampedTheOtherWay) {
  map->onShow();
  advance(0.1f);
  const float last = map->getLastLevelV();
  map->setMapOffsetV(last);
  touchDown(Vec2(600, 1500));
  touchMove(Vec2(600, 400));  // far below: 1.1 past the last level
  const float raw = last + (400 - 1500) * 0.001f;
  EXPECT_NEAR(map->getTargetV(), last - (last - raw) * 0.3f, 1e-3);
  touchUp(Vec2(600, 400));
  advance(5.0f);
  EXPECT_GE(map->getTargetV(), last);
  map->onHide();
}

namespace {
class MarkerDialog : public Dialog {};
}  // namespace

TEST_F(MapMenuTest, LevelTapsWithNoGas) {
  auto* dialogs = Singleton<DialogManager>::getInstance();
  auto* energyDialog = new MarkerDialog();
  auto* lastLevelDialog = new MarkerDialog();
  dialogs->registerDialog(DialogManager::RECOVER_GAS_DIALOG, energyDialog);
  dialogs->registerDialog(DialogManager::LAST_LEVEL_DIALOG, lastLevelDialog);
  auto* player = Singleton<Player>::getInstance();
  player->updateLevelStars(0, 2);  // level 0 passed, level 1 current
  player->setEnergy(0, false);
  FSM* fsm = Singleton<FSMManager>::getInstance()->getFSM("menu");
  auto* levels = Singleton<LevelManager>::getInstance();

  struct Case {
    int index;
    Dialog* dialogShown;
    const char* stateAfter;
  };
  const Case cases[] = {
      {1, energyDialog, "map"},      // the current level needs gas
      {11, lastLevelDialog, "map"},  // the placeholder after the last level
      {0, nullptr, "gaming"},        // a passed level is not checked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    map->_onLevelTapped(c.index, Vec2(300, 300));
    EXPECT_EQ(dialogs->getCurrent(), c.dialogShown);
    EXPECT_EQ(fsm->getCurrentStateName(), c.stateAfter);
    dialogs->closeAll();
  }
  EXPECT_EQ(levels->getLevelIdToLoad(), 0);
}

TEST_F(MapMenuTest, ATapOnALockedLevelOnlyWobblesItAndADragFromItStillRollsTheMap) {
  map->onShow();
  advance(5.0f);
  std::vector<std::string> sounds;
  Audio::setEffectObserver([&](const std::string& file) { sounds.push_back(file); });
  FSM* fsm = Singleton<FSMManager>::getInstance()->getFSM("menu");
  // A new player: level 0 is current, level 1 locked and on the globe.
  LevelEntryButton* locked = map->getLevelButtons()[1].get();
  ASSERT_EQ(locked->getStatus(), LevelEntryButton::STATUS_LOCKED);
  ASSERT_NE(locked->getSprite()->getParent(), nullptr);
  const Vec2 at = LayoutUtil::worldPosition(locked->getSprite());

  touchDown(at);
  advance(0.05f);
  touchUp(at + Vec2(4, -3));  // a finger's wobble is still a tap
  EXPECT_TRUE(locked->isNudging());
  advance(0.6f);
  EXPECT_FALSE(locked->isNudging()) << "a short wobble";
  EXPECT_FLOAT_EQ(locked->getSprite()->getSkewX(), 0.0f) << "and it settles straight";
  EXPECT_EQ(fsm->getCurrentStateName(), "map");
  EXPECT_EQ(Singleton<DialogManager>::getInstance()->getShownCount(), 0u);
  EXPECT_TRUE(sounds.empty()) << "nothing else";

  // Not on a button: no wobble anywhere.
  touchDown(Vec2(1100, 300));
  touchUp(Vec2(1100, 300));
  for (const auto& button : map->getLevelButtons()) EXPECT_FALSE(button->isNudging());

  // A drag that starts on it rolls the globe, and wobbles nothing.
  const float before = map->getTargetV();
  touchDown(at);
  touchMove(at + Vec2(0, -300));
  touchUp(at + Vec2(0, -300));
  EXPECT_NEAR(map->getTargetV(), before - 0.3f, 0.05f);
  EXPECT_FALSE(locked->isNudging());
  Audio::setEffectObserver(nullptr);
  map->onHide();
}
