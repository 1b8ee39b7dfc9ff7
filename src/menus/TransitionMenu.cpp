/*
 * Runs two sequences side by side, a fading backdrop and a passing car, each with 0.2 s in, 0.3 s
 * hold and 0.2 s out, 0.7 s in all. Both call _doAction() when the screen is covered and stop() at
 * the end; whichever comes first does the work, and the flags _switched and _playing turn the
 * second call into a no-op. The sequences are built once and cloned for each play().
 */
#include "menus/TransitionMenu.h"

#include "core/Singleton.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "menus/MenuManager.h"
#include "ui/LayoutUtil.h"

using namespace engine;

namespace {
Vec2 design(float x, float y) {
  return LayoutUtil::makePos(x, y, LayoutUtil::POS_RELATIVE, LayoutUtil::RELATIVE_TO_DESIGN, false);
}
}  // namespace

TransitionMenu::TransitionMenu() {
  _background = Sprite::create("transition_bg.jpg");
  _background->setAnchorPoint(Vec2(0, 0));
  _sprite->addChild(_background.get());
  _car = Sprite::create("transition_car.png");
  _car->setAnchorPoint(Vec2(0.5f, 0));
  _sprite->addChild(_car.get());

  // The zero-length fade resets the opacity to 0, so each run starts transparent whatever state
  // the last one left behind.
  _backgroundAction = Sequence::create({Place::create(Vec2(0, 0)), FadeTo::create(0, 0), FadeIn::create(COVER_DURATION),
                                        CallFunc::create([this]() { _doAction(); }), DelayTime::create(HOLD_DURATION),
                                        FadeOut::create(COVER_DURATION), CallFunc::create([this]() { stop(); })});
  // The car enters from the right and leaves on the left: its x goes from 1.5 to 0.5 to -0.5 of
  // the design width, so it stands in the middle during the hold.
  _carAction = Sequence::create({Place::create(design(1.5f, 0.28f)),
                                 EaseSineOut::create(MoveTo::create(COVER_DURATION, design(0.5f, 0.28f))),
                                 CallFunc::create([this]() { _doAction(); }), DelayTime::create(HOLD_DURATION),
                                 EaseSineIn::create(MoveTo::create(COVER_DURATION, design(-0.5f, 0.28f))),
                                 CallFunc::create([this]() { stop(); })});
}

TransitionMenu::~TransitionMenu() {
  // The sequences' callbacks capture this, so they must not run once the object is gone.
  _background->stopAllActions();
  _car->stopAllActions();
}

void TransitionMenu::onShow() {
  // Overrides the base to use the top layer; on the menu layer the curtain would be a sibling of
  // the very menus it has to hide.
  if (Node* layer = Singleton<MenuManager>::getInstance()->getTopLayer()) {
    if (!_sprite->getParent()) layer->addChild(_sprite.get());
  }
  _shown = true;
}

void TransitionMenu::onHide() {
  // Not with clean-up of running actions: we may be inside one of our own sequences.
  if (Node* parent = _sprite->getParent()) parent->removeChild(_sprite.get(), false);
  _shown = false;
}

void TransitionMenu::play(MenuManager::MenuID id, std::function<void()> onSwitched) {
  // A request during a running transition is dropped along with its callback. That includes one
  // made from the callback itself, since _playing is still true then.
  if (_playing) return;
  _switched = false;
  _targetMenu = id;
  _onSwitched = std::move(onSwitched);
  onShow();
  _background->stopAllActions();
  _car->stopAllActions();
  // A clone runs, so the stored sequence stays unused as a template for the next play().
  _background->runAction(_backgroundAction->clone());
  _car->runAction(_carAction->clone());
  _playing = true;
}

void TransitionMenu::_doAction() {
  if (_switched) return;
  // Set before the switch, so a nested call cannot switch twice.
  _switched = true;
  auto* menus = Singleton<MenuManager>::getInstance();
  if (_targetMenu != MenuManager::MENU_NONE)
    menus->show(_targetMenu, false, nullptr);
  else
    menus->closeCurrent();
  _targetMenu = MenuManager::MENU_NONE;
  if (_onSwitched) {
    // Moved to a local and cleared first, so the member no longer holds the callback while it runs
    // and its captures are released afterwards.
    auto callback = std::move(_onSwitched);
    _onSwitched = nullptr;
    callback();
  }
}

void TransitionMenu::stop() {
  if (!_playing) return;
  // Stopped before the cover was complete, the transition still makes the requested switch and
  // runs the callback.
  if (!_switched) _doAction();
  onHide();
  _playing = false;
}
