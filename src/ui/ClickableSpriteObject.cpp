/*
 * Connects a sprite to the engine's touch events and reduces them to a press and a release.
 * _onTouchBegan accepts a touch that lands on the sprite while clicks are enabled and calls
 * onTouchDown; _onTouchEnded calls onTouchUp and says whether the finger was still on the sprite.
 * The _touching flag joins the two.
 */
#include "ui/ClickableSpriteObject.h"

#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "ui/LayoutUtil.h"

using namespace engine;

ClickableSpriteObject::ClickableSpriteObject(Node* parent) : SpriteObject(parent) {
  _touchListener = EventListenerTouchOneByOne::create();
  _touchListener->setSwallowTouches(true);
  _touchListener->onTouchBegan = [this](Touch* t, Event*) { return _onTouchBegan(t); };
  _touchListener->onTouchMoved = [this](Touch* t, Event*) { _onTouchMoved(t); };
  _touchListener->onTouchEnded = [this](Touch* t, Event*) { _onTouchEnded(t); };
  _touchListener->onTouchCancelled = [this](Touch* t, Event*) { _onTouchCancelled(t); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, _sprite.get());
}

ClickableSpriteObject::~ClickableSpriteObject() {
  // The listener's lambdas hold a plain this pointer, so it must leave the dispatcher before the
  // object is gone.
  Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener.get());
}

void ClickableSpriteObject::setSwallowTouches(bool swallow) { _touchListener->setSwallowTouches(swallow); }

bool ClickableSpriteObject::_hits(const Vec2& location) const {
  return LayoutUtil::isPointInside(_sprite.get(), location);
}

bool ClickableSpriteObject::_onTouchBegan(Touch* touch) {
  if (!_clickEnabled || !_hits(touch->getLocation())) return false;
  _touching = true;
  _touchDownPos = touch->getLocation();
  onTouchDown();
  return true;
}

void ClickableSpriteObject::_onTouchEnded(Touch* touch) {
  if (!_clickEnabled || !_touching) return;
  _touchUpPos = touch->getLocation();
  _touching = false;  // cleared first: an up callback may disable or delete this button
  onTouchUp(_hits(_touchUpPos));
}

// A cancelled touch counts as a release: onTouchUp still runs, with inside true if the last
// position was on the sprite.
void ClickableSpriteObject::_onTouchCancelled(Touch* touch) {
  if (_clickEnabled) _onTouchEnded(touch);
}

// The defaults just call the sound hooks; an override that wants sound has to call them itself, as
// ButtonObject does.
void ClickableSpriteObject::onTouchDown() { _playTouchDownMusic(); }
void ClickableSpriteObject::onTouchUp(bool inside) { _playTouchUpMusic(inside); }
