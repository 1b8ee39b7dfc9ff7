/*
 * Puts toasts and the busy spinner into two containers that join the toast layer together, once
 * one is set. Each toast carries its stack index as its tag; the tags still present decide where
 * the next one rests, and its own actions remove it at the end. The spinner is one reused
 * backdrop, added by startSpinning and taken out when the fade begun by stopSpinning ends.
 */
#include "ui/ToastUtil.h"

#include <algorithm>

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "ui/LayoutUtil.h"

using namespace engine;

namespace {
// Holds a reference, so the layer lives at least until another is set. Containers already attached
// do not move to a new layer.
RefPtr<Node>& toastLayer() {
  static RefPtr<Node> layer;
  return layer;
}
ToastUtil::Observer& observer() {
  static ToastUtil::Observer o;
  return o;
}
}  // namespace

void ToastUtil::setLayer(engine::Node* layer) { toastLayer() = layer; }
void ToastUtil::setObserver(Observer o) { observer() = std::move(o); }

ToastUtil::ToastUtil() {
  _toastContainer = Node::create();
  _spinnerContainer = Node::create();
  Size win = Director::getInstance()->getWinSize();
  _backdrop = LayerColor::create(Color4B(50, 50, 50, 155), win.width, win.height);
  // The spinner is a child of the backdrop, and this makes it fade along.
  _backdrop->setCascadeOpacityEnabled(true);
  _backdrop->setCascadeColorEnabled(false);  // the spinner keeps its own colours
  _spinner = Sprite::createWithSpriteFrameName("spinning.png");
  _spinner->setPosition(
      LayoutUtil::makePos(0.5f, 0.5f, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false));
  _backdrop->addChild(_spinner.get());

  // While the backdrop is in the scene every touch stops at it.
  _blocker = EventListenerTouchOneByOne::create();
  _blocker->setSwallowTouches(true);
  _blocker->onTouchBegan = [](Touch*, Event*) { return true; };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_blocker, _backdrop.get());

  _attachContainers();
}

// The two containers are attached together, so the parent of one speaks for both.
void ToastUtil::_attachContainers() {
  // The toast layer may not exist yet when the first caller creates us.
  if (_toastContainer->getParent()) return;
  if (Node* layer = toastLayer().get()) {
    layer->addChild(_toastContainer.get());
    layer->addChild(_spinnerContainer.get());
  }
}

ToastUtil::~ToastUtil() { Director::getInstance()->getEventDispatcher()->removeEventListener(_blocker.get()); }

void ToastUtil::makeToast(const std::string& text, float seconds) {
  if (observer().toast) observer().toast(text, seconds);
  _attachContainers();
  int k = 0;
  const auto& toasts = _toastContainer->getChildren();
  if (!toasts.empty()) {
    int highest = 0;
    // One above the highest index still present, not the number of toasts, so that a new toast
    // does not rest on an older one. With 0 gone and 1 and 2 left, k is 3 and the resting height
    // 0.23; once all are gone it starts again at 0.
    for (const auto& toast : toasts) highest = std::max(highest, toast->getTag());
    k = highest + 1;
  }
  const float y = restingHeightFor(k);

  // The text is centred on its box: glyphs rasterized at a small window's
  // pixel size can draw a little wider than the measure, and centred that
  // spills evenly into the plate's margins instead of past its right edge.
  RefPtr<Label> label = Label::create(text, "Arial", 60, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setTextColor(Color4B(255, 255, 255, 255));
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  Size textSize = label->getContentSize();
  RefPtr<LayerColor> toast = LayerColor::create(Color4B(130, 120, 120, 255), textSize.width + 20, textSize.height + 15);
  toast->setAnchorPoint(Vec2(0.5f, 0.5f));
  toast->setCascadeOpacityEnabled(true);
  toast->setCascadeColorEnabled(false);  // white text, not text tinted the backdrop's grey
  toast->setTag(k);
  label->setPosition(toast->getContentSize().width * 0.5f, toast->getContentSize().height * 0.5f);
  toast->addChild(label.get());
  Vec2 below = LayoutUtil::makePos(0.5f, -0.1f, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false);
  Vec2 resting = LayoutUtil::makePos(0.5f, y, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false);
  toast->setPosition(below);
  toast->setOpacity(0);
  _toastContainer->addChild(toast.get());

  // The fade and the move run side by side and must keep equal timing: only the fade ends in
  // RemoveSelf, which would cut a longer move short. A toast of 2 seconds lives 0.4 + 2 + 0.4 =
  // 2.8 seconds.
  toast->runAction(
      Sequence::create({EaseExponentialOut::create(FadeIn::create(TOAST_MOVE_DURATION)), DelayTime::create(seconds),
                        EaseExponentialIn::create(FadeOut::create(TOAST_MOVE_DURATION)), RemoveSelf::create()}));
  toast->runAction(Sequence::create({EaseExponentialOut::create(MoveTo::create(TOAST_MOVE_DURATION, resting)),
                                     DelayTime::create(seconds),
                                     EaseExponentialIn::create(MoveTo::create(TOAST_MOVE_DURATION, below))}));
}

// A toast counts until it is removed, so also while it fades out.
bool ToastUtil::isShowing(const std::string& text) const {
  if (!_toastContainer) return false;
  for (const auto& toast : _toastContainer->getChildren())
    for (const auto& child : toast->getChildren())
      if (auto* label = dynamic_cast<Label*>(child.get()); label && label->getString() == text) return true;
  return false;
}

void ToastUtil::startSpinning() {
  // Starts are not counted: one stopSpinning ends any number of them.
  if (_spinning) return;
  _attachContainers();
  // A fade-out from a recent stop may still be running, and its last step would take the backdrop
  // away under the new spin. The backdrop then still has its parent and is not added twice.
  _backdrop->stopAllActions();
  if (!_backdrop->getParent()) _spinnerContainer->addChild(_backdrop.get());
  _backdrop->setOpacity(0);
  _backdrop->runAction(FadeTo::create(SPINNER_FADE_DURATION, 155));
  _spinner->stopAllActions();
  _spinner->runAction(RepeatForever::create(RotateBy::create(SPINNER_TURN_DURATION, 360.0f)));
  _spinning = true;
  if (observer().spinner) observer().spinner(true);
}

void ToastUtil::stopSpinning() {
  if (!_spinning) return;
  // The flag drops at once, but the backdrop stays in the scene and holds back touches for the 0.5
  // seconds of the fade. A start during that time is therefore accepted.
  _spinning = false;
  if (observer().spinner) observer().spinner(false);
  _backdrop->stopAllActions();
  _backdrop->runAction(Sequence::create({FadeOut::create(SPINNER_FADE_DURATION), CallFunc::create([this]() {
                                           _spinner->stopAllActions();
                                           _backdrop->removeFromParent();
                                         })}));
}
