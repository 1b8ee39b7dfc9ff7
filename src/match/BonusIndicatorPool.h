#pragma once
// A bonus flying onto a jelly: it grows at the start point, waits, flies to the
// jelly and gives it the bonus on arrival.
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "match/EffectPool.h"

class CellObject;

class BonusIndicatorPool : public EffectPool {
 public:
  static constexpr int CAPACITY = 5;
  static constexpr float GROW_TIME = 0.5f;
  static constexpr float WAIT_TIME = 0.5f;
  static constexpr float SPIN_TIME = 0.2f;
  static constexpr float TEMP_BLOCK_TIME = 0.6f;
  static BonusIndicatorPool* getInstance();
  BonusIndicatorPool();

  engine::Node* getObject(engine::Vec2 position, CellObject* cell, BonusType bonus, float duration);
  void getObjectWithDelay(engine::Vec2 position, CellObject* cell, BonusType bonus, float duration, float delay);
  void update(float dt) override;
  // Indicators flying or waiting for their delay.
  int inFlight() const { return static_cast<int>(_flights.size() + _delayed.size()); }
  // Seconds until a delayed indicator sets off or one in flight lands;
  // `setOff`: until the next delayed one sets off.
  float timeToNextEvent(float& setOff) const;

 protected:
  engine::RefPtr<engine::Node> _createObject() override;
  void _onRecycleAll() override;

 private:
  struct Flight {
    engine::Node* sprite;
    CellObject* cell;
    BonusType bonus;
    engine::Vec2 from;
    engine::Vec2 to;
    float duration;
    float elapsed;
  };
  struct Delayed {
    engine::Vec2 position;
    CellObject* cell;
    BonusType bonus;
    float duration;
    float delay;
  };
  std::vector<Flight> _flights;
  std::vector<Delayed> _delayed;
};
