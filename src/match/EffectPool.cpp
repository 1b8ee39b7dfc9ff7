/*
 * Moves a fixed set of nodes between a free list and an in-use list. _all keeps a reference to
 * each node made by init, which is why _inUse can hold plain pointers. _take lends a node out, and
 * recycle or recycleAll detaches it from the scene and makes it free again.
 */
#include "match/EffectPool.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "match/GameLevel.h"
#include "match/MatchSupport.h"

namespace {
int g_effectsCreated = 0;
}

int EffectPool::createdCount() { return g_effectsCreated; }

EffectPool::EffectPool(int capacity) : _capacity(capacity) {}

EffectPool::~EffectPool() = default;

void EffectPool::init() {
  if (_initialised) return;
  _initialised = true;
  // Read once, so the choice of looks must be made before the pools are initialised.
  _looks = GameLevel::getInstance()->areLooksShown();
  _inUse.reserve(static_cast<size_t>(_capacity));
  for (int i = 0; i < _capacity; ++i) {
    GameLevel::assertNotPlaying("effect");
    engine::RefPtr<engine::Node> obj = _looks ? _createObject() : engine::Node::create();
    ++g_effectsCreated;
    _all.push_back(obj);
    _free.push_back(obj);
  }
}

void EffectPool::occupy(engine::Node* object) { _inUse.push_back(object); }

engine::Node* EffectPool::_take() {
  if (_free.empty()) return nullptr;
  engine::Node* obj = _free.back().get();
  _free.pop_back();
  occupy(obj);
  return obj;
}

// An object that is not in use gives false and changes nothing, so returning one twice cannot list
// it as free twice.
bool EffectPool::recycle(engine::Node* object) {
  auto it = std::find(_inUse.begin(), _inUse.end(), object);
  if (it == _inUse.end()) return false;
  _inUse.erase(it);
  detachNode(object);
  _free.push_back(engine::RefPtr<engine::Node>(object));
  return true;
}

void EffectPool::recycleAll() {
  for (engine::Node* obj : _inUse) {
    detachNode(obj);
    _free.push_back(engine::RefPtr<engine::Node>(obj));
  }
  _inUse.clear();
  _onRecycleAll();
}

float EffectPool::easeIn(float t, float rate) { return std::pow(t, rate); }

float EffectPool::easeOut(float t, float rate) { return std::pow(t, 1.0f / rate); }

// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t =
// 0.75 gives 1 - 0.125 = 0.875.
float EffectPool::easeInOut(float t, float rate) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * std::pow(t, rate);
  return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

engine::Vec2 EffectPool::lerp(engine::Vec2 a, engine::Vec2 b, float t) {
  return engine::Vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
