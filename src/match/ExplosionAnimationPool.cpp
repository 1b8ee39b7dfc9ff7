/*
 * Plays a short burst at a position. getObject takes a sprite from the pool, starts a run for it
 * and plays the sound; update picks the frame from the run's elapsed time and returns the sprite
 * to the pool when the last frame is over, so the caller need not give it back.
 */
#include "match/ExplosionAnimationPool.h"

#include <cstdio>

#include "core/Singleton.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"

ExplosionAnimationPool* ExplosionAnimationPool::getInstance() {
  return Singleton<ExplosionAnimationPool>::getInstance();
}

ExplosionAnimationPool::ExplosionAnimationPool() : EffectPool(CAPACITY) {
  for (int i = 1; i <= 4; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "explosion%d.png", i);
    _frames.emplace_back(name);
  }
  _running.reserve(CAPACITY);
}

engine::RefPtr<engine::Node> ExplosionAnimationPool::_createObject() {
  auto s = engine::Sprite::createWithSpriteFrameName("explosion1.png");
  s->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  return s;
}

engine::Sprite* ExplosionAnimationPool::getObject(engine::Vec2 position) {
  // Without looks there is neither a sprite nor a sound.
  if (!_looks) return nullptr;
  auto* s = static_cast<engine::Sprite*>(_take());
  if (!s) return nullptr;
  // A sprite taken back by recycleAll may still carry an old run: start afresh.
  for (size_t i = 0; i < _running.size(); ++i)
    if (_running[i].sprite == s) {
      _running.erase(_running.begin() + static_cast<long>(i));
      break;
    }
  GameLevel::getInstance()->getLayer(MatchLayer::Explosion)->addChild(s);
  s->setPosition(position);
  s->setSpriteFrame(_frames.front());
  _running.push_back(Run{s, 0.0f});
  matchPlaySound(MatchSound::BUBBLE_BURST);
  return s;
}

void ExplosionAnimationPool::update(float dt) {
  const float total = FRAME_TIME * static_cast<float>(_frames.size());
  // The index rises only when a run stays: erasing one moves the next into its place.
  for (size_t i = 0; i < _running.size();) {
    Run& r = _running[i];
    const int before = static_cast<int>(r.elapsed / FRAME_TIME);
    r.elapsed += dt;
    // Four frames of 0.05 last 0.2; the small tolerance keeps a rounding error in the sum from
    // holding the sprite for one more update.
    if (r.elapsed >= total - 1e-6f) {
      // Copied first, because r no longer refers to this run after the erase.
      engine::Sprite* s = r.sprite;
      s->setSpriteFrame(_frames.front());  // back to the frame it started with
      _running.erase(_running.begin() + static_cast<long>(i));
      recycle(s);
      continue;
    }
    const int after = static_cast<int>(r.elapsed / FRAME_TIME);
    // A long step may skip frames: from 0.04 to 0.16 the index jumps from 0 to 3.
    if (after != before && after < static_cast<int>(_frames.size()))
      r.sprite->setSpriteFrame(_frames[static_cast<size_t>(after)]);
    ++i;
  }
}
