/*
 * Works out how the design area maps onto the frame. The setters store sizes and the crop range
 * and refuse non-positive sizes, which later code divides by. Nothing derived is cached, so a new
 * frame size shows in the next query. showsAll() picks the fit, getScreenScale() follows it, and
 * the visible rectangle and the viewport both build on that scale.
 */
#include "engine/render/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace engine {

ScreenMetrics& ScreenMetrics::get() {
  static ScreenMetrics metrics;
  return metrics;
}

bool ScreenMetrics::setDesignSize(float w, float h) {
  if (w <= 0 || h <= 0) return false;
  _designSize = Size(w, h);
  return true;
}

void ScreenMetrics::setFrameSize(float w, float h) {
  if (w <= 0 || h <= 0) return;
  _frameSize = Size(w, h);
}

void ScreenMetrics::setContentScaleFactor(float f) {
  if (f > 0) _contentScaleFactor = f;
}

bool ScreenMetrics::setCropRange(float minAspect, float maxAspect) {
  // Negated comparisons, so that a NaN bound is refused as well; minAspect < 0 would let it
  // through.
  if (!(minAspect >= 0) || !(maxAspect >= minAspect)) return false;
  _cropMin = minAspect;
  _cropMax = maxAspect;
  return true;
}

bool ScreenMetrics::showsAll() const {
  const float aspect = _frameSize.width / _frameSize.height;
  return aspect < _cropMin || aspect > _cropMax;
}

float ScreenMetrics::getScreenScale() const {
  const float sx = _frameSize.width / _designSize.width, sy = _frameSize.height / _designSize.height;
  return showsAll() ? std::min(sx, sy) : std::max(sx, sy);
}

Rect ScreenMetrics::getViewport() const {
  if (!showsAll()) return Rect(0, 0, _frameSize.width, _frameSize.height);
  const float s = getScreenScale();
  // A 614 x 1024 design in a 1024 x 1024 frame that shows all has s = 1, giving a viewport at
  // (205, 0) of size 614 x 1024.
  const float w = std::round(_designSize.width * s), h = std::round(_designSize.height * s);
  return Rect(std::round((_frameSize.width - w) / 2), std::round((_frameSize.height - h) / 2), w, h);
}

Size ScreenMetrics::getVisibleSize() const {
  float s = getScreenScale();
  // When showing all, s is the smaller ratio, so both minimums give the design size. When
  // cropping, a 614 x 2048 frame has s = 2 and shows 307 x 1024 of a 614 x 1024 design.
  return Size(std::min(_designSize.width, _frameSize.width / s), std::min(_designSize.height, _frameSize.height / s));
}

Vec2 ScreenMetrics::getVisibleOrigin() const {
  Size v = getVisibleSize();
  return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
}

// Through the viewport, so that a point on a bar lies outside the design area.
Vec2 ScreenMetrics::convertToGL(const Vec2& px) const {
  const Rect v = getViewport();
  const Size visible = getVisibleSize();
  const Vec2 o = getVisibleOrigin();
  // Taken from the rounded viewport, not getScreenScale(), so that the viewport's edges land
  // exactly on the visible rectangle's edges.
  const float sx = v.size.width / visible.width, sy = v.size.height / visible.height;
  return Vec2((px.x - v.origin.x) / sx + o.x, (_frameSize.height - px.y - v.origin.y) / sy + o.y);
}

Vec2 ScreenMetrics::convertToUI(const Vec2& p) const {
  const Rect v = getViewport();
  const Size visible = getVisibleSize();
  const Vec2 o = getVisibleOrigin();
  const float sx = v.size.width / visible.width, sy = v.size.height / visible.height;
  return Vec2((p.x - o.x) * sx + v.origin.x, _frameSize.height - v.origin.y - (p.y - o.y) * sy);
}
}  // namespace engine
