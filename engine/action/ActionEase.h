// Easings: wrap an interval action and reshape its time. Every easing maps
// 0 to 0 and 1 to exactly 1, so the wrapped action still lands on its end value.
#pragma once
#include "engine/action/ActionInterval.h"

namespace engine {
// The easing curves as plain functions of t in [0, 1].
namespace tween {
// The power curves take rate as an exponent, and 1 leaves t unchanged. Values of t at or beyond
// either end return exactly 0 or 1.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
// period is the length of one swing measured in t, so 0.3 fits a little over three swings into the
// run. Results leave the range 0 to 1 on the way.
float elasticIn(float t, float period);
float elasticOut(float t, float period);
// Goes below 0 first, while backOut rises above 1 before it settles.
float backIn(float t);
float backOut(float t);
float bounceOut(float t);
}  // namespace tween

// Takes its duration from the inner action at construction. The inner action should be driven
// through this wrapper alone, since both write the same run state.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  // Borrowed pointer; the wrapper keeps its own reference.
  ActionInterval* getInnerAction() const { return _inner.get(); }

 protected:
  explicit ActionEase(const RefPtr<ActionInterval>& inner);
  // Maps linear time to eased time. It is const and works from t alone, so update() may be called
  // with any sequence of values.
  virtual float ease(float t) const = 0;
  // Not null in objects made by create(), and used without a check.
  RefPtr<ActionInterval> _inner;
};

// Declares a whole class per curve; create() returns an empty pointer for a null action. The
// bodies come from the matching macro in the source file.
#define GR_DECLARE_EASE(Class)                                         \
  class Class : public ActionEase {                                    \
    GR_ACTION_CLONE(Class)                                             \
    static RefPtr<Class> create(const RefPtr<ActionInterval>& action); \
                                                                       \
   protected:                                                          \
    explicit Class(const RefPtr<ActionInterval>& a) : ActionEase(a) {} \
    float ease(float t) const override;                                \
  };

// As above, with one number kept in _param so that clones carry it over. Param only names the
// argument of create().
#define GR_DECLARE_EASE_PARAM(Class, Param, Default)                                          \
  class Class : public ActionEase {                                                           \
    GR_ACTION_CLONE(Class)                                                                    \
    static RefPtr<Class> create(const RefPtr<ActionInterval>& action, float Param = Default); \
                                                                                              \
   protected:                                                                                 \
    Class(const RefPtr<ActionInterval>& a, float p) : ActionEase(a), _param(p) {}             \
    float ease(float t) const override;                                                       \
    float _param;                                                                             \
  };

// The defaults apply when create() gets no second argument: rate 2 squares t in EaseIn and takes
// its square root in EaseOut.
GR_DECLARE_EASE_PARAM(EaseIn, rate, 2.f)
GR_DECLARE_EASE_PARAM(EaseOut, rate, 2.f)
GR_DECLARE_EASE_PARAM(EaseInOut, rate, 2.f)
GR_DECLARE_EASE(EaseSineIn)
GR_DECLARE_EASE(EaseSineOut)
GR_DECLARE_EASE(EaseSineInOut)
GR_DECLARE_EASE(EaseExponentialIn)
GR_DECLARE_EASE(EaseExponentialOut)
GR_DECLARE_EASE(EaseExponentialInOut)
GR_DECLARE_EASE_PARAM(EaseElasticIn, period, 0.3f)
GR_DECLARE_EASE_PARAM(EaseElasticOut, period, 0.3f)
GR_DECLARE_EASE(EaseBackIn)
GR_DECLARE_EASE(EaseBackOut)
GR_DECLARE_EASE(EaseBounceOut)

#undef GR_DECLARE_EASE
#undef GR_DECLARE_EASE_PARAM
}  // namespace engine
