/*
 * Runs actions that take time: step() adds dt to the elapsed time, turns it into a fraction t and
 * hands it to update(), which changes the target. Simple actions record the node's state in
 * startWithTarget(), so a run must be started before it is updated. Sequence, Spawn and Repeat
 * drive their children through startWithTarget(), update() and stop(), not through step().
 * RepeatForever replaces step() and keeps its own clock. A child's update() can run game code that
 * stops the parent, so the containers test _target before they go on.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Animation.h"
#include "engine/scene/Node.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Rounds, then clamps, because easing can push t outside 0 to 1 and converting an out-of-range
// float to uint8_t is undefined. From 0 to 255, t = 0.5 gives 128 and t = 1.1 stays at 255.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
  float v = std::round(lerp(a, b, t));
  return uint8_t(std::min(255.f, std::max(0.f, v)));
}
}  // namespace

// --- ActionInterval -----------------------------------------------------------

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  _elapsed = 0;
}

void ActionInterval::step(float dt) {
  _elapsed += dt;
  float t = 1;
  // Within the epsilon of the end, t stays exactly 1, which the t == 1.f tests below depend on. A
  // zero duration also gives 1, on the first step, without dividing.
  if (_duration > 0 && _elapsed + kActionTimeEpsilon < _duration) t = float(_elapsed / _duration);
  update(t);
  if (t >= 1) _done = true;
}

// --- MoveBy / MoveTo ---------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float d, const Vec2& delta) { return RefPtr<MoveBy>(new MoveBy(d, delta)); }
// Clones copy the settings, not the progress of a run; the copy reads its own start values when
// started.
Action* MoveBy::cloneImpl() const { return new MoveBy(_duration, _delta); }
void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = _previous = target->getPosition();
}
void MoveBy::update(float t) {
  if (!_target) return;
  // Moves made meanwhile by others (another MoveBy, game code) are kept.
  _start += _target->getPosition() - _previous;
  // With start 0 and delta 100, t = 0.5 sets 50. If other code then moves the node to 60, _start
  // becomes 10 and the run ends at 110.
  _previous = _start + _delta * t;
  _target->setPosition(_previous);
}

RefPtr<MoveTo> MoveTo::create(float d, const Vec2& p) { return RefPtr<MoveTo>(new MoveTo(d, p)); }
// Passes _end, since _delta is worked out anew at each start.
Action* MoveTo::cloneImpl() const { return new MoveTo(_duration, _end); }
void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Must follow MoveBy::startWithTarget(), which fills in _start.
  _delta = _end - _start;
}
void MoveTo::update(float t) {
  if (!_target) return;
  // Uses _end itself at t = 1 to avoid rounding error. Unlike MoveBy, this overwrites moves made
  // by others during the run.
  _target->setPosition(t == 1.f ? _end : _start + _delta * t);
}

// --- ScaleTo / ScaleBy -------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float d, float sx, float sy) { return RefPtr<ScaleTo>(new ScaleTo(d, sx, sy)); }
Action* ScaleTo::cloneImpl() const { return new ScaleTo(_duration, _endX, _endY); }
void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getScaleX();
  _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (!_target) return;
  if (t == 1.f)
    _target->setScale(_endX, _endY);
  else
    _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
}

RefPtr<ScaleBy> ScaleBy::create(float d, float sx, float sy) { return RefPtr<ScaleBy>(new ScaleBy(d, sx, sy)); }
Action* ScaleBy::cloneImpl() const { return new ScaleBy(_duration, _byX, _byY); }
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Turns the factor into an end value for ScaleTo::update(): start 2 and factor 3 give 6. A
  // second run multiplies again from the scale it finds.
  _endX = _startX * _byX;
  _endY = _startY * _byY;
}

// --- RotateTo / RotateBy -----------------------------------------------------

RefPtr<RotateTo> RotateTo::create(float d, float a) { return RefPtr<RotateTo>(new RotateTo(d, a)); }
Action* RotateTo::cloneImpl() const { return new RotateTo(_duration, _end); }
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
  // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20. fmod
  // keeps it within one turn, so a single correction is enough.
  float diff = std::fmod(_end - _start, 360.f);
  if (diff > 180) diff -= 360;
  if (diff < -180) diff += 360;
  _diff = diff;
}
void RotateTo::update(float t) {
  if (!_target) return;
  // The last step sets _end as given, so a turn from 350 to 10 passes 360 on the way but finishes
  // at 10, not 370.
  _target->setRotation(t == 1.f ? _end : _start + _diff * t);
}

RefPtr<RotateBy> RotateBy::create(float d, float a) { return RefPtr<RotateBy>(new RotateBy(d, a)); }
Action* RotateBy::cloneImpl() const { return new RotateBy(_duration, _delta); }
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getRotation();
}
void RotateBy::update(float t) {
  // The angle is not reduced, so a delta of 720 makes two full turns.
  if (_target) _target->setRotation(_start + _delta * t);
}

// --- fades, tint, skew, delay --------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float d, uint8_t o) { return RefPtr<FadeTo>(new FadeTo(d, o)); }
Action* FadeTo::cloneImpl() const { return new FadeTo(_duration, _end); }
void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getOpacity();
}
void FadeTo::update(float t) {
  if (!_target) return;
  _target->setOpacity(t == 1.f ? _end : lerpByte(_start, _end, t));
}

RefPtr<FadeIn> FadeIn::create(float d) { return RefPtr<FadeIn>(new FadeIn(d)); }
Action* FadeIn::cloneImpl() const { return new FadeIn(_duration); }
RefPtr<FadeOut> FadeOut::create(float d) { return RefPtr<FadeOut>(new FadeOut(d)); }
Action* FadeOut::cloneImpl() const { return new FadeOut(_duration); }

RefPtr<TintTo> TintTo::create(float d, const Color3B& c) { return RefPtr<TintTo>(new TintTo(d, c)); }
Action* TintTo::cloneImpl() const { return new TintTo(_duration, _end); }
void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _start = target->getColor();
}
void TintTo::update(float t) {
  if (!_target) return;
  if (t == 1.f)
    _target->setColor(_end);
  else
    _target->setColor(
        Color3B(lerpByte(_start.r, _end.r, t), lerpByte(_start.g, _end.g, t), lerpByte(_start.b, _end.b, t)));
}

RefPtr<SkewTo> SkewTo::create(float d, float sx, float sy) { return RefPtr<SkewTo>(new SkewTo(d, sx, sy)); }
Action* SkewTo::cloneImpl() const { return new SkewTo(_duration, _endX, _endY); }
void SkewTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _startX = target->getSkewX();
  _startY = target->getSkewY();
}
void SkewTo::update(float t) {
  if (!_target) return;
  _target->setSkewX(t == 1.f ? _endX : lerp(_startX, _endX, t));
  _target->setSkewY(t == 1.f ? _endY : lerp(_startY, _endY, t));
}

RefPtr<DelayTime> DelayTime::create(float d) { return RefPtr<DelayTime>(new DelayTime(d)); }
Action* DelayTime::cloneImpl() const { return new DelayTime(_duration); }

// --- Sequence -------------------------------------------------------------------

namespace {
// Drops null entries, so the containers can use their children without checking.
std::vector<RefPtr<FiniteTimeAction>> nonNull(const std::vector<RefPtr<FiniteTimeAction>>& in) {
  std::vector<RefPtr<FiniteTimeAction>> out;
  for (auto& a : in)
    if (a) out.push_back(a);
  return out;
}
// Copies the children too, because they hold run state that two containers cannot share.
std::vector<RefPtr<FiniteTimeAction>> cloneAll(const std::vector<RefPtr<FiniteTimeAction>>& in) {
  std::vector<RefPtr<FiniteTimeAction>> out;
  for (auto& a : in) out.push_back(a->clone());
  return out;
}
}  // namespace

Sequence::Sequence(const std::vector<RefPtr<FiniteTimeAction>>& actions)
    : ActionInterval(0), _actions(nonNull(actions)) {
  // _ends holds running totals: durations 1, 0 and 2 give 1, 1 and 3. A child begins where the one
  // before it ends.
  double end = 0;
  for (auto& a : _actions) {
    end += a->getDuration();
    _ends.push_back(end);
  }
  setDuration(float(end));
  // States: 0 is not started, 1 is running, 2 is finished.
  _state.assign(_actions.size(), 0);
}

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}
RefPtr<Sequence> Sequence::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
  return RefPtr<Sequence>(new Sequence(actions));
}
Action* Sequence::cloneImpl() const { return new Sequence(cloneAll(_actions)); }

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Children are not started here but when their turn comes in update(), so that a MoveTo, for
  // example, reads the position left by the actions before it.
  std::fill(_state.begin(), _state.end(), 0);
}

void Sequence::update(float t) {
  const double total = _ends.empty() ? 0 : _ends.back();
  // Uses the double total at the end, so rounding in t cannot leave the last child unfinished.
  const double now = t >= 1 ? total : std::max(0.0, double(t) * total);
  Node* target = _target;
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_state[i] == 2) continue;
    FiniteTimeAction* a = _actions[i].get();
    const double begin = i == 0 ? 0 : _ends[i - 1];
    if (_state[i] == 0) {
      // Children are in time order, so nothing after this one is due either.
      if (begin > now + kActionTimeEpsilon) break;
      a->startWithTarget(target);
      _state[i] = 1;
    }
    // One long step can finish several children, each with its final update(1). With three of
    // length 1 and now at 2.5, two finish and the third gets 0.5. Zero-length children end here as
    // well, which keeps d below above 0.
    if (_ends[i] <= now + kActionTimeEpsilon) {
      a->update(1);
      if (!_target) return;  // stopped from inside (a call-back stopped the node's actions)
      // Marked after update(), so a stop() made during it still reaches this child, and before
      // a->stop(), so the child is not stopped twice.
      _state[i] = 2;
      a->stop();
      continue;
    }
    const double d = _ends[i] - begin;
    // The clamp matters when easing moves time back before this child's beginning.
    a->update(float(std::min(1.0, std::max(0.0, (now - begin) / d))));
    return;
  }
}

void Sequence::stop() {
  // Stops just the child that is running; those not yet started have nothing to undo, and finished
  // ones were stopped in update().
  for (size_t i = 0; i < _actions.size(); ++i)
    if (_state[i] == 1) {
      _state[i] = 2;
      _actions[i]->stop();
    }
  ActionInterval::stop();
}

// --- Spawn -----------------------------------------------------------------------

Spawn::Spawn(const std::vector<RefPtr<FiniteTimeAction>>& actions) : ActionInterval(0), _actions(nonNull(actions)) {
  float d = 0;
  // Lasts as long as its longest child.
  for (auto& a : _actions) d = std::max(d, a->getDuration());
  setDuration(d);
  _finished.assign(_actions.size(), 0);
}

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> actions) {
  return create(std::vector<RefPtr<FiniteTimeAction>>(actions));
}
RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
  return RefPtr<Spawn>(new Spawn(actions));
}
Action* Spawn::cloneImpl() const { return new Spawn(cloneAll(_actions)); }

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  std::fill(_finished.begin(), _finished.end(), 0);
  // Unlike in Sequence, the children start together and read the node's state before any of them
  // has changed it through update().
  for (auto& a : _actions) a->startWithTarget(target);
}

void Spawn::update(float t) {
  const double now = t >= 1 ? _duration : std::max(0.0, double(t) * _duration);
  for (size_t i = 0; i < _actions.size(); ++i) {
    if (_finished[i]) continue;
    FiniteTimeAction* a = _actions[i].get();
    const double d = a->getDuration();
    // Each child ends at its own time: with durations 1 and 3 and now at 1.5, the first gets 1 and
    // the second 0.5. A zero-length child counts as ended at once, so now / d does not divide by
    // 0.
    const bool ends = d <= now + kActionTimeEpsilon;
    a->update(ends ? 1.f : float(now / d));
    if (!_target) return;
    if (ends) {
      // A finished child is skipped from now on, so it does not keep writing its end value while
      // longer ones run.
      _finished[i] = 1;
      a->stop();
    }
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < _actions.size(); ++i)
    if (!_finished[i]) {
      // Marked first, so a nested stop() does not reach the same child again.
      _finished[i] = 1;
      _actions[i]->stop();
    }
  ActionInterval::stop();
}

// --- Repeat / RepeatForever ----------------------------------------------------------

Repeat::Repeat(const RefPtr<FiniteTimeAction>& action, unsigned times)
    : ActionInterval(action ? action->getDuration() * float(times) : 0), _inner(action), _times(times) {}

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned times) {
  if (!action) {
    GR_LOGE("Repeat::create: null action");
    return {};
  }
  return RefPtr<Repeat>(new Repeat(action, times));
}
Action* Repeat::cloneImpl() const { return new Repeat(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // The inner action is started in update(), so with zero times it does not run at all.
  _completed = 0;
  _innerRunning = false;
}

void Repeat::update(float t) {
  // Progress counted in runs: 3 times at t = 0.5 gives 1.5, one run complete and the second half
  // done.
  const double loops = t >= 1 ? double(_times) : std::max(0.0, double(t) * _times);
  const double d = _inner->getDuration();
  // Turns the epsilon from time into a share of one run. The value 1 for a zero-length action
  // avoids dividing by 0.
  const double eps = d > 0 ? kActionTimeEpsilon / d : 1;
  // Catches up on runs that a long step has passed, giving each its start, final update and stop.
  // Restarting lets relative actions add up: a MoveBy of 10 repeated 3 times moves 30.
  while (_completed < _times && double(_completed) + 1 <= loops + eps) {
    if (!_innerRunning) {
      _inner->startWithTarget(_target);
      _innerRunning = true;
    }
    _inner->update(1);
    if (!_target) return;
    _inner->stop();
    _innerRunning = false;
    ++_completed;
  }
  // Without this the code below would start one run too many.
  if (_completed >= _times) return;
  if (!_innerRunning) {
    _inner->startWithTarget(_target);
    _innerRunning = true;
  }
  _inner->update(float(std::min(1.0, std::max(0.0, loops - _completed))));
}

void Repeat::stop() {
  if (_innerRunning) {
    _innerRunning = false;
    _inner->stop();
  }
  ActionInterval::stop();
}

// Passes 0 as the duration because there is no end to report; a Sequence therefore counts it as
// taking no time.
RepeatForever::RepeatForever(const RefPtr<FiniteTimeAction>& action) : ActionInterval(0), _inner(action) {}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<FiniteTimeAction>& action) {
  if (!action) {
    GR_LOGE("RepeatForever::create: null action");
    return {};
  }
  return RefPtr<RepeatForever>(new RepeatForever(action));
}
Action* RepeatForever::cloneImpl() const { return new RepeatForever(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _innerElapsed = 0;
  _inner->startWithTarget(target);
}

// Does not set _done, so the loop goes on until it is stopped.
void RepeatForever::step(float dt) {
  if (!_target) return;
  const double d = _inner->getDuration();
  if (d <= 0) {  // an instant: once per frame
    _inner->update(1);
    if (!_target) return;
    _inner->stop();
    // Needed even for an instant, whose startWithTarget() clears the flag that blocks a second
    // execute().
    _inner->startWithTarget(_target);
    return;
  }
  _innerElapsed += dt;
  // Left-over time goes into the next run; a huge dt cannot spin for long.
  int guard = 0;
  while (_innerElapsed + kActionTimeEpsilon >= d && guard++ < 100) {
    _inner->update(1);
    if (!_target) return;
    _inner->stop();
    // With a length of 0.5 and a dt of 1.2, two runs complete and 0.2 is carried over. The max
    // covers a run ended slightly early by the epsilon.
    _innerElapsed = std::max(0.0, _innerElapsed - d);
    _inner->startWithTarget(_target);
  }
  // Reached with a full run still owed only after the 100-run limit; that time is dropped so the
  // fraction below stays under 1.
  if (_innerElapsed >= d) _innerElapsed = 0;
  _inner->update(float(_innerElapsed / d));
}

void RepeatForever::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// --- Animate ---------------------------------------------------------------------------

Animate::Animate(Animation* animation)
    : ActionInterval(animation ? animation->getDuration() : 0), _animation(animation) {}

RefPtr<Animate> Animate::create(Animation* animation) {
  if (!animation) {
    GR_LOGE("Animate::create: null animation");
    return {};
  }
  return RefPtr<Animate>(new Animate(animation));
}
// The temporary from clone() lives until the constructor has returned, so the raw pointer is valid
// while it runs.
Action* Animate::cloneImpl() const { return new Animate(_animation->clone().get()); }

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No frame has index -1, so the first update() sets one even at index 0.
  _shown = -1;
  _originalFrame = nullptr;
  if (auto* s = dynamic_cast<Sprite*>(target))
    _originalFrame.reset(s->getSpriteFrame());
  else
    GR_LOGE("Animate: the target is not a Sprite");
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(_target);
  const auto& frames = _animation->getFrames();
  if (!sprite || frames.empty()) return;
  const int n = int(frames.size());
  // A loop count of 0 plays once. With 4 frames and 2 loops there are 8 slots: t = 0.6 falls in
  // slot 4, which is frame 0 of the second loop. At t = 1 slot 7 is used, so the last frame stays
  // instead of wrapping to the first.
  const int total = n * int(std::max(1u, _animation->getLoops()));
  // The small bias keeps a frame boundary reached by summed frame times on the new frame.
  int idx = t >= 1 ? total - 1 : std::min(total - 1, int(std::floor(std::max(0.f, t) * total + 1e-4f)));
  // Leaves the sprite alone until the slot changes, so a frame set by other code stays until then.
  if (idx == _shown) return;
  _shown = idx;
  sprite->setSpriteFrame(frames[size_t(idx % n)].get());
}

void Animate::stop() {
  // Restores before ActionInterval::stop(), while _target can still be used.
  if (_animation->getRestoreOriginalFrame() && _originalFrame)
    if (auto* s = dynamic_cast<Sprite*>(_target)) s->setSpriteFrame(_originalFrame.get());
  _originalFrame = nullptr;
  ActionInterval::stop();
}

// --- progress ------------------------------------------------------------------------------

RefPtr<ProgressFromTo> ProgressFromTo::create(float d, float from, float to) {
  return RefPtr<ProgressFromTo>(new ProgressFromTo(d, from, to));
}
Action* ProgressFromTo::cloneImpl() const { return new ProgressFromTo(_duration, _from, _to); }
void ProgressFromTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Logs but carries on: the action keeps its duration, and update() does nothing on such a
  // target.
  if (!dynamic_cast<ProgressTimer*>(target)) GR_LOGE("ProgressTo: the target is not a ProgressTimer");
}
void ProgressFromTo::update(float t) {
  if (auto* p = dynamic_cast<ProgressTimer*>(_target)) p->setPercentage(t == 1.f ? _to : lerp(_from, _to, t));
}

RefPtr<ProgressTo> ProgressTo::create(float d, float to) { return RefPtr<ProgressTo>(new ProgressTo(d, to)); }
Action* ProgressTo::cloneImpl() const { return new ProgressTo(_duration, _to); }
void ProgressTo::startWithTarget(Node* target) {
  ProgressFromTo::startWithTarget(target);
  // Reads the start value at each start, so a repeated run begins from wherever the timer stands;
  // clones therefore pass only _to.
  if (auto* p = dynamic_cast<ProgressTimer*>(target)) _from = p->getPercentage();
}
}  // namespace engine
