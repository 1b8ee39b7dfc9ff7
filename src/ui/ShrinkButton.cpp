/*
 * Scales the sprite down on touch and back on release, after the base class has handled each
 * event. _shrunk stays set until the growth has ended, so a quick second press cannot take a
 * half-grown scale for the normal one.
 */
#include "ui/ShrinkButton.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;

ShrinkButton::ShrinkButton(const std::string& frameName, Node* parent) : ButtonObject(frameName, parent) {}

void ShrinkButton::addShrinkCallback(const std::string& name, std::function<void()> fn) {
  // emplace() keeps an existing entry: to replace a callback, remove its name first.
  _shrinkCallbacks.emplace(name, std::move(fn));
}

void ShrinkButton::onTouchDown() {
  ButtonObject::onTouchDown();
  if (_shrinkEnabled) shrink();
}

void ShrinkButton::onTouchUp(bool inside) {
  ButtonObject::onTouchUp(inside);
  if (_shrinkEnabled) unshrink();
}

void ShrinkButton::shrink() {
  if (_shrunk) return;
  _shrunk = true;
  _normalScale = _sprite->getScale();
  _sprite->runAction(
      Sequence::create({EaseOut::create(ScaleTo::create(SHRINK_DURATION, _normalScale * _shrinkRatio), 2.0f),
                        CallFunc::create([this]() { onShrink(); })}));
}

void ShrinkButton::unshrink() {
  if (!_shrunk) return;
  _sprite->runAction(Sequence::create({EaseOut::create(ScaleTo::create(SHRINK_DURATION, _normalScale), 2.0f),
                                       CallFunc::create([this]() { _shrunk = false; })}));
}

void ShrinkButton::onShrink() {
  // Looping over a copy lets a callback add or remove callbacks.
  auto callbacks = _shrinkCallbacks;
  for (auto& entry : callbacks)
    if (entry.second) entry.second();
}
