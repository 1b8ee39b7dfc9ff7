#include "engine/render/ScreenMetrics.h"

#include <algorithm>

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

float ScreenMetrics::getScreenScale() const {
  return std::max(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
}

Size ScreenMetrics::getVisibleSize() const {
  float s = getScreenScale();
  return Size(std::min(_designSize.width, _frameSize.width / s),
              std::min(_designSize.height, _frameSize.height / s));
}

Vec2 ScreenMetrics::getVisibleOrigin() const {
  Size v = getVisibleSize();
  return Vec2((_designSize.width - v.width) / 2, (_designSize.height - v.height) / 2);
}

Vec2 ScreenMetrics::convertToGL(const Vec2& px) const {
  float s = getScreenScale();
  Vec2 o = getVisibleOrigin();
  return Vec2(px.x / s + o.x, (_frameSize.height - px.y) / s + o.y);
}

Vec2 ScreenMetrics::convertToUI(const Vec2& p) const {
  float s = getScreenScale();
  Vec2 o = getVisibleOrigin();
  return Vec2((p.x - o.x) * s, _frameSize.height - (p.y - o.y) * s);
}
}  // namespace engine
