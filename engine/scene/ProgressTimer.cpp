/*
 * Draws a rectangular part of a sprite as a progress bar. getShownRect turns percentage, midpoint
 * and rate into a rectangle, computeLocalQuad cuts the sprite's quad down to it, and draw moves
 * the result by this node's transform and submits it with the sprite's texture, program and
 * blending. The sprite is held as a source of these and is not added as a child.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {
RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
  auto p = makeRef<ProgressTimer>();
  p->setSprite(sprite);
  return p;
}

ProgressTimer::ProgressTimer() { _anchorPoint = Vec2(0.5f, 0.5f); }

// The size is copied here, and getShownRect measures against that copy, not the sprite's current
// size.
void ProgressTimer::setSprite(Sprite* sprite) {
  _sprite.reset(sprite);
  setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(const Vec2& m) {
  _midpoint = Vec2(std::min(1.f, std::max(0.f, m.x)), std::min(1.f, std::max(0.f, m.y)));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
  _rate = Vec2(std::min(1.f, std::max(0.f, r.x)), std::min(1.f, std::max(0.f, r.y)));
}

void ProgressTimer::setPercentage(float p) { _percentage = std::min(100.f, std::max(0.f, p)); }

Rect ProgressTimer::getShownRect() const {
  const float alpha = _percentage / 100.f;
  // For mid 0.5, rate 1 and 40 percent, shown is 0.4 and the span 0.3 to 0.7; with rate 0 the axis
  // stays full. The setters' clamping keeps lo and hi within 0 to 1.
  auto span = [&](float mid, float rate, float& lo, float& hi) {
    float shown = (1 - rate) + rate * alpha;
    lo = mid * (1 - shown);
    hi = lo + shown;
  };
  float x0, x1, y0, y1;
  span(_midpoint.x, _rate.x, x0, x1);
  span(_midpoint.y, _rate.y, y0, y1);
  const float w = _contentSize.width, h = _contentSize.height;
  return Rect(x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h);
}

bool ProgressTimer::computeLocalQuad(Quad& out) const {
  if (!_sprite) return false;
  Quad full;
  if (!_sprite->computeLocalQuad(full)) return false;
  // The sprite's quad may be smaller than the content (trimmed frames).
  Rect shown = getShownRect();
  const float qx0 = full.bl.position.x, qx1 = full.tr.position.x;
  const float qy0 = full.bl.position.y, qy1 = full.tr.position.y;
  const float x0 = std::max(qx0, shown.getMinX()), x1 = std::min(qx1, shown.getMaxX());
  const float y0 = std::max(qy0, shown.getMinY()), y1 = std::min(qy1, shown.getMaxY());
  // At 0 percent an axis with rate 1 has no extent, so nothing is drawn.
  if (x1 <= x0 || y1 <= y0) return false;

  // Texture coordinates by bilinear interpolation of the corners, which also
  // serves frames stored turned in their sheet.
  auto uvAt = [&](float x, float y) {
    float fx = qx1 > qx0 ? (x - qx0) / (qx1 - qx0) : 0;
    float fy = qy1 > qy0 ? (y - qy0) / (qy1 - qy0) : 0;
    float bu = full.bl.u + (full.br.u - full.bl.u) * fx, bv = full.bl.v + (full.br.v - full.bl.v) * fx;
    float tu = full.tl.u + (full.tr.u - full.tl.u) * fx, tv = full.tl.v + (full.tr.v - full.tl.v) * fx;
    return Vec2(bu + (tu - bu) * fy, bv + (tv - bv) * fy);
  };
  const Color3B sc = _sprite->getColor(), nc = getDisplayedColor();
  // Multiplied before dividing and narrowed last, so 200 tinted by 128 gives 25600 / 255 = 100,
  // rounded down.
  const Color4B c(uint8_t(sc.r * nc.r / 255), uint8_t(sc.g * nc.g / 255), uint8_t(sc.b * nc.b / 255),
                  uint8_t(_sprite->getOpacity() * getDisplayedOpacity() / 255));
  auto set = [&](Vertex& v, float x, float y) {
    Vec2 uv = uvAt(x, y);
    v.position = Vec3(x, y, 0);
    v.color = c;
    v.u = uv.x;
    v.v = uv.y;
  };
  set(out.bl, x0, y0);
  set(out.br, x1, y0);
  set(out.tl, x0, y1);
  set(out.tr, x1, y1);
  return true;
}

void ProgressTimer::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  Quad q;
  // A true result also means _sprite is set, which the addQuad call relies on.
  if (!computeLocalQuad(q) || q.bl.color.a == 0) return;
  for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    Vec2 p = transform.transformPoint(Vec2(v->position.x, v->position.y));
    v->position = Vec3(p.x, p.y, 0);
  }
  renderer.addQuad(_sprite->getTexture(), _sprite->getProgramState(), _sprite->getBlendFunc(), q);
}
}  // namespace engine
