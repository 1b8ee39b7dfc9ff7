/*
 * Sprites lent by getObject come back on their own once update has run through their frames.
 */
#pragma once
// Explosions of cleared jellies: a four-frame animation played once.
#include <string>
#include <vector>

#include "match/EffectPool.h"

namespace engine {
class Sprite;
}

class ExplosionAnimationPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 64;
  static constexpr float FRAME_TIME = 0.05f;
  static ExplosionAnimationPool* getInstance();
  ExplosionAnimationPool();

  // Null without looks or when all sprites are in use.
  engine::Sprite* getObject(engine::Vec2 position);
  void update(float dt) override;

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  // Clears the runs too, so update does not advance sprites that are already free.
  void _onRecycleAll() override { _running.clear(); }

 private:
  struct Run {
    engine::Sprite* sprite;
    float elapsed;
  };
  std::vector<std::string> _frames;
  std::vector<Run> _running;
};
