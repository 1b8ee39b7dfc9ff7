/*
 * Shows a row or column bonus firing as two sprites that fly apart from one point. getObject works
 * out both end points and travel times and stores two runs; update moves them at constant speed
 * and recycles a sprite when it arrives. Cells and scores are not touched here.
 */
#include "match/BonusSweepPool.h"

#include <cmath>

#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"

BonusSweepPool* BonusSweepPool::getInstance() { return Singleton<BonusSweepPool>::getInstance(); }

BonusSweepPool::BonusSweepPool() : EffectPool(CAPACITY) { _runs.reserve(CAPACITY); }

engine::RefPtr<engine::Node> BonusSweepPool::_createObject() {
  auto s = engine::Sprite::createWithSpriteFrameName("bonus_sweep.png");
  s->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  return s;
}

bool BonusSweepPool::getObject(BonusType type, engine::Vec2 p) {
  if (type != BONUS_ROW && type != BONUS_COLUMN) return false;
  // Checked before either sprite is taken, so that half a sweep is not shown.
  if (!_looks || _free.size() < 2) return false;
  engine::Director* d = engine::Director::getInstance();
  const engine::Vec2 o = d->getVisibleOrigin();
  const engine::Size s = d->getVisibleSize();
  engine::Vec2 to[2];
  float rot[2];
  if (type == BONUS_ROW) {
    // The ends lie a tenth of the visible size beyond the edges: with origin 0 and width 1000, at
    // x = -100 and 1100.
    to[0] = engine::Vec2{o.x - 0.1f * s.width, p.y};
    rot[0] = 90.0f;
    to[1] = engine::Vec2{o.x + 1.1f * s.width, p.y};
    rot[1] = 270.0f;
  } else {
    to[0] = engine::Vec2{p.x, o.y + 1.1f * s.height};
    rot[0] = 180.0f;
    to[1] = engine::Vec2{p.x, o.y - 0.1f * s.height};
    rot[1] = 0.0f;
  }
  engine::Node* layer = GameLevel::getInstance()->getLayer(MatchLayer::Sweep);
  for (int i = 0; i < 2; ++i) {
    engine::Node* sprite = _take();
    layer->addChild(sprite);
    sprite->setPosition(p);
    sprite->setRotation(rot[i]);
    // The speed is fixed, so the time follows the distance: from x = 300 to -100 is 400 points,
    // 0.2 s.
    const float dist = type == BONUS_ROW ? std::fabs(to[i].x - p.x) : std::fabs(to[i].y - p.y);
    _runs.push_back(Run{sprite, p, to[i], 0.0f, dist / SPEED});
  }
  matchPlaySound(MatchSound::BONUS_SWEEP);
  return true;
}

void BonusSweepPool::update(float dt) {
  for (size_t i = 0; i < _runs.size();) {
    Run& r = _runs[i];
    r.elapsed += dt;
    if (r.elapsed >= r.duration) {
      engine::Node* s = r.sprite;
      s->setPosition(r.to);
      // The next run slides into this slot, so i stays as it is.
      _runs.erase(_runs.begin() + static_cast<long>(i));
      recycle(s);
      continue;
    }
    r.sprite->setPosition(lerp(r.from, r.to, r.elapsed / r.duration));
    ++i;
  }
}
