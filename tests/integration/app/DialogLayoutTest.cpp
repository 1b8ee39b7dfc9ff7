// Every dialog as the player sees it, in English and in Chinese: each text must
// fit its text area, lie on the dialog's panel and not cover another text, and
// every button must be on screen. With GUMMYRACE_DIALOG_SHOTS set to a folder,
// each dialog is also drawn off screen and saved there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/AccountDialog.h"
#include "dialogs/AdsDialog.h"
#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LastLevelDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/LoseGasWarningDialog.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "dialogs/ResetWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SponsorDialog.h"
#include "dialogs/UpdateWarningDialog.h"
#include "dialogs/WelcomeDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/app/Director.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/gl/GLRenderBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "integration/match/MatchFixture.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"

using engine::Rect;
using engine::Vec2;

namespace {
// The rectangle a node covers on screen, from its own size and transform.
Rect worldRect(const engine::Node* node, const engine::Size& size, const Vec2& origin = Vec2(0, 0)) {
  // Two opposite corners go through the node's transform, and min and abs put them in order again
  // when a negative scale has swapped them. This describes nodes that are moved or scaled, not
  // ones turned off the axes.
  Vec2 a = node->convertToWorldSpace(origin);
  Vec2 b = node->convertToWorldSpace(Vec2(origin.x + size.width, origin.y + size.height));
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The part of a label actually covered by its lines of text.
Rect textRect(const engine::Label* label) {
  // The label's box can be larger than its text, so the block of lines is placed in the box by the
  // alignments. For a box of 400 x 100 with two lines of height 30, the widest 300, centred both
  // ways, the block is 300 x 60 at (50, 20).
  const engine::TextLayout& layout = label->getLayout();
  const engine::Size box = label->getContentSize();
  float widest = 0;
  for (float w : layout.lineWidths) widest = std::max(widest, w);
  const float height = layout.lineHeight * static_cast<float>(layout.lines.size());
  float x = 0;
  if (label->getHorizontalAlignment() == engine::TextHAlignment::CENTER) x = (box.width - widest) / 2;
  if (label->getHorizontalAlignment() == engine::TextHAlignment::RIGHT) x = box.width - widest;
  float y = box.height - height;  // top aligned: lines hang from the top edge
  if (label->getVerticalAlignment() == engine::TextVAlignment::CENTER) y = (box.height - height) / 2;
  if (label->getVerticalAlignment() == engine::TextVAlignment::BOTTOM) y = 0;
  return worldRect(label, engine::Size(widest, height), Vec2(x, y));
}

// A positive slack lets inner stick out by that much on each side. With 0, edges that coincide
// still count as inside.
bool inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
         inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool overlap(const Rect& a, const Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

// For failure messages only. Fractions are cut off, so two printed edges can look equal although
// the check found them apart.
std::string describe(const Rect& r) {
  return "(" + std::to_string(int(r.getMinX())) + "," + std::to_string(int(r.getMinY())) + ")-(" +
         std::to_string(int(r.getMaxX())) + "," + std::to_string(int(r.getMaxY())) + ")";
}

// Visible and not faded out, itself and every parent.
bool shown(const engine::Node* node) {
  // Only an opacity of exactly 0 counts as faded out. One hidden or fully transparent parent is
  // enough to hide the node.
  for (const engine::Node* n = node; n; n = n->getParent())
    if (!n->isVisible() || n->getOpacity() == 0) return false;
  return true;
}

// Goes down the tree depth first and leaves out a hidden node with everything below it. Opacity is
// not looked at here; check() does that for sprites through shown(). Labels without text are not
// listed, but their children are still visited, as are those of nodes that are neither label nor
// sprite.
void collect(engine::Node* node, std::vector<engine::Label*>& labels, std::vector<engine::Sprite*>& sprites) {
  for (const auto& held : node->getChildren()) {
    engine::Node* child = held.get();
    if (!child->isVisible()) continue;
    if (auto* label = dynamic_cast<engine::Label*>(child)) {
      if (!label->getString().empty()) labels.push_back(label);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) {
      sprites.push_back(sprite);
    }
    collect(child, labels, sprites);
  }
}

// make returns a new dialog that nobody owns yet; the test puts it in a RefPtr at once.
struct Sample {
  const char* name;
  std::function<PopupDialog*()> make;
};

// Adds to the running game screen what the dialogs draw on: scaled pictures, texts in the language
// given by the test parameter, and a match in progress. All of it is in place before the first
// dialog is built.
class DialogLayoutTest : public AppFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The pictures at the size the launch gives them on this frame.
    auto* director = engine::Director::getInstance();
    // The director is shared by all tests in the process, so its scale is kept here and put back
    // in TearDown.
    _contentScale = director->getContentScaleFactor();
    director->setContentScaleFactor(GameManager::contentScaleFor(director->getFrameSize().width));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    // Overridden before the texts are loaded, so that they load in the language under test.
    engine::Device::setLanguageOverride(GetParam());
    auto* texts = Singleton<Localization>::getInstance();
    texts->prepareLocal(true);
    texts->init();
    // Without the variable _shotDir stays empty, which makes picture() return at once. If no
    // context can be made, the failure is recorded but the test goes on, so the layout checks
    // still run.
    if (const char* dir = std::getenv("GUMMYRACE_DIALOG_SHOTS")) {
      _shotDir = dir;
      std::string error;
      auto backend = engine::gl::createOffscreenRenderBackend(614, 1024, &error);
      if (backend)
        engine::Director::getInstance()->getRenderer()->setBackend(std::move(backend));
      else
        ADD_FAILURE() << "no off-screen GL ES context for the pictures: " << error;
    }
    // A match behind the dialogs: a colour target, 2 500 points (two stars).
    GameLevel::getInstance()->init();
    GameLevel::getInstance()->setMatchLayer(Singleton<GameManager>::getInstance()->getMatchLayer());
    _level = std::make_unique<Level>();
    _level->initWithString(levelString(layoutFromRows(stripedRows()), 3, 30, 1, 1000, 2000, 3000, 20));
    // start() gets a plain pointer and the fixture owns the level, so _level has to live until
    // finish(). The score is added after the start: 2500 is past 2000 but short of 3000.
    GameLevel::getInstance()->start(_level.get(), 4);
    GameLevel::getInstance()->addScore(2500);
  }
  void TearDown() override {
    // The match ends while the level and the scene still exist. The language and the scale go back
    // before the base class takes the rest down.
    GameLevel::getInstance()->finish();
    engine::Device::setLanguageOverride("");
    engine::Director::getInstance()->setContentScaleFactor(_contentScale);
    AppFixture::TearDown();
  }

  // Expects a dialog that is on screen with its entrance over, since all rectangles come from the
  // current transforms. The screen is the design size set in AppFixture.
  void check(const char* name, PopupDialog* dialog) {
    SCOPED_TRACE(name);
    const Rect screen(0, 0, 1228, 2048);
    const Rect panel = worldRect(dialog->getBackground(), dialog->getBackground()->getContentSize());
    const Rect plate = worldRect(dialog->getTitlePlate(), dialog->getTitlePlate()->getContentSize());
    EXPECT_TRUE(inside(panel, screen, 0)) << "panel " << describe(panel);
    std::vector<engine::Label*> labels;
    std::vector<engine::Sprite*> sprites;
    collect(dialog, labels, sprites);
    std::vector<Rect> texts;
    for (engine::Label* label : labels) {
      const std::string text = label->getString();
      const engine::TextLayout& layout = label->getLayout();
      const engine::Size area = label->getDimensions();
      float widest = 0;
      for (float w : layout.lineWidths) widest = std::max(widest, w);
      // A width or height of 0 means that the label has no limit in that direction. The half unit
      // allows for rounding in the measured text.
      if (area.width > 0) {
        EXPECT_LE(widest, area.width + 0.5f) << "'" << text << "' is wider than its area";
      }
      if (area.height > 0) {
        EXPECT_LE(layout.lineHeight * layout.lines.size(), area.height + 0.5f)
            << "'" << text << "' has " << layout.lines.size() << " lines and is cut off";
      }
      const Rect r = textRect(label);
      if (label == dialog->getTitleLabel()) {
        // The title stands on the plate and may rise above its upper edge.
        EXPECT_TRUE(r.getMinX() >= plate.getMinX() && r.getMaxX() <= plate.getMaxX())
            << "'" << text << "' at " << describe(r) << " is wider than the plate " << describe(plate);
      } else {
        // On the panel, or on a picture it belongs to (the pause dialog's strip).
        bool placed = inside(r, panel, 2);
        // Climbs from the label to the root and stops at the first sprite that contains the text,
        // with the same slack as for the panel.
        for (const engine::Node* n = label->getParent(); n && !placed; n = n->getParent())
          if (auto* picture = dynamic_cast<const engine::Sprite*>(n))
            placed = inside(r, worldRect(picture, picture->getContentSize()), 2);
        EXPECT_TRUE(placed) << "'" << text << "' at " << describe(r) << " leaves the panel " << describe(panel);
      }
      // Each round adds exactly one rectangle, so texts[i] belongs to labels[i]. Comparing with
      // the earlier ones only takes each pair once and never a label with itself.
      for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_FALSE(overlap(r, texts[i])) << "'" << text << "' covers '" << labels[i]->getString() << "'";
      texts.push_back(r);
      for (engine::Sprite* sprite : sprites) {
        if (sprite == dialog->getBackground() || sprite == dialog->getTitlePlate() || !shown(sprite)) continue;
        bool ancestor = false;
        // A text may reach beyond a picture it hangs from, so the label's ancestors are not held
        // against it.
        for (const engine::Node* n = label->getParent(); n && !ancestor; n = n->getParent()) ancestor = n == sprite;
        const Rect picture = worldRect(sprite, sprite->getContentSize());
        // A text lying wholly within a picture counts as written on it. Only a partial overlap
        // fails.
        if (ancestor || inside(r, picture, 0)) continue;  // written on that picture
        EXPECT_FALSE(overlap(r, picture))
            << "'" << text << "' at " << describe(r) << " runs over a picture at " << describe(picture);
      }
    }
    for (engine::Sprite* sprite : sprites) {
      if (!shown(sprite)) continue;
      const Rect r = worldRect(sprite, sprite->getContentSize());
      EXPECT_TRUE(inside(r, screen, 0)) << "a picture at " << describe(r) << " is off screen";
    }
  }

  void picture(const char* name) {
    if (_shotDir.empty()) return;
    // For example win_zh.png, so the two languages do not overwrite each other.
    const std::string path = _shotDir + "/" + name + "_" + GetParam() + ".png";
    bool ok = false;
    // The callback writes to a local variable, so it has to come during the single frame that
    // advance runs next.
    engine::Director::getInstance()->getRenderer()->requestScreenshot(path, [&](bool done) { ok = done; });
    advance(1.0f / 60);
    EXPECT_TRUE(ok) << path;
  }

  std::unique_ptr<Level> _level;
  std::string _shotDir;
  float _contentScale = 1.0f;
};
}  // namespace

TEST_P(DialogLayoutTest, EveryDialogFitsItsPanelAndTheScreen) {
  const std::vector<Sample> samples = {
      {"settings", [] { return new SettingsDialog(); }},
      {"pause", [] { return new PauseDialog(); }},
      {"target", [] { return new LevelTargetDescDialog(); }},
      {"win", [] { return new WinDialog(); }},
      {"lose", [] { return new LoseDialog(); }},
      {"lose_gas_warning", [] { return new LoseGasWarningDialog(); }},
      {"guest_warning", [] { return new GuestWarningDialog(); }},
      {"reset_warning", [] { return new ResetWarningDialog(); }},
      {"update_warning", [] { return new UpdateWarningDialog(); }},
      {"welcome", [] { return new WelcomeDialog(); }},
      {"quit_warning", [] { return new QuitWarningDialog(); }},
      {"account", [] { return new AccountDialog(); }},
      {"ads", [] { return new AdsDialog(); }},
      {"last_level", [] { return new LastLevelDialog(); }},
      {"sponsor", [] { return new SponsorDialog(); }},
  };
  auto* backdrop = Singleton<GameManager>::getInstance()->getDialogBackdrop();
  for (const Sample& s : samples) {
    // This reference keeps the dialog alive after onHide takes it off its parent, so getParent()
    // can still be asked at the end.
    engine::RefPtr<PopupDialog> dialog(s.make());
    // The dialog is shown without the DialogManager, so the backdrop is dimmed by hand, to the 128
    // that the manager gives it.
    backdrop->setOpacity(128);
    dialog->onShow(Vec2(0, 0));
    // About 240 frames without pictures and about 40 with them, for the same four seconds.
    advance(4.0f, _shotDir.empty() ? 1.0f / 60 : 0.1f);  // every entrance animation is over
    check(s.name, dialog.get());
    picture(s.name);
    dialog->onHide();
    advance(0.5f);
    // Stops the test here, because a dialog left on screen would lie beneath the next one and end
    // up in its picture.
    ASSERT_EQ(dialog->getParent(), nullptr);
  }
}

// Runs the whole test once per language and names each run after it, so a failure shows whether it
// is en or zh.
INSTANTIATE_TEST_SUITE_P(Languages, DialogLayoutTest, ::testing::Values("en", "zh"),
                         [](const auto& info) { return std::string(info.param); });
