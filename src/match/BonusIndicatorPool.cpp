/*
 * Flies bonus sprites onto jellies. A request starts at once in getObject, or waits in _delayed
 * until update has counted its delay down and passes it to getObject. A flight rests for
 * WAIT_TIME, travels for its own duration and then gives the bonus to whatever jelly the cell
 * holds at that moment. The cell is temporarily blocked from the start, and landing lifts the
 * block if it has not run out before.
 */
#include "match/BonusIndicatorPool.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Singleton.h"
#include "engine/scene/Sprite.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/MatchSupport.h"

BonusIndicatorPool* BonusIndicatorPool::getInstance() { return Singleton<BonusIndicatorPool>::getInstance(); }

BonusIndicatorPool::BonusIndicatorPool() : EffectPool(CAPACITY) {
  _flights.reserve(CAPACITY);
  _delayed.reserve(64);
}

engine::RefPtr<engine::Node> BonusIndicatorPool::_createObject() {
  auto s = engine::Sprite::createWithSpriteFrameName("bonus_indicator.png");
  s->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
  return s;
}

void BonusIndicatorPool::_onRecycleAll() {
  _flights.clear();
  _delayed.clear();
}

engine::Node* BonusIndicatorPool::getObject(engine::Vec2 position, CellObject* cell, BonusType bonus, float duration) {
  engine::Node* s = _take();
  if (!s) return nullptr;
  // Comes after the null check, so a request that got no sprite does not leave the cell blocked.
  cell->setTempBlock(true, TEMP_BLOCK_TIME);
  // Without looks the flight is still timed, so the bonus lands on the same schedule.
  if (!_looks) {
    _flights.push_back(Flight{s, cell, bonus, position, position, duration, 0.0f});
    return s;
  }
  s->stopAllActions();
  GameLevel::getInstance()->getLayer(MatchLayer::Indicator)->addChild(s);
  s->setPosition(position);
  s->setScale(0.1f);
  s->setRotation(0.0f);
  _flights.push_back(Flight{s, cell, bonus, position, position, duration, 0.0f});
  return s;
}

void BonusIndicatorPool::getObjectWithDelay(engine::Vec2 position, CellObject* cell, BonusType bonus, float duration,
                                            float delay) {
  _delayed.push_back(Delayed{position, cell, bonus, duration, delay});
}

float BonusIndicatorPool::timeToNextEvent(float& setOff) const {
  setOff = std::numeric_limits<float>::infinity();
  for (const Delayed& d : _delayed) setOff = std::min(setOff, std::max(0.0f, d.delay));
  float t = setOff;
  // A flight of duration 0.3 that has run for 0.2 s lands in 0.5 + 0.3 - 0.2 = 0.6 s.
  for (const Flight& f : _flights) t = std::min(t, std::max(0.0f, WAIT_TIME + f.duration - f.elapsed));
  return t;
}

void BonusIndicatorPool::update(float dt) {
  for (size_t i = 0; i < _delayed.size();) {
    _delayed[i].delay -= dt;
    if (_delayed[i].delay <= 0.0f) {
      const Delayed d = _delayed[i];
      _delayed.erase(_delayed.begin() + static_cast<long>(i));
      // The new flight joins _flights before the loop below, so it already advances by this
      // frame's dt.
      getObject(d.position, d.cell, d.bonus, d.duration);
      continue;
    }
    ++i;
  }
  for (size_t i = 0; i < _flights.size();) {
    Flight& f = _flights[i];
    const float before = f.elapsed;
    f.elapsed += dt;
    const float t = f.elapsed;
    if (_looks) {
      f.sprite->setScale(t >= GROW_TIME ? 1.0f : 0.1f + 0.9f * (t / GROW_TIME));
      // One turn takes 0.2 s: at 0.25 s the remainder is a quarter turn, 90 degrees.
      f.sprite->setRotation(std::fmod(t / SPIN_TIME, 1.0f) * 360.0f);
    }
    if (before < WAIT_TIME && t >= WAIT_TIME) {
      // The flight aims at where the jelly is when it sets off.
      JellyObject* j = f.cell->jelly;
      f.to = j ? j->getBodyPosition() : f.cell->getPosInStage();
    }
    if (t >= WAIT_TIME) {
      // A duration of 0 lands as soon as the wait is over, without dividing by zero.
      const float k = f.duration > 0.0f ? std::min(1.0f, (t - WAIT_TIME) / f.duration) : 1.0f;
      if (_looks) f.sprite->setPosition(lerp(f.from, f.to, easeInOut(k, 2.0f)));
      if (k >= 1.0f) {
        // Copied because f no longer refers to this flight after the erase.
        Flight done = f;
        _flights.erase(_flights.begin() + static_cast<long>(i));
        if (_looks) done.sprite->stopAllActions();
        recycle(done.sprite);
        JellyObject* j = done.cell->jelly;
        // The jelly may have gone or be an avatar; the bonus is then dropped, but the cell is
        // still unblocked.
        if (j && j->getType() != JELLY_AVATAR) j->setBonusType(done.bonus);
        done.cell->setTempBlock(false, -1.0f);
        if (_looks) matchPlaySound(MatchSound::BONUS_SET);
        continue;
      }
    }
    ++i;
  }
}
