// Actions that take time. Each finishes on the frame where its elapsed time
// reaches its duration and then lands exactly on its end value.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Action.h"

namespace engine {
class Animation;
class SpriteFrame;

class ActionInterval : public FiniteTimeAction {
 public:
  RefPtr<ActionInterval> clone() const { return RefPtr<ActionInterval>(static_cast<ActionInterval*>(cloneImpl())); }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  double getElapsed() const { return _elapsed; }

 protected:
  explicit ActionInterval(float duration) { setDuration(duration); }
  double _elapsed = 0;
};

// Moves by a delta; moves made meanwhile by others are kept, so MoveBys stack.
class MoveBy : public ActionInterval {
  GR_ACTION_CLONE(MoveBy)
  static RefPtr<MoveBy> create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveBy(float d, const Vec2& delta) : ActionInterval(d), _delta(delta) {}
  Vec2 _delta, _start, _previous;
};

// Goes to an absolute point along a straight line (it does not stack with other moves).
class MoveTo : public MoveBy {
  GR_ACTION_CLONE(MoveTo)
  static RefPtr<MoveTo> create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  MoveTo(float d, const Vec2& end) : MoveBy(d, Vec2()), _end(end) {}
  Vec2 _end;
};

class ScaleTo : public ActionInterval {
  GR_ACTION_CLONE(ScaleTo)
  static RefPtr<ScaleTo> create(float duration, float s) { return create(duration, s, s); }
  static RefPtr<ScaleTo> create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ScaleTo(float d, float sx, float sy) : ActionInterval(d), _endX(sx), _endY(sy) {}
  float _endX, _endY, _startX = 1, _startY = 1;
};

// Multiplies the scale at start by (sx, sy).
class ScaleBy : public ScaleTo {
  GR_ACTION_CLONE(ScaleBy)
  static RefPtr<ScaleBy> create(float duration, float s) { return create(duration, s, s); }
  static RefPtr<ScaleBy> create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;

 protected:
  ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), _byX(sx), _byY(sy) {}
  float _byX, _byY;
};

// Turns the shorter way round to the given angle (clockwise degrees); the
// end value is the given angle itself.
class RotateTo : public ActionInterval {
  GR_ACTION_CLONE(RotateTo)
  static RefPtr<RotateTo> create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateTo(float d, float a) : ActionInterval(d), _end(a) {}
  float _end, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
  GR_ACTION_CLONE(RotateBy)
  static RefPtr<RotateBy> create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  RotateBy(float d, float a) : ActionInterval(d), _delta(a) {}
  float _delta, _start = 0;
};

class FadeTo : public ActionInterval {
  GR_ACTION_CLONE(FadeTo)
  static RefPtr<FadeTo> create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(float d, uint8_t o) : ActionInterval(d), _end(o) {}
  uint8_t _end, _start = 255;
};

class FadeIn : public FadeTo {
  GR_ACTION_CLONE(FadeIn)
  static RefPtr<FadeIn> create(float duration);

 protected:
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
  GR_ACTION_CLONE(FadeOut)
  static RefPtr<FadeOut> create(float duration);

 protected:
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
  GR_ACTION_CLONE(TintTo)
  static RefPtr<TintTo> create(float duration, const Color3B& color);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  TintTo(float d, const Color3B& c) : ActionInterval(d), _end(c) {}
  Color3B _end, _start;
};

class SkewTo : public ActionInterval {
  GR_ACTION_CLONE(SkewTo)
  static RefPtr<SkewTo> create(float duration, float skewX, float skewY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  SkewTo(float d, float sx, float sy) : ActionInterval(d), _endX(sx), _endY(sy) {}
  float _endX, _endY, _startX = 0, _startY = 0;
};

class DelayTime : public ActionInterval {
  GR_ACTION_CLONE(DelayTime)
  static RefPtr<DelayTime> create(float duration);

 protected:
  explicit DelayTime(float d) : ActionInterval(d) {}
};

// Runs its actions one after the other; an action at the boundary of two
// (an instant, or the end of one) runs when the time reaches it.
class Sequence : public ActionInterval {
  GR_ACTION_CLONE(Sequence)
  static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  static RefPtr<Sequence> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return _actions; }

 protected:
  explicit Sequence(const std::vector<RefPtr<FiniteTimeAction>>& actions);
  std::vector<RefPtr<FiniteTimeAction>> _actions;
  std::vector<double> _ends;    // end time of each action
  std::vector<uint8_t> _state;  // 0 not started, 1 running, 2 finished
};

// Runs its actions together; it lasts as long as the longest.
class Spawn : public ActionInterval {
  GR_ACTION_CLONE(Spawn)
  static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> actions);
  static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  explicit Spawn(const std::vector<RefPtr<FiniteTimeAction>>& actions);
  std::vector<RefPtr<FiniteTimeAction>> _actions;
  std::vector<uint8_t> _finished;
};

// Runs an action `times` times in a row (restarting it from the target's
// state at each run, so MoveBy keeps moving).
class Repeat : public ActionInterval {
  GR_ACTION_CLONE(Repeat)
  static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times);
  RefPtr<FiniteTimeAction> _inner;
  unsigned _times;
  unsigned _completed = 0;
  bool _innerRunning = false;
};

// Never done; time left over at the end of one run goes into the next.
class RepeatForever : public ActionInterval {
  GR_ACTION_CLONE(RepeatForever)
  static RefPtr<RepeatForever> create(const RefPtr<FiniteTimeAction>& action);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }

 protected:
  explicit RepeatForever(const RefPtr<FiniteTimeAction>& action);
  RefPtr<FiniteTimeAction> _inner;
  double _innerElapsed = 0;
};

// Shows the animation's frames on a Sprite target.
class Animate : public ActionInterval {
  GR_ACTION_CLONE(Animate)
  static RefPtr<Animate> create(Animation* animation);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Animation* getAnimation() const { return _animation.get(); }

 protected:
  explicit Animate(Animation* animation);
  RefPtr<Animation> _animation;
  RefPtr<SpriteFrame> _originalFrame;
  int _shown = -1;
};

// Moves a ProgressTimer target's percentage.
class ProgressFromTo : public ActionInterval {
  GR_ACTION_CLONE(ProgressFromTo)
  static RefPtr<ProgressFromTo> create(float duration, float fromPercent, float toPercent);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  ProgressFromTo(float d, float from, float to) : ActionInterval(d), _from(from), _to(to) {}
  float _from, _to;
};

class ProgressTo : public ProgressFromTo {
  GR_ACTION_CLONE(ProgressTo)
  static RefPtr<ProgressTo> create(float duration, float percent);
  void startWithTarget(Node* target) override;

 protected:
  ProgressTo(float d, float to) : ProgressFromTo(d, 0, to) {}
};
}  // namespace engine
