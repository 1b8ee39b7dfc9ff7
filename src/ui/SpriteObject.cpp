/*
 * Keeps the sprite's place in the scene apart from the remembered parent: attaching and detaching
 * move the sprite, while the parent stays stored for the next attach.
 */
#include "ui/SpriteObject.h"

#include "engine/scene/Sprite.h"

SpriteObject::SpriteObject(engine::Node* parent) : _parent(parent) {
  _sprite = engine::Sprite::create();
  _sprite->setCascadeOpacityEnabled(true);
  if (_parent) attachToParent();
}

SpriteObject::~SpriteObject() {
  // Animations may call back into this object; none may outlive it.
  _sprite->stopAllActions();
  if (_parent) detachFromParent();
}

void SpriteObject::attachToParent() {
  // A sprite that already has a parent stays where it is, so after setParent it moves over only
  // once it has been detached and attached again.
  if (_parent && !_sprite->getParent()) _parent->addChild(_sprite.get());
}

void SpriteObject::detachFromParent() {
  if (_sprite->getParent()) _sprite->removeFromParent();
}

void SpriteObject::setPosition(float x, float y) { _sprite->setPosition(x, y); }
void SpriteObject::setPosition(const engine::Vec2& point) { _sprite->setPosition(point); }
void SpriteObject::setPositionX(float x) { _sprite->setPositionX(x); }
void SpriteObject::setPositionY(float y) { _sprite->setPositionY(y); }
void SpriteObject::setScale(float scale) { _sprite->setScale(scale); }
void SpriteObject::setVisible(bool visible) { _sprite->setVisible(visible); }
void SpriteObject::addChild(engine::Node* node) { _sprite->addChild(node); }
bool SpriteObject::isRunning() const { return _sprite->isRunning(); }

void SpriteObject::setSpriteFrame(const std::string& name) {
  // The guard lets callers pass on an optional name without testing it.
  if (!name.empty()) _sprite->setSpriteFrame(name);
}
