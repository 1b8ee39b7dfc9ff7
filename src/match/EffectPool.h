#pragma once
// Shared pattern of the match's effect pools: a fixed number of objects made
// once by init(), handed out from the back of the free list (last returned,
// first reused) and returned by recycle. A request finding no free object is
// dropped. Each pool moves its objects with its own timelines, advanced by the
// match every frame, so a match plays the same at any speed. In a match
// without looks the objects are bare nodes that only keep count (a pool that
// only shows something hands none out); what a flight does on arrival still
// happens at the same time.
#include <deque>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
}

class EffectPool {
 public:
  explicit EffectPool(int capacity);
  virtual ~EffectPool();
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;

  void init();
  bool recycle(engine::Node* object);
  void recycleAll();
  void occupy(engine::Node* object);
  virtual void update(float dt) = 0;

  int getCapacity() const { return _capacity; }
  int getFreeCount() const { return static_cast<int>(_free.size()); }
  int getInUseCount() const { return static_cast<int>(_inUse.size()); }
  const std::vector<engine::Node*>& getInUse() const { return _inUse; }
  bool isInitialised() const { return _initialised; }
  bool showsLooks() const { return _looks; }

  // Objects of all pools made so far (debug check that play makes none).
  static int createdCount();

  // Easing curves of the effects, t in 0..1.
  static float easeIn(float t, float rate);
  static float easeOut(float t, float rate);
  static float easeInOut(float t, float rate);
  static engine::Vec2 lerp(engine::Vec2 a, engine::Vec2 b, float t);

 protected:
  virtual engine::RefPtr<engine::Node> _createObject() = 0;
  // Drops the timelines of objects that recycleAll took back.
  virtual void _onRecycleAll() {}
  // Takes the back of the free list into use, or null when none is free.
  engine::Node* _take();

  int _capacity;
  std::deque<engine::RefPtr<engine::Node>> _free;
  std::vector<engine::Node*> _inUse;
  std::vector<engine::RefPtr<engine::Node>> _all;
  bool _initialised = false;
  bool _looks = true;
};
