// Actions change a node over time; ActionManager steps them once per frame.
// Time model: an action's update(t) takes normalized time t in [0, 1] (easing
// may go slightly outside); step(dt) turns frame time into t. Composites
// (Sequence, Spawn, Repeat) and easings drive their children through update(t),
// so nested timing stays exact.
//
// clone() gives a fresh, unstarted copy; every class's clone() returns its own type.
#pragma once
#include "engine/base/Ref.h"

namespace engine {
class Node;

// Frame times are summed in double; an action counts as finished when its
// elapsed time is within this many seconds of its duration, so 3 x 0.1 s
// frames finish a 0.3 s action in 3 frames despite rounding.
constexpr double kActionTimeEpsilon = 1e-5;

#define GR_ACTION_CLONE(Class)                                                            \
 public:                                                                                  \
  RefPtr<Class> clone() const { return RefPtr<Class>(static_cast<Class*>(cloneImpl())); } \
                                                                                          \
 protected:                                                                               \
  Action* cloneImpl() const override;                                                     \
                                                                                          \
 public:

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  RefPtr<Action> clone() const { return RefPtr<Action>(cloneImpl()); }
  virtual void startWithTarget(Node* target);
  // Called when the action ends or is stopped; the target is forgotten.
  virtual void stop();
  virtual void step(float dt) = 0;
  virtual void update(float t) {}
  virtual bool isDone() const { return _done; }

  Node* getTarget() const { return _target; }
  Node* getOriginalTarget() const { return _originalTarget; }
  void setTag(int tag) { _tag = tag; }
  int getTag() const { return _tag; }

 protected:
  Action() = default;
  virtual Action* cloneImpl() const = 0;
  Node* _target = nullptr;
  Node* _originalTarget = nullptr;
  int _tag = INVALID_TAG;
  bool _done = false;
};

class FiniteTimeAction : public Action {
 public:
  RefPtr<FiniteTimeAction> clone() const {
    return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(cloneImpl()));
  }
  float getDuration() const { return _duration; }
  void setDuration(float d) { _duration = d < 0 ? 0 : d; }

 protected:
  FiniteTimeAction() = default;
  float _duration = 0;
};
}  // namespace engine
