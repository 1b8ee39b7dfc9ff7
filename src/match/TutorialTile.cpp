/*
 * Paints one coloured rectangle and has a touch listener claim and swallow each press inside it;
 * the listener captures a raw pointer to the tile, so the destructor must take it out of the
 * dispatcher.
 */
#include "match/TutorialTile.h"

#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"

using namespace engine;

RefPtr<TutorialTile> TutorialTile::create(const Color4B& colour, float x, float y, float width, float height) {
  return RefPtr<TutorialTile>(new TutorialTile(colour, x, y, width, height));
}

TutorialTile::TutorialTile(const Color4B& colour, float x, float y, float width, float height)
    : LayerColor(colour, width, height), _rect(Vec2(x, y), Size(width, height)) {
  setAnchorPoint(Vec2(0, 0));
  setPosition(x, y);
  _listener = EventListenerTouchOneByOne::create();
  _listener->onTouchBegan = [this](Touch* touch, Event*) {
    _listener->setSwallowTouches(true);
    // _rect is kept in the parent's space while the touch comes in world space, so the corner is
    // converted first; without a parent it is used as it stands.
    Vec2 p = getParent() ? getParent()->convertToWorldSpace(_rect.origin) : _rect.origin;
    Rect onScreen(p, _rect.size);
    return onScreen.containsPoint(touch->getLocation());
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

TutorialTile::~TutorialTile() { Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get()); }
