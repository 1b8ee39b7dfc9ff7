/*
 * Flies pooled sprites to a point and runs a caller's action on landing. Both getObject forms lead
 * to _start, which records a flight, and update advances the flights by elapsed time and finishes
 * those that are due. Without looks the flights keep their timing and actions but nothing is
 * placed, moved or heard.
 */
#include "match/TargetingAniPool.h"

#include <algorithm>
#include <limits>

#include "core/Singleton.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/MatchSupport.h"

TargetingAniPool* TargetingAniPool::getInstance() { return Singleton<TargetingAniPool>::getInstance(); }

TargetingAniPool::TargetingAniPool() : EffectPool(CAPACITY) { _flights.reserve(CAPACITY); }

engine::RefPtr<engine::Node> TargetingAniPool::_createObject() {
  auto s = engine::Sprite::create();
  s->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  return s;
}

engine::Node* TargetingAniPool::getObject(engine::Vec2 from, const std::string& frame, std::function<void()> onArrive,
                                          float duration) {
  // Flights to the goal display only ease in; those to a caller's point ease at both ends.
  return _start(from, HUD::getInstance()->getTargetNodePosition(), GameLevel::getInstance()->getLayer(MatchLayer::Hud),
                frame, onArrive, duration, false);
}

engine::Node* TargetingAniPool::getObject(engine::Vec2 from, engine::Vec2 to, engine::Node* parent,
                                          const std::string& frame, std::function<void()> onArrive, float duration) {
  return _start(from, to, parent, frame, onArrive, duration, true);
}

engine::Node* TargetingAniPool::_start(engine::Vec2 from, engine::Vec2 to, engine::Node* parent,
                                       const std::string& frame, std::function<void()>& onArrive, float duration,
                                       bool easeBoth) {
  engine::Node* n = _take();
  if (!n) {
    // No sprite to show: the effect of the flight still happens.
    if (onArrive) onArrive();
    return nullptr;
  }
  if (!_looks) {
    _flights.push_back(Flight{n, from, to, duration, 0.0f, easeBoth, std::move(onArrive)});
    return n;
  }
  auto* s = static_cast<engine::Sprite*>(n);
  s->stopAllActions();
  s->setSpriteFrame(frame);
  if (parent) parent->addChild(s);
  s->setPosition(from);
  // onArrive refers to getObject's own parameter, so moving from it here leaves the caller's
  // function untouched.
  _flights.push_back(Flight{s, from, to, duration, 0.0f, easeBoth, std::move(onArrive)});
  return s;
}

float TargetingAniPool::timeToNextArrival() const {
  float t = std::numeric_limits<float>::infinity();
  // An overdue flight counts as 0, and no flights give infinity.
  for (const Flight& f : _flights) t = std::min(t, std::max(0.0f, f.duration - f.elapsed));
  return t;
}

void TargetingAniPool::update(float dt) {
  for (size_t i = 0; i < _flights.size();) {
    Flight& f = _flights[i];
    f.elapsed += dt;
    // The cap puts the last position exactly on the target: 0.2 s of 0.5 s gives 0.4, and 0.6 s
    // gives 1. A duration of 0 or less lands on the first update.
    const float k = f.duration > 0.0f ? std::min(1.0f, f.elapsed / f.duration) : 1.0f;
    if (_looks) f.sprite->setPosition(lerp(f.from, f.to, f.easeBoth ? easeInOut(k, 2.0f) : easeIn(k, 2.0f)));
    if (k >= 1.0f) {
      // The flight leaves the list and its sprite is recycled before the action runs, because the
      // action may start new flights and so change the list. Such a flight is appended and still
      // gets this frame's dt, since the loop reads the size again.
      Flight done = std::move(f);
      _flights.erase(_flights.begin() + static_cast<long>(i));
      recycle(done.sprite);
      if (done.onArrive) done.onArrive();
      if (_looks) matchPlaySound(MatchSound::TARGET_COLLECTED);
      continue;
    }
    ++i;
  }
}
