// The building blocks of the screens, on the running scene with the shipped
// sprite sheet: button presses and their callbacks, the shrink animation, the
// level button's stars and states, and the layout helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "ui/ButtonObject.h"
#include "ui/LayoutUtil.h"
#include "ui/LevelEntryButton.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
// Each test gets a fresh node on the running scene to hold its buttons. The sheet is loaded before
// any button is built, because the buttons look their pictures up by frame name. Teardown detaches
// the node before the base fixture takes the rest down.
class UiKitTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    _root = engine::Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(_root.get());
  }
  void TearDown() override {
    _root->removeFromParent();
    AppFixture::TearDown();
  }
  // A button in the middle of the screen.
  template <class Button>
  std::unique_ptr<Button> place(Button* button) {
    // With the anchor in the middle, the position is the centre of the picture, so a touch at
    // CENTRE lands on the button. One frame passes before the test touches it. The returned
    // pointer owns the button, which therefore dies at the end of the test body, while _root is
    // still on the scene.
    button->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    button->setPosition(614, 1024);
    advance(1.0f / 60);
    return std::unique_ptr<Button>(button);
  }
  engine::RefPtr<engine::Node> _root;
};

// Has to match the position that place() gives a button. It is half of the 1228 x 2048 design
// size.
const Vec2 CENTRE(614, 1024);
const Vec2 FAR_AWAY(20, 20);
}  // namespace

TEST_F(UiKitTest, CallbacksRunInNameOrderAndHearWhetherTheFingerLiftedInside) {
  auto button = place(new ButtonObject("btn_settings.png", _root.get()));
  // Down and up callbacks write to the same list, so one comparison checks which ran and in what
  // order.
  std::vector<std::string> calls;
  // Registered before "a_callback" on purpose: only ordering by name, not by registration, puts
  // "down a" first.
  button->addDownCallback("b_callback", [&] { calls.push_back("down b"); });
  button->addDownCallback("a_callback", [&] { calls.push_back("down a"); });
  button->addDownCallback("a_callback", [&] { calls.push_back("down a again"); });  // ignored
  button->addUpCallback("up_callback", [&](bool inside) { calls.push_back(inside ? "up in" : "up out"); });

  // The tap adds "down a", "down b", "up in"; the press with its release elsewhere adds the two
  // downs again and "up out", six entries in all.
  tap(CENTRE);
  touchDown(CENTRE);
  touchUp(FAR_AWAY);  // pressed on the button, released elsewhere
  EXPECT_EQ(calls, (std::vector<std::string>{"down a", "down b", "up in", "down a", "down b", "up out"}));

  calls.clear();
  touchDown(FAR_AWAY);
  touchUp(CENTRE);
  EXPECT_TRUE(calls.empty()) << "a touch that began elsewhere is not the button's";
  button->setClickEnabled(false);
  tap(CENTRE);
  EXPECT_TRUE(calls.empty()) << "a disabled button refuses touches";
  button->setClickEnabled(true);
  button->removeDownCallback("a_callback");
  // Removing a name that was never registered must leave the other callbacks alone, so "down b"
  // still runs below.
  button->removeDownCallback("not there");
  tap(CENTRE);
  EXPECT_EQ(calls, (std::vector<std::string>{"down b", "up in"}));
}

TEST_F(UiKitTest, APressShrinksTheButtonFromItsOwnScaleAndTheReleaseRestoresIt) {
  auto button = place(new ShrinkButton("btn_settings.png", _root.get()));
  // A scale other than 1 shows that the shrink is relative: 1.2 * 0.85 = 1.02. A shrink to a fixed
  // 0.85 would fail the first check.
  button->setScale(1.2f);
  int shrunk = 0;
  button->addShrinkCallback("shrink_callback", [&] { ++shrunk; });
  touchDown(CENTRE);
  advance(0.1f);
  EXPECT_NEAR(button->getSprite()->getScale(), 1.02f, 1e-4f);
  EXPECT_EQ(shrunk, 1) << "the shrink callbacks run when the press animation ends";
  touchUp(CENTRE);
  advance(0.1f);
  EXPECT_NEAR(button->getSprite()->getScale(), 1.2f, 1e-4f);
  // No frame runs between these three touches, so the second press meets the button before it is
  // back at full size. Had that press taken the scale of the moment as the button's own, the last
  // release would restore something smaller than 1.2.
  touchDown(CENTRE);
  touchUp(CENTRE);
  touchDown(CENTRE);  // while it is still growing back: no second shrink
  advance(0.2f);
  touchUp(CENTRE);
  advance(0.2f);
  EXPECT_NEAR(button->getSprite()->getScale(), 1.2f, 1e-4f);
}

TEST_F(UiKitTest, LevelButtonsShowClampedStarsOnlyWhenPassed) {
  auto button = std::make_unique<LevelEntryButton>(7, _root.get());
  auto* cache = engine::SpriteFrameCache::getInstance();
  // Counts the children of the stars node that show the full star picture. The cast relies on all
  // of those children being sprites.
  auto starsShown = [&]() {
    int full = 0;
    for (const auto& child : button->getStarsNode()->getChildren()) {
      auto* star = static_cast<engine::Sprite*>(child.get());
      if (star->isFrameDisplayed(cache->getSpriteFrameByName("hud_star.png"))) ++full;
    }
    return full;
  };
  // The same button goes through all rows, from many stars to few, so going from 3 to 2 also
  // proves that a lit star is put out again. 5 is cut to 3 and -1 is raised to 0.
  struct Case {
    int stars, shown;
  } cases[] = {{5, 3}, {3, 3}, {2, 2}, {0, 0}, {-1, 0}};
  for (const Case& c : cases) {
    button->setStars(c.stars);
    EXPECT_EQ(starsShown(), c.shown) << c.stars << " stars";
  }
  // The rows build on each other: the unknown status 7 follows STATUS_LOCKED, so it must still
  // show the locked values, and getStatus() after the loop must still say locked.
  struct StatusCase {
    int status;
    bool clickable, starsAttached;
  } statuses[] = {{LevelEntryButton::STATUS_PASSED, true, true},
                  {LevelEntryButton::STATUS_CURRENT, true, false},
                  {LevelEntryButton::STATUS_LOCKED, false, false},
                  {7, false, false}};  // not a status: nothing changes
  for (const StatusCase& s : statuses) {
    button->setStatus(s.status);
    EXPECT_EQ(button->getClickEnabled(), s.clickable) << "status " << s.status;
    // Being hidden means being detached: the stars node stays reachable through the button but has
    // no parent.
    EXPECT_EQ(button->getStarsNode()->getParent() != nullptr, s.starsAttached) << "status " << s.status;
  }
  EXPECT_EQ(button->getStatus(), LevelEntryButton::STATUS_LOCKED);
}

TEST_F(UiKitTest, LevelNumbersSitInTheMiddleOfTheirButtonsWithARim) {
  for (int level : {1, 9, 61}) {  // 61: the placeholder after the sixty levels
    SCOPED_TRACE(level);
    auto button = std::make_unique<LevelEntryButton>(level, _root.get());
    engine::Sprite* sprite = button->getSprite();
    engine::Label* number = button->getNumberLabel();
    ASSERT_EQ(number->getParent(), sprite);
    const engine::Size face = sprite->getContentSize();
    // The content size ignores the label's own scale, so it is multiplied in to get the size on
    // the button. A position marks the anchor, not the middle, hence the (0.5 - anchor) * size
    // below: a text 40 wide with anchor 0 has its middle 20 to the right of its position, with
    // anchor 0.5 exactly on it.
    const engine::Size text = number->getContentSize() * number->getScale();
    // Centred on the button, and inside the coin's face (the picture's middle 62 %).
    EXPECT_NEAR(number->getPositionX() + (0.5f - number->getAnchorPoint().x) * text.width, face.width / 2, 1);
    EXPECT_NEAR(number->getPositionY() + (0.5f - number->getAnchorPoint().y) * text.height, face.height / 2, 1);
    EXPECT_LE(text.width, face.width * 0.62f + 0.5f);
    // The outline is checked again after each change of status, since a status that restyles the
    // number could drop it.
    for (int status :
         {LevelEntryButton::STATUS_PASSED, LevelEntryButton::STATUS_CURRENT, LevelEntryButton::STATUS_LOCKED}) {
      button->setStatus(status);
      EXPECT_TRUE(number->getTextDefinition().outline) << "status " << status;
      EXPECT_GT(number->getTextDefinition().outlineSize, 0);
    }
  }
}

TEST_F(UiKitTest, LayoutPositionsAndSizeLimits) {
  const engine::Size size(200, 100);
  const Vec2 origin(10, 20);
  // Relative axes give origin + fraction * size: 10 + 0.5 * 200 = 110 and 20 + 0.25 * 100 = 45.
  // Absolute axes add the number as it is: 10.5 and 20.25. An unknown mode gives (0, 0), without
  // even the origin.
  struct PosCase {
    int mode;
    Vec2 expected;
  } positions[] = {{LayoutUtil::POS_ABSOLUTE, Vec2(10.5f, 20.25f)},
                   {LayoutUtil::POS_RELATIVE, Vec2(110, 45)},
                   {LayoutUtil::POS_RELATIVE_Y, Vec2(10.5f, 45)},
                   {LayoutUtil::POS_RELATIVE_X, Vec2(110, 20.25f)},
                   {9, Vec2(0, 0)}};
  for (const PosCase& p : positions) {
    const Vec2 at = LayoutUtil::makePos(0.5f, 0.25f, p.mode, origin, size);
    EXPECT_FLOAT_EQ(at.x, p.expected.x) << "mode " << p.mode;
    EXPECT_FLOAT_EQ(at.y, p.expected.y) << "mode " << p.mode;
  }
  // Against the design size the same sum gives 0.5 * 1228 = 614 and 0.1 * 2048 = 204.8.
  const Vec2 design = LayoutUtil::makePos(0.5f, 0.1f, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false);
  EXPECT_FLOAT_EQ(design.x, 614);
  EXPECT_FLOAT_EQ(design.y, 204.8f);

  auto node = engine::Node::create();
  // The limit is 0.5 * 1228 = 614. A node 1000 wide needs 614 / 1000 = 0.614 to fit, one 500 wide
  // needs 614 / 500 = 1.228 to fill it. Each mode applies only its own direction and otherwise
  // answers 1.
  struct LimitCase {
    float width, fraction;
    int mode;
    float scale;
  } limits[] = {{1000, 0.5f, LayoutUtil::LIMIT_SHRINK_ONLY, 0.614f},
                {500, 0.5f, LayoutUtil::LIMIT_SHRINK_ONLY, 1.0f},
                {500, 0.5f, LayoutUtil::LIMIT_GROW_ONLY, 1.228f},
                {1000, 0.5f, LayoutUtil::LIMIT_GROW_ONLY, 1.0f}};
  for (const LimitCase& l : limits) {
    node->setContentSize(engine::Size(l.width, 10));
    node->setScale(3.0f);  // a node that needs no change is reset to scale 1
    // The helper both returns the scale and sets it on the node, so both are compared.
    const float scale = LayoutUtil::limitWidth(node.get(), l.fraction, l.mode, LayoutUtil::RELATIVE_TO_DESIGN);
    EXPECT_NEAR(scale, l.scale, 1e-4f) << l.width << " wide, mode " << l.mode;
    EXPECT_NEAR(node->getScale(), l.scale, 1e-4f);
  }
}
