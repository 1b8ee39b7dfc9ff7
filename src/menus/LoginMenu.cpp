/*
 * Builds the login screen once in the constructor, then animates it each time it is shown. The two
 * social buttons ask the SDK for the player's data, and the answer goes to one static handler
 * rather than to the menu, so that handler has to be set before an answer arrives. The guest
 * button first opens a warning dialog and logs in only from its OK callback. Between onShow and
 * onHide an acceleration listener feeds a smoothed tilt that moves the oversized background.
 */
#include "menus/LoginMenu.h"

#include <algorithm>

#include "bridge/SocialSdk.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "player/Player.h"
#include "render/JellyShaderNode.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/LoginBtn.h"
#include "ui/ShrinkButton.h"
#include "ui/WarningDialog.h"

using namespace engine;

namespace {
Vec2 design(float x, float y) {
  return LayoutUtil::makePos(x, y, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false);
}

std::string text(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }

// A label with its underline, centred at `position` inside `parent`.
void addUnderlinedLabel(Node* parent, const std::string& caption, const Vec2& position) {
  RefPtr<Label> label =
      Label::create(caption, "Verdana-Bold", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->setPosition(position);
  parent->addChild(label.get());
  RefPtr<Sprite> underline = Sprite::createWithSpriteFrameName("text_underline.png");
  Size labelSize = label->getContentSize();
  // Under the text: the line's top touches the label's bottom edge.
  underline->setAnchorPoint(Vec2(0.5f, 1.0f));
  underline->setPosition(labelSize.width * 0.5f, 0);
  float w = underline->getContentSize().width;
  // Stretches the line to the text's width: a 300 wide label over a 100 wide picture gives a scale
  // of 3. A picture without width keeps its scale, which avoids a division by zero.
  if (w > 0) underline->setScaleX(labelSize.width / w);
  underline->setScaleY(1.0f);
  label->addChild(underline.get());
}

// The handler lives in a function-local static, so it is constructed on first use and can be set
// before any LoginMenu exists.
SocialSdk::AuthHandler& authHandler() {
  static SocialSdk::AuthHandler handler;
  return handler;
}

void askSocialLogin(int platform) {
  SocialSdk::create()->getPlatformInfo(platform, [](int p, int status, std::map<std::string, std::string>& data) {
    // The handler is looked up when the answer arrives, not when the button is pressed, so a
    // handler replaced in between gets the answer. With none set, the answer is dropped.
    if (authHandler()) authHandler()(p, status, data);
  });
}
}  // namespace

void LoginMenu::setAuthHandler(SocialSdk::AuthHandler handler) { authHandler() = std::move(handler); }

LoginMenu::LoginMenu() {
  _background = Sprite::create("main_menu_bg.jpg");
  _background->setAnchorPoint(Vec2(0.5f, 0.5f));
  _background->setPosition(design(0.5f, 0.5f));
  // The extra tenth leaves 5% of the picture beyond each edge at rest, and _onAcceleration reads
  // this scale to know how far it may move the background. A smaller scale means less tilt
  // movement.
  _background->setScale(1.1f);
  _sprite->addChild(_background.get());

  _title = Sprite::createWithSpriteFrameName(text("game_title.png"));
  _title->setAnchorPoint(Vec2(0.5f, 0.5f));
  _title->setPosition(design(0.5f, 0.8f));
  LayoutUtil::limitWidth(_title.get(), 0.9f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  _sprite->addChild(_title.get());

  _facebookPanel = Sprite::createWithSpriteFrameName("facebook_bg.png");
  // Anchored at its right edge, while the WeChat panel is anchored at its left, so both meet at
  // the middle of the screen. onShow and shiftOut rely on these anchors to put the panels beyond
  // the sides.
  _facebookPanel->setAnchorPoint(Vec2(1, 0));
  _facebookPanel->setPosition(design(0.5f, 0.06f));
  LayoutUtil::limitWidth(_facebookPanel.get(), 0.65f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  _sprite->addChild(_facebookPanel.get());
  _wechatPanel = Sprite::createWithSpriteFrameName("wechat_bg.png");
  _wechatPanel->setAnchorPoint(Vec2(0, 0));
  _wechatPanel->setPosition(design(0.5f, 0.06f));
  LayoutUtil::limitWidth(_wechatPanel.get(), 0.65f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  _sprite->addChild(_wechatPanel.get());

  _otherPanel = Sprite::createWithSpriteFrameName("other_bg.png");
  _otherPanel->setAnchorPoint(Vec2(0, 0));
  // A child of the Facebook panel, placed just above it at 1.1 of its height, so it slides along
  // without an action of its own. The guest panel rides on the WeChat panel in the same way.
  _otherPanel->setPosition(LayoutUtil::makePos(0.0f, 1.1f, _facebookPanel->getContentSize()));
  _facebookPanel->addChild(_otherPanel.get());
  _guestPanel = Sprite::createWithSpriteFrameName("guest_bg.png");
  _guestPanel->setAnchorPoint(Vec2(0, 0));
  _guestPanel->setPosition(LayoutUtil::makePos(0.1f, 1.1f, _wechatPanel->getContentSize()));
  _wechatPanel->addChild(_guestPanel.get());

  _facebookButton.reset(new LoginBtn("facebook.png", _facebookPanel.get()));
  _facebookButton->setPosition(LayoutUtil::makePos(0.6f, 0.55f, _facebookPanel->getContentSize()));
  addUnderlinedLabel(_facebookButton->getSprite(), text("Facebook"),
                     LayoutUtil::makePos(0.5f, -0.15f, _facebookButton->getSprite()->getContentSize()));
  _facebookButton->addUpCallback("facebook_btn_up_callback", [](bool inside) {
    if (!inside) return;
    Singleton<Analytics>::getInstance()->onEvent("facebook_btn_click");
    askSocialLogin(PLATFORM_FACEBOOK);
  });

  _wechatButton.reset(new LoginBtn("wechat.png", _wechatPanel.get()));
  _wechatButton->setPosition(LayoutUtil::makePos(0.4f, 0.55f, _wechatPanel->getContentSize()));
  addUnderlinedLabel(_wechatButton->getSprite(), text("Wechat"),
                     LayoutUtil::makePos(0.5f, -0.15f, _wechatButton->getSprite()->getContentSize()));
  _wechatButton->addUpCallback("wechat_btn_up_callback", [](bool inside) {
    if (!inside) return;
    Singleton<Analytics>::getInstance()->onEvent("wechat_btn_click");
    askSocialLogin(PLATFORM_WECHAT);
  });

  // The guest button has no picture: it takes the size of its label.
  _guestButton.reset(new ShrinkButton("", _guestPanel.get()));
  _guestButton->setPosition(LayoutUtil::makePos(0.35f, 0.5f, _guestPanel->getContentSize()));
  {
    // This label is never added to the scene; it only measures the caption. The button's sprite
    // needs that size before the visible label can be centred in it.
    RefPtr<Label> probe = Label::create(text("Guest Login"), "Verdana-Bold", 50);
    Size size = probe->getContentSize();
    _guestButton->getSprite()->setContentSize(size);
    _guestButton->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
    addUnderlinedLabel(_guestButton->getSprite(), text("Guest Login"), Vec2(size.width * 0.5f, size.height * 0.5f));
  }
  _guestButton->addUpCallback("guest_btn_up_callback", [this](bool inside) {
    if (!inside) return;
    Singleton<Analytics>::getInstance()->onEvent("guest_btn_click");
    // The cast gives null if no dialog was shown or it is of another type, and then the guest
    // login does not go ahead.
    auto* warning = dynamic_cast<WarningDialog*>(
        Singleton<DialogManager>::getInstance()->show(DialogManager::GUEST_WARNING_DIALOG, Vec2(0, 0), nullptr));
    if (!warning) return;
    warning->setOkCallback([this]() {
      shiftOut();
      Singleton<Player>::getInstance()->loginWithGuest();
    });
    warning->setNoCallback(nullptr);
  });

  // Only created here; onShow registers it with the dispatcher, so a menu that has not been shown
  // gets no tilt readings.
  _accelerometerListener = EventListenerAcceleration::create([this](const Acceleration& a) { _onAcceleration(a); });
}

LoginMenu::~LoginMenu() {
  // Covers a menu destroyed while still shown: the listener's callback holds this menu's raw
  // pointer.
  Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
}

void LoginMenu::onShow() {
  MenuObject::onShow();
  auto* dispatcher = Director::getInstance()->getEventDispatcher();
  // Removing first keeps the listener from being registered twice when onShow runs again without
  // an onHide between.
  dispatcher->removeEventListener(_accelerometerListener.get());
  dispatcher->addEventListenerWithFixedPriority(_accelerometerListener, 1);
  // Start positions for shiftIn: with its right edge at 0 the Facebook panel lies wholly to the
  // left of the design area, and the WeChat panel, with its left edge at DESIGN_WIDTH, wholly to
  // the right.
  _facebookPanel->setPositionX(0);
  _wechatPanel->setPositionX(LayoutUtil::DESIGN_WIDTH);
  shiftIn();
}

void LoginMenu::shiftIn() {
  _title->stopAllActions();
  _title->setOpacity(0);
  _title->runAction(Sequence::create({DelayTime::create(1.0f), FadeTo::create(1.0f, 220)}));
  // The jelly effect stays off during the slide; each panel's closing callback turns it on again
  // and plays one wobble. The two wobbles have opposite signs because the panels arrive from
  // opposite sides.
  _facebookButton->setJellyEnabled(false);
  _wechatButton->setJellyEnabled(false);
  const float middle = LayoutUtil::DESIGN_WIDTH * 0.5f;
  LoginBtn* facebook = _facebookButton.get();
  LoginBtn* wechat = _wechatButton.get();
  _facebookPanel->stopAllActions();
  _facebookPanel->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        EaseExponentialOut::create(MoveTo::create(0.2f, Vec2(middle, _facebookPanel->getPositionY()))),
                        CallFunc::create([facebook]() {
                          facebook->setJellyEnabled(true);
                          facebook->play(0.5f, 0, JellyShaderNode::FORCE_DIRECTION, 0.2f);
                        })}));
  _wechatPanel->stopAllActions();
  _wechatPanel->runAction(
      Sequence::create({DelayTime::create(0.5f),
                        EaseExponentialOut::create(MoveTo::create(0.2f, Vec2(middle, _wechatPanel->getPositionY()))),
                        CallFunc::create([wechat]() {
                          wechat->setJellyEnabled(true);
                          wechat->play(-0.5f, 0, JellyShaderNode::FORCE_DIRECTION, 0.2f);
                        })}));
}

// Sends both panels back to where onShow places them. Running slides are stopped first, as an
// unfinished shiftIn would otherwise pull against the new move and still fire its wobble.
void LoginMenu::shiftOut() {
  _facebookPanel->stopAllActions();
  _facebookPanel->runAction(EaseExponentialIn::create(MoveTo::create(0.2f, Vec2(0, _facebookPanel->getPositionY()))));
  _wechatPanel->stopAllActions();
  _wechatPanel->runAction(
      EaseExponentialIn::create(MoveTo::create(0.2f, Vec2(LayoutUtil::DESIGN_WIDTH, _wechatPanel->getPositionY()))));
}

void LoginMenu::onHide() {
  MenuObject::onHide();
  Singleton<Audio>::getInstance()->pauseBGM();
  // _tiltX and _tiltY keep their last values, so the filter goes on from there at the next onShow
  // instead of from zero.
  Director::getInstance()->getEventDispatcher()->removeEventListener(_accelerometerListener.get());
}

void LoginMenu::_onAcceleration(const Acceleration& a) {
  // A low-pass filter: each reading counts for a tenth, so sensor jitter is damped. From 0, a
  // steady reading of 1 gives 0.1, then 0.19, then 0.271.
  _tiltX = 0.1f * static_cast<float>(a.x) + 0.9f * _tiltX;
  _tiltY = 0.1f * static_cast<float>(a.y) + 0.9f * _tiltY;
  // How far the picture can shift, as a share of the screen, before its edge shows: a scale of 1.1
  // gives 0.05. The scale must not fall below 1, since std::clamp needs its lower bound not to
  // exceed the upper.
  const float margin = (_background->getScale() - 1.0f) * 0.5f;
  // A filtered tilt of 0.2 shifts by 0.03; one of 0.5 would give 0.075 and is held at 0.05.
  const float ox = std::clamp(0.15f * _tiltX, -margin, margin);
  // This axis scales with the margin, so it reaches the limit at a tilt of 0.5 whatever the
  // background's scale.
  const float oy = std::clamp(2.0f * _tiltY * margin, -margin, margin);
  _background->setPosition(design(0.5f - ox, 0.5f - oy));
}
