/*
 * Shows earned points as flying texts and holds the points back until each text lands. getObject
 * takes a text from the pool and records a flight, and update moves the flights through hop, wait
 * and fly before recycling the text and adding its points. The same timing runs without looks, so
 * the score changes at the same moments whether or not anything is drawn.
 */
#include "match/ScoreTextPool.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "match/GameLevel.h"
#include "match/HUD.h"

ScoreTextPool* ScoreTextPool::getInstance() { return Singleton<ScoreTextPool>::getInstance(); }

ScoreTextPool::ScoreTextPool() : EffectPool(CAPACITY) { _flights.reserve(CAPACITY); }

engine::RefPtr<engine::Node> ScoreTextPool::_createObject() {
  auto label = engine::Label::create("", "Helvetica", 100.0f, engine::Size{0, 0}, engine::TextHAlignment::LEFT,
                                     engine::TextVAlignment::CENTER);
  // The points fly over cars and sky alike: white with the HUD's plum rim.
  label->setTextColor(engine::Color4B{255, 255, 255, 255});
  label->enableOutline(engine::Color4B{58, 24, 92, 255}, 6);
  return label;
}

void ScoreTextPool::_arrive(int points) {
  GameLevel* gl = GameLevel::getInstance();
  gl->addScore(points);
  gl->updateScoreRate(points);
}

engine::Label* ScoreTextPool::getObject(engine::Vec2 position, int points) {
  engine::Node* text = _take();
  if (!text) {
    // Out of texts: the points still count, only their flight is not shown.
    _arrive(points);
    // Null does not mean the points are lost: here they have already counted, and without looks
    // they are still on their way.
    return nullptr;
  }
  if (!_looks) {
    _flights.push_back(Flight{text, points, position, position, position, 0.0f});
    return nullptr;
  }
  auto* label = static_cast<engine::Label*>(text);
  GameLevel* gl = GameLevel::getInstance();
  label->stopAllActions();
  label->setString("+" + std::to_string(points));
  label->setPosition(position);
  gl->getLayer(MatchLayer::Hud)->addChild(label);
  const float c = static_cast<float>(gl->getCellSize());
  const float r1 = Random::cosmeticUniform();
  const float r2 = Random::cosmeticUniform();
  // The hop ends up to half a cell to either side and between half a cell and a whole cell higher.
  // With a cell of 80, r1 = 0.75 and r2 = 0.5 it goes 20 right and 60 up.
  const engine::Vec2 hop{position.x + c / 2.0f * (2.0f * r1 - 1.0f), position.y + c * (0.5f * r2 + 0.5f)};
  _flights.push_back(Flight{label, points, position, hop, HUD::getInstance()->getScoreLabelPosition(), 0.0f});
  return label;
}

float ScoreTextPool::timeToNextArrival() const {
  float t = std::numeric_limits<float>::infinity();
  // A flight lasts 0.9 s in total, so one that is 0.3 s old has 0.6 s left. With no flights the
  // result stays infinity.
  for (const Flight& f : _flights) t = std::min(t, std::max(0.0f, HOP_TIME + WAIT_TIME + FLY_TIME - f.elapsed));
  return t;
}

void ScoreTextPool::update(float dt) {
  for (size_t i = 0; i < _flights.size();) {
    Flight& f = _flights[i];
    f.elapsed += dt;
    const float t = f.elapsed;
    if (t < HOP_TIME) {
      if (_looks) f.label->setPosition(lerp(f.from, f.hop, easeInOut(t / HOP_TIME, 2.0f)));
    } else if (t < HOP_TIME + WAIT_TIME) {
      if (_looks) f.label->setPosition(f.hop);
    } else if (t < HOP_TIME + WAIT_TIME + FLY_TIME) {
      if (_looks) f.label->setPosition(lerp(f.hop, f.to, easeIn((t - HOP_TIME - WAIT_TIME) / FLY_TIME, 2.0f)));
    } else {
      // The flight is copied because erasing its entry invalidates f. The index is not advanced,
      // as the next flight has moved into this slot.
      const Flight done = f;
      _flights.erase(_flights.begin() + static_cast<long>(i));
      if (_looks) done.label->stopAllActions();
      recycle(done.label);
      _arrive(done.points);
      continue;
    }
    ++i;
  }
}
