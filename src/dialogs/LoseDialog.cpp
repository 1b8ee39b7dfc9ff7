/*
 * Builds the lost-level window once and replays its entrance at each show. onShow picks an emoji
 * for the language, puts the animated nodes back to their starting state, then runs one chain on
 * the title: it slides in, waits, rises into the ribbon and finally unrolls the panel, which in
 * turn brings in the emoji and the buttons. The buttons go through an interstitial before they
 * leave or restart the match.
 */
#include "dialogs/LoseDialog.h"

#include <cstdlib>

#include "core/Localization.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "dialogs/MenuSwitch.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogEnvironment.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

const Color4B LoseDialog::TITLE_RIM(150, 40, 90, 255);

// Each list is built once, on the first call, and the returned reference stays valid until the
// program ends. The Chinese list has 20 + 3 = 23 frames, the other 11.
const std::vector<std::string>& LoseDialog::emojiFrames(bool chinese) {
  static const std::vector<std::string> zh = [] {
    std::vector<std::string> v;
    for (int i = 1; i <= 20; ++i) v.push_back("emoji_" + std::to_string(i) + ".png");
    for (int i : {22, 25, 27}) v.push_back("emoji_" + std::to_string(i) + ".png");
    return v;
  }();
  static const std::vector<std::string> en = [] {
    std::vector<std::string> v;
    for (int i : {2, 3, 6, 17, 19, 21, 22, 23, 24, 26, 28}) v.push_back("emoji_" + std::to_string(i) + ".png");
    return v;
  }();
  return chinese ? zh : en;
}

LoseDialog::LoseDialog() {
  _popStyle = POP_FROM_TOP;
  _modal = true;
  _background->setSpriteFrame("dialog_bg_middle.png");
  // With the anchor on the top edge, the vertical scaling in onShow unrolls the panel downwards
  // while its top stays still.
  _background->setAnchorPoint(Vec2(0.5f, 1.0f));
  Size panel = _background->getContentSize();
  // Anchored at its top edge, the panel is moved up so that its centre stays on the dialog's.
  _background->setPosition(0, panel.height * 0.5f);
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.48f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Oops!"));
  // The title crosses the light panel before it settles on the ribbon: a dark
  // rim keeps it readable on both.
  _titleLabel->enableOutline(TITLE_RIM, 4);

  _emojiFrame = "emoji_1.png";
  _emoji = Sprite::createWithSpriteFrameName(_emojiFrame);
  _emoji->setAnchorPoint(Vec2(0.5f, 0.5f));
  _emoji->setPosition(LayoutUtil::makePos(0.0f, 0.05f, panel));
  // A child of the dialog, not of the panel, so the panel's unrolling does not squash it.
  addChild(_emoji.get());

  _homeButton.reset(new ShrinkButton("btn_back.png", this));
  _homeButton->setPosition(LayoutUtil::makePos(-0.25f, -0.2f, panel));
  _homeButton->addUpCallback("btn_home_callback", [](bool inside) {
    if (!inside) return;
    Singleton<Analytics>::getInstance()->onEvent("lose_home_btn_click");
    DialogEnvironment::get().showInterstitial(MenuSwitch::toMap);
  });
  _replayButton.reset(new ShrinkButton("btn_replay.png", this));
  _replayButton->setPosition(LayoutUtil::makePos(0.25f, -0.2f, panel));
  _replayButton->addUpCallback("btn_replay_callback", [](bool inside) {
    if (!inside) return;
    Singleton<Analytics>::getInstance()->onEvent("lose_replay_btn_click");
    // The energy is read after the interstitial, when the restart is about to happen. With less
    // than one point left the player goes to the map instead.
    DialogEnvironment::get().showInterstitial([]() {
      if (Singleton<Player>::getInstance()->getEnergy() >= 1)
        GameLevel::getInstance()->restart();
      else
        MenuSwitch::toMap();
    });
  });
}

LoseDialog::~LoseDialog() = default;

void LoseDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  Singleton<Audio>::getInstance()->playLose();

  const auto& frames = emojiFrames(Singleton<Localization>::getInstance()->isChinese());
  // A draw of 0.5 over 11 frames gives 5.5, cut to index 5. A draw that reached 1.0 would give 11,
  // one past the end, which the next line brings back to 10.
  size_t index = static_cast<size_t>(Random::cosmeticUniform() * static_cast<float>(frames.size()));
  if (index >= frames.size()) index = frames.size() - 1;
  _emojiFrame = frames[index];
  _emoji->setSpriteFrame(_emojiFrame);

  // An earlier entrance may have been cut short. Its actions are stopped before the values are
  // reset, or they would go on changing them.
  _emoji->stopAllActions();
  _emoji->setOpacity(0);
  _homeButton->getSprite()->stopAllActions();
  _replayButton->getSprite()->stopAllActions();
  _homeButton->getSprite()->setScale(0);
  _replayButton->getSprite()->setScale(0);
  _background->stopAllActions();
  _background->setScaleY(0.5f);
  Label* title = _titleLabel.get();
  Size plate = _titlePlate->getContentSize();
  title->stopAllActions();
  title->setScale(1.5f);
  // In the plate's own coordinates, whose origin is its lower left corner: two plate widths to the
  // left and a little below it.
  title->setPosition(LayoutUtil::makePos(-2.0f, -0.45f, plate));
  // The ribbon stays out of sight until the title rises into it, so that it is
  // never seen empty; the title, its child, shows all along.
  Sprite* ribbon = _titlePlate.get();
  ribbon->stopAllActions();
  // With the cascade on, the ribbon's zero opacity would hide the title too. It is switched back
  // on once the ribbon has faded in.
  ribbon->setCascadeOpacityEnabled(false);
  ribbon->setOpacity(0);
  title->setOpacity(255);
  // The fade runs as the ribbon's own action, so the title's sequence does not wait for it: the
  // ribbon takes 0.3 s while the title rises for 0.5 s.
  auto showRibbon = CallFunc::create([ribbon]() {
    ribbon->runAction(Sequence::create(
        {FadeIn::create(RIBBON_FADE), CallFunc::create([ribbon]() { ribbon->setCascadeOpacityEnabled(true); })}));
  });

  Sprite* panel = _background.get();
  Sprite* emoji = _emoji.get();
  Sprite* home = _homeButton->getSprite();
  Sprite* replay = _replayButton->getSprite();
  // Starts 1.5 s after the show (slide 0.5, wait 0.5, rise 0.5). The panel is open at 1.7 s, the
  // buttons are full size at 1.9 s and the emoji is opaque at 2.2 s.
  auto reveal = CallFunc::create([panel, emoji, home, replay]() {
    panel->runAction(Sequence::create({ScaleTo::create(0.2f, 1.0f, 1.0f), CallFunc::create([emoji, home, replay]() {
                                         emoji->runAction(FadeIn::create(0.5f));
                                         home->runAction(ScaleTo::create(0.2f, 1.0f));
                                         replay->runAction(ScaleTo::create(0.2f, 1.0f));
                                       })}));
  });
  title->runAction(Sequence::create(
      {EaseExponentialOut::create(MoveTo::create(0.5f, LayoutUtil::makePos(0.5f, -0.45f, plate))),
       DelayTime::create(0.5f), showRibbon,
       Spawn::create({EaseExponentialIn::create(MoveTo::create(0.5f, LayoutUtil::makePos(0.5f, 0.65f, plate))),
                      EaseExponentialIn::create(ScaleTo::create(0.5f, 1.0f))}),
       reveal}));
}
