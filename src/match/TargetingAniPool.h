#pragma once
// Icons flying to the HUD's goal display (or to a caller's point); the arrival
// action runs when they land, or at once when no sprite is free.
#include <functional>
#include <string>
#include <vector>

#include "match/EffectPool.h"

class TargetingAniPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 64;
  static TargetingAniPool* getInstance();
  TargetingAniPool();

  engine::Node* getObject(engine::Vec2 from, const std::string& frame, std::function<void()> onArrive, float duration);
  engine::Node* getObject(engine::Vec2 from, engine::Vec2 to, engine::Node* parent, const std::string& frame,
                          std::function<void()> onArrive, float duration);
  void update(float dt) override;
  int inFlight() const { return static_cast<int>(_flights.size()); }
  // Seconds until the next icon lands and its arrival action runs.
  float timeToNextArrival() const;

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  void _onRecycleAll() override { _flights.clear(); }

 private:
  struct Flight {
    engine::Node* sprite;
    engine::Vec2 from;
    engine::Vec2 to;
    float duration;
    float elapsed;
    bool easeBoth;
    std::function<void()> onArrive;
  };
  engine::Node* _start(engine::Vec2 from, engine::Vec2 to, engine::Node* parent, const std::string& frame,
                       std::function<void()>& onArrive, float duration, bool easeBoth);
  std::vector<Flight> _flights;
};
