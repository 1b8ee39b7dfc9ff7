#pragma once
// Row and column bonuses firing: two sprites race from the cell to both edges
// of the visible area at 2000 points per second.
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "match/EffectPool.h"

class BonusSweepPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 128;
  static constexpr float SPEED = 2000.0f;
  static BonusSweepPool* getInstance();
  BonusSweepPool();

  // True when the sweep was shown (two free sprites).
  bool getObject(BonusType type, engine::Vec2 position);
  void update(float dt) override;

  struct Run {
    engine::Node* sprite;
    engine::Vec2 from;
    engine::Vec2 to;
    float elapsed;
    float duration;
  };
  const std::vector<Run>& getRuns() const { return _runs; }

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  void _onRecycleAll() override { _runs.clear(); }

 private:
  std::vector<Run> _runs;
};
