/*
 * Hands out pieces made in advance and takes them back, so that play itself allocates none. `_all`
 * owns the pieces, while `_stock` and `_inUse` only point at them: getObject moves a piece from
 * its type's stack to `_inUse`, and recycle moves it back. init has to run first, since until then
 * the stacks are empty and getObject returns null.
 */
#include "match/JellyPool.h"

#include <algorithm>

#include "core/Random.h"
#include "core/Singleton.h"
#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"
#include "match/Level.h"
#include "match/MatchSupport.h"
#include "player/Player.h"

JellyPool* JellyPool::getInstance() { return Singleton<JellyPool>::getInstance(); }

JellyPool::~JellyPool() {
  for (JellyObject* p : _all) delete p;
}

void JellyPool::init() {
  if (_initialised) return;
  _initialised = true;
  _all.reserve(static_cast<size_t>(_perType) * 6);
  _inUse.reserve(static_cast<size_t>(_perType) * 6);
  for (int t = 1; t <= 6; ++t) {
    auto& stack = _stock[JellyType(t)];
    for (int i = 0; i < _perType; ++i) {
      JellyObject* p = new JellyObject(JellyType(t));
      _all.push_back(p);
      stack.push(p);
    }
  }
}

size_t JellyPool::getStockCount(JellyType type) const {
  auto it = _stock.find(type);
  return it == _stock.end() ? 0 : it->second.size();
}

JellyObject* JellyPool::getObject(CellObject* cell, engine::Vec2 point, JellyType type, float shieldChance) {
  const Level* level = GameLevel::getInstance()->getLevel();
  // JELLY_NONE (0) fails this test, which is how a request without a type reaches the random draw
  // below.
  auto enabled = [level](int t) {
    if (t < 1 || t > 6) return false;
    if (!level) return t <= 5;
    return t < static_cast<int>(level->colors.size()) && level->colors[t];
  };
  // Give up rather than spin forever when no enabled colour has stock left.
  bool anyUsable = false;
  for (int t = 1; t <= 5; ++t) anyUsable = anyUsable || (enabled(t) && getStockCount(JellyType(t)) > 0);
  int t = static_cast<int>(type);
  // A requested type that is enabled and in stock is served even when colours 1-5 have run out;
  // this matters for type 6, which the random draw never picks.
  if (!(enabled(t) && getStockCount(JellyType(t)) > 0) && !anyUsable) return nullptr;
  for (;;) {
    if (t == 0) t = static_cast<int>(Random::lrand() % 5 + 1);
    if (enabled(t) && getStockCount(JellyType(t)) > 0) break;
    t = 0;
  }
  auto& stack = _stock[JellyType(t)];
  JellyObject* piece = stack.top();
  stack.pop();
  _inUse.push_back(piece);
  piece->init(cell, point);
  if (static_cast<double>(shieldChance) > Random::lrandUniform()) piece->setIsShielded(true);
  if (t == JELLY_AVATAR) {
    engine::Texture2D* picture = Singleton<Player>::getInstance()->getAvatar();
    if (picture) {
      piece->resetBodyTexture(picture);
      piece->setBodyStencil(true);
    } else {
      piece->showBodyFrame("avatar.png");
      piece->setBodyStencil(false);
    }
  }
  return piece;
}

// The search in `_inUse` refuses a piece already returned, which would otherwise sit on its stack
// twice and be handed to two cells.
bool JellyPool::recycle(JellyObject* piece) {
  auto it = std::find(_inUse.begin(), _inUse.end(), piece);
  if (it == _inUse.end()) return false;
  _inUse.erase(it);
  piece->reset();
  _stock[piece->getType()].push(piece);
  return true;
}

void JellyPool::recycleAll() {
  for (JellyObject* p : _inUse) {
    p->reset();
    _stock[p->getType()].push(p);
  }
  _inUse.clear();
}
