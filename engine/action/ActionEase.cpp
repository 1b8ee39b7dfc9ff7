/*
 * Bends the time of a wrapped interval action. The step() inherited from ActionInterval works out
 * the linear fraction t and calls ActionEase::update(), which sends it through the subclass's
 * ease() and on to the inner action's update(). The inner action's own step() is not called here,
 * so the wrapper alone keeps time. Start and stop are forwarded, so both share one target and one
 * run. The curves are free functions in tween, and the two macros at the end tie each class to one
 * of them.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace tween {
namespace {
constexpr float kPiF = 3.14159265358979f;
// Sets how far the back curves overshoot: with this value backIn dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
// Every curve is pinned at both ends so the eased action lands exactly.
inline bool pinned(float t, float& out) {
  // Writes out only when it returns true, which is why callers may leave r uninitialised and must
  // not read it otherwise.
  if (t <= 0) {
    out = 0;
    return true;
  }
  if (t >= 1) {
    out = 1;
    return true;
  }
  return false;
}
}  // namespace

float easeIn(float t, float rate) {
  float r;
  // A rate above 1 starts slowly: t = 0.5 with rate 2 gives 0.25.
  return pinned(t, r) ? r : std::pow(t, rate);
}
float easeOut(float t, float rate) {
  float r;
  // The inverse power undoes easeIn at the same rate: t = 0.25 with rate 2 gives 0.5.
  return pinned(t, r) ? r : std::pow(t, 1.f / rate);
}
float easeInOut(float t, float rate) {
  float r;
  if (pinned(t, r)) return r;
  // Doubling t gives each half its own 0 to 1 range. With rate 2, t = 0.25 gives 0.125 and t =
  // 0.75 gives 0.875; the halves meet at 0.5.
  t *= 2;
  if (t < 1) return 0.5f * std::pow(t, rate);
  return 1.f - 0.5f * std::pow(2.f - t, rate);
}
float sineIn(float t) {
  float r;
  return pinned(t, r) ? r : 1.f - std::cos(t * kPiF / 2);
}
float sineOut(float t) {
  float r;
  return pinned(t, r) ? r : std::sin(t * kPiF / 2);
}
float sineInOut(float t) {
  float r;
  return pinned(t, r) ? r : -0.5f * (std::cos(kPiF * t) - 1.f);
}
float exponentialIn(float t) {
  float r;
  // The formula alone gives 2^-10, about 0.001, at t = 0, so the pinned start matters here.
  return pinned(t, r) ? r : std::pow(2.f, 10.f * (t - 1.f));
}
float exponentialOut(float t) {
  float r;
  return pinned(t, r) ? r : 1.f - std::pow(2.f, -10.f * t);
}
float exponentialInOut(float t) {
  float r;
  if (pinned(t, r)) return r;
  t *= 2;
  if (t < 1) return 0.5f * std::pow(2.f, 10.f * (t - 1.f));
  return 0.5f * (2.f - std::pow(2.f, -10.f * (t - 1.f)));
}
float elasticIn(float t, float period) {
  float r;
  if (pinned(t, r)) return r;
  // The quarter-period shift puts the sine at -1 when the shifted t reaches 0, so the negated
  // product ends at 1. The period is a divisor and must not be 0.
  float s = period / 4;
  t -= 1;
  return -std::pow(2.f, 10.f * t) * std::sin((t - s) * kPiF * 2 / period);
}
float elasticOut(float t, float period) {
  float r;
  if (pinned(t, r)) return r;
  // Here the same shift makes the sine -1 at t = 0, which cancels the + 1 and starts the curve at
  // 0.
  float s = period / 4;
  return std::pow(2.f, -10.f * t) * std::sin((t - s) * kPiF * 2 / period) + 1.f;
}
float backIn(float t) {
  float r;
  return pinned(t, r) ? r : t * t * ((kBack + 1) * t - kBack);
}
float backOut(float t) {
  float r;
  if (pinned(t, r)) return r;
  // Mirrors backIn: the result equals 1 - backIn(1 - t), so it passes 1 before settling; t = 0.5
  // gives about 1.088.
  t -= 1;
  return t * t * ((kBack + 1) * t + kBack) + 1;
}
float bounceOut(float t) {
  float r;
  if (pinned(t, r)) return r;
  // Four parabolas joined where they reach 1. As 7.5625 is 2.75 squared, the first gets there at t
  // = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
}  // namespace tween

// The null test only protects reading the duration; the other methods use _inner unchecked and
// rely on create() refusing null.
ActionEase::ActionEase(const RefPtr<ActionInterval>& inner)
    : ActionInterval(inner ? inner->getDuration() : 0), _inner(inner) {}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  _inner->startWithTarget(target);
}
// Back and elastic curves can pass values below 0 or above 1, so inner actions must cope with
// both.
void ActionEase::update(float t) { _inner->update(ease(t)); }
void ActionEase::stop() {
  _inner->stop();
  ActionInterval::stop();
}

// The clone gets its own copy of the inner action, because run state such as the start position
// lives in it and two running wrappers would overwrite each other's.
#define GR_DEFINE_EASE(Class, expr)                                       \
  RefPtr<Class> Class::create(const RefPtr<ActionInterval>& a) {          \
    if (!a) {                                                             \
      GR_LOGE(#Class "::create: null action");                            \
      return {};                                                          \
    }                                                                     \
    return RefPtr<Class>(new Class(a));                                   \
  }                                                                       \
  Action* Class::cloneImpl() const { return new Class(_inner->clone()); } \
  float Class::ease(float t) const { return expr; }

// expr is pasted into the body of ease(), so it can name both t and _param.
#define GR_DEFINE_EASE_PARAM(Class, expr)                                         \
  RefPtr<Class> Class::create(const RefPtr<ActionInterval>& a, float p) {         \
    if (!a) {                                                                     \
      GR_LOGE(#Class "::create: null action");                                    \
      return {};                                                                  \
    }                                                                             \
    return RefPtr<Class>(new Class(a, p));                                        \
  }                                                                               \
  Action* Class::cloneImpl() const { return new Class(_inner->clone(), _param); } \
  float Class::ease(float t) const { return expr; }

// The classes and their macro kind must match the declarations in the header; the parameter form
// defines a create() with a second argument.
GR_DEFINE_EASE_PARAM(EaseIn, tween::easeIn(t, _param))
GR_DEFINE_EASE_PARAM(EaseOut, tween::easeOut(t, _param))
GR_DEFINE_EASE_PARAM(EaseInOut, tween::easeInOut(t, _param))
GR_DEFINE_EASE(EaseSineIn, tween::sineIn(t))
GR_DEFINE_EASE(EaseSineOut, tween::sineOut(t))
GR_DEFINE_EASE(EaseSineInOut, tween::sineInOut(t))
GR_DEFINE_EASE(EaseExponentialIn, tween::exponentialIn(t))
GR_DEFINE_EASE(EaseExponentialOut, tween::exponentialOut(t))
GR_DEFINE_EASE(EaseExponentialInOut, tween::exponentialInOut(t))
GR_DEFINE_EASE_PARAM(EaseElasticIn, tween::elasticIn(t, _param))
GR_DEFINE_EASE_PARAM(EaseElasticOut, tween::elasticOut(t, _param))
GR_DEFINE_EASE(EaseBackIn, tween::backIn(t))
GR_DEFINE_EASE(EaseBackOut, tween::backOut(t))
GR_DEFINE_EASE(EaseBounceOut, tween::bounceOut(t))
}  // namespace engine
