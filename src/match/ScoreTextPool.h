#pragma once
// Score texts: "+points" hops up from the cell, waits and flies to the HUD's
// score line; the points count when it arrives.
#include <vector>

#include "match/EffectPool.h"

namespace engine {
class Label;
}

class ScoreTextPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 20;
  static constexpr float HOP_TIME = 0.2f;
  static constexpr float WAIT_TIME = 0.5f;
  static constexpr float FLY_TIME = 0.2f;
  static ScoreTextPool* getInstance();
  ScoreTextPool();

  engine::Label* getObject(engine::Vec2 position, int points);
  void update(float dt) override;
  int inFlight() const { return static_cast<int>(_flights.size()); }
  // Seconds until the next text arrives and its points count.
  float timeToNextArrival() const;

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  void _onRecycleAll() override { _flights.clear(); }

 private:
  struct Flight {
    engine::Node* label;
    int points;
    engine::Vec2 from;
    engine::Vec2 hop;
    engine::Vec2 to;
    float elapsed;
  };
  void _arrive(int points);
  std::vector<Flight> _flights;
};
