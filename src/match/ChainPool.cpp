/*
 * Lends out sprites that span the gap between two points and cycles each one through five frames.
 * getObject takes a sprite from the pool, centres, turns and stretches it, and records it in
 * _links with its own clock. update advances those clocks, and returnObject removes the record
 * before the sprite goes back to the pool.
 */
#include "match/ChainPool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Singleton.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"

ChainPool* ChainPool::getInstance() { return Singleton<ChainPool>::getInstance(); }

ChainPool::ChainPool() : EffectPool(CAPACITY) {
  for (int t = 1; t <= 5; ++t) {
    auto& frames = _animations[t];
    for (int i = 0; i < 5; ++i) {
      char name[40];
      std::snprintf(name, sizeof name, "chain_jelly%d_%d.png", t, i);
      frames.emplace_back(name);
    }
  }
  _links.reserve(CAPACITY);
}

engine::RefPtr<engine::Node> ChainPool::_createObject() {
  auto s = engine::Sprite::createWithSpriteFrameName("chain_jelly1_0.png");
  s->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  return s;
}

engine::Sprite* ChainPool::getObject(JellyType type, engine::Vec2 from, engine::Vec2 to) {
  // Callers must expect null, both without looks and when the pool has run out.
  if (!_looks) return nullptr;
  auto* s = static_cast<engine::Sprite*>(_take());
  if (!s) return nullptr;
  GameLevel::getInstance()->getLayer(MatchLayer::Chain)->addChild(s);
  s->setPosition(engine::Vec2{(from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f});
  // Radians become degrees with the sign flipped: a link pointing straight up has an angle of 90
  // degrees and gets a rotation of -90.
  s->setRotation(-std::atan2(to.y - from.y, to.x - from.x) * 57.29578f);
  const float w = s->getContentSize().width;
  const float dist = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y));
  // A frame 60 wide over a distance of 90 gets a scale of 1.5; the check keeps a zero width from
  // dividing.
  if (w > 0) s->setScaleX(dist / w);
  const int t = static_cast<int>(type);
  auto it = _animations.find(t);
  if (it != _animations.end()) s->setSpriteFrame(it->second.front());
  _links.push_back(Link{s, t, 0.0f});
  return s;
}

void ChainPool::returnObject(engine::Sprite* sprite) {
  if (!sprite) return;
  sprite->stopAllActions();
  auto it = std::find_if(_links.begin(), _links.end(), [sprite](const Link& l) { return l.sprite == sprite; });
  if (it != _links.end()) {
    // The animation returns to the frame it started with.
    auto anim = _animations.find(it->type);
    if (anim != _animations.end()) sprite->setSpriteFrame(anim->second.front());
    _links.erase(it);
  }
  recycle(sprite);
}

void ChainPool::update(float dt) {
  for (Link& l : _links) {
    auto anim = _animations.find(l.type);
    if (anim == _animations.end()) continue;
    // The frame is set only when the index changes. With elapsed at 0.19 and dt 0.02, the index
    // goes from 4 to 5 % 5 = 0, back to the first frame.
    const int before = static_cast<int>(l.elapsed / FRAME_TIME) % 5;
    l.elapsed += dt;
    const int after = static_cast<int>(l.elapsed / FRAME_TIME) % 5;
    if (after != before) l.sprite->setSpriteFrame(anim->second[static_cast<size_t>(after)]);
  }
}
