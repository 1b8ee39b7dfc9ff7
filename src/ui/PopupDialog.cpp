/*
 * Builds the standard dialog panel and moves it in and out. onShow() runs an entry chosen by
 * _popStyle and ends in _popOnEnded(); onHide() runs the way back, and only its last step,
 * _popOffEnded(), calls Dialog::onHide(). Between the two, _modal, _shown and _busy decide what a
 * touch does.
 */
#include "ui/PopupDialog.h"

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"

using namespace engine;

namespace {
Vec2 designCentre() { return Vec2(LayoutUtil::DESIGN_WIDTH * 0.5f, LayoutUtil::DESIGN_HEIGHT * 0.5f); }
// One full design height above the centre: 2048 * 1.5 = 3072 against 1024. belowScreen() lies as
// far the other way, at -1024.
Vec2 aboveScreen() { return Vec2(LayoutUtil::DESIGN_WIDTH * 0.5f, LayoutUtil::DESIGN_HEIGHT * 1.5f); }
Vec2 belowScreen() { return Vec2(LayoutUtil::DESIGN_WIDTH * 0.5f, LayoutUtil::DESIGN_HEIGHT * -0.5f); }
}  // namespace

const Color4B PopupDialog::PANEL_TEXT_COLOUR(110, 60, 30, 255);

PopupDialog::PopupDialog() {
  _background = Sprite::createWithSpriteFrameName("dialog_bg.png");
  _background->setCascadeOpacityEnabled(true);
  addChild(_background);

  _titlePlate = Sprite::createWithSpriteFrameName("dialog_title_bg.png");
  _titlePlate->setCascadeOpacityEnabled(true);
  _titlePlate->setPosition(0, _background->getContentSize().height * 0.45f);
  float plateWidth = _titlePlate->getContentSize().width;
  // Makes the plate 70 percent as wide as the panel: for a panel of 1000 and a plate of 500 the
  // scale is 1.4.
  if (plateWidth > 0) _titlePlate->setScale(_background->getContentSize().width * 0.7f / plateWidth);
  addChild(_titlePlate);

  _titleLabel =
      Label::create("Title", "Helvetica", TITLE_FONT_SIZE, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _titleLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _titlePlate->addChild(_titleLabel);
  setTitle("Title");

  setPosition(aboveScreen());

  _touchListener = EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](Touch* touch, Event*) { return _onTouchBegan(touch); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

PopupDialog::~PopupDialog() {
  // The listener's closure holds a bare this, so it must not stay registered after the dialog is
  // gone.
  if (_touchListener) Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
}

void PopupDialog::setTitle(const std::string& text) {
  _titleLabel->setString(text);
  Size plate = _titlePlate->getContentSize();
  // The label is a child of the plate and scales with it, so the limit is taken from the plate's
  // unscaled width.
  if (plate.width > 0) DialogText::fitWidth(_titleLabel.get(), TITLE_FONT_SIZE, plate.width * 0.8f);
  _titleLabel->setPosition(plate.width * 0.5f, plate.height * 0.65f);
}

void PopupDialog::setPopOnCallback(std::function<void()> callback, bool once) {
  _popOnCallback = std::move(callback);
  _popOnOnce = once;
}

void PopupDialog::setPopOffCallback(std::function<void()> callback, bool once) {
  _popOffCallback = std::move(callback);
  _popOffOnce = once;
}

void PopupDialog::onShow(const Vec2& position) {
  // A position of (0, 0) stands for none given, and the dialog then opens from the centre.
  Vec2 from = (position.x == 0 && position.y == 0) ? designCentre() : position;
  Dialog::onShow(from);
  _busy = false;
  _showPosition = from;
  setOpacity(255);
  // An exit still under way would otherwise keep moving the dialog and end in _popOffEnded() after
  // it was shown again.
  stopAllActions();

  RefPtr<FiniteTimeAction> move;
  switch (_popStyle) {
    case POP_FROM_TOP:
    case POP_FROM_BOTTOM:
      setScale(1.0f);
      setPosition(_popStyle == POP_FROM_TOP ? aboveScreen() : belowScreen());
      move = EaseExponentialOut::create(MoveTo::create(POP_DURATION, designCentre()));
      break;
    default:
      setPosition(from);
      setScale(0.0f);
      move = Spawn::create({EaseOut::create(MoveTo::create(POP_DURATION, designCentre()), 10.0f),
                            EaseOut::create(ScaleTo::create(POP_DURATION, 1.0f), 10.0f)});
      break;
  }
  runAction(Sequence::create({move, CallFunc::create([this]() { _popOnEnded(); })}));
  if (_fadeOthers) _fadeOtherDialogs(true);
}

void PopupDialog::_popOnEnded() {
  if (!_popOnCallback) return;
  // The call is made on a copy after a one-time callback has been cleared, so the callback may
  // itself set a new one without having it wiped or destroying the function that is running.
  auto callback = _popOnCallback;
  if (_popOnOnce) _popOnCallback = nullptr;
  callback();
}

void PopupDialog::onHide() {
  // Cleared at the start of the exit, not at its end, so that taps during the animation no longer
  // close anything.
  _shown = false;
  stopAllActions();
  RefPtr<FiniteTimeAction> move;
  switch (_popStyle) {
    case POP_FROM_TOP:
    case POP_FROM_BOTTOM:
      move = EaseExponentialIn::create(
          MoveTo::create(POP_DURATION, _popStyle == POP_FROM_TOP ? aboveScreen() : belowScreen()));
      break;
    default:
      move = Spawn::create({EaseIn::create(MoveTo::create(POP_DURATION, _showPosition), 10.0f),
                            EaseIn::create(ScaleTo::create(POP_DURATION, 0.0f), 10.0f)});
      break;
  }
  runAction(Sequence::create({move, CallFunc::create([this]() { _popOffEnded(); })}));
  if (_fadeOthers) _fadeOtherDialogs(false);
}

void PopupDialog::_popOffEnded() {
  // Dialog::onHide() may lead to the last outside reference being dropped; this one keeps the
  // members alive until the callback has run.
  RefPtr<Node> keep(this);
  Dialog::onHide();
  if (!_popOffCallback) return;
  auto callback = _popOffCallback;
  if (_popOffOnce) _popOffCallback = nullptr;
  callback();
}

void PopupDialog::_fadeOtherDialogs(bool out) {
  Singleton<DialogManager>::getInstance()->forEachDialog([this, out](Dialog* other) {
    if (other == this) return;
    other->runAction(out ? RefPtr<Action>(FadeOut::create(FADE_OTHERS_DURATION))
                         : RefPtr<Action>(FadeIn::create(FADE_OTHERS_DURATION)));
  });
}

bool PopupDialog::_onTouchBegan(Touch* touch) {
  // The order matters: a modal dialog takes every touch, even while not shown. After that a hidden
  // dialog lets touches pass to what lies below.
  if (_modal) return true;
  if (!_shown) return false;
  // While busy (a notice waiting for its answer, a purchase running) a tap outside
  // does nothing at all: it must not close the dialog, nor reach the screen below.
  if (_busy) return true;
  // Taps on the panel are taken without effect. Outside it, the manager is asked to close, rather
  // than onHide() being called directly.
  if (!LayoutUtil::isPointInside(_background.get(), touch->getLocation()))
    Singleton<DialogManager>::getInstance()->closeCurrent();
  return true;
}
