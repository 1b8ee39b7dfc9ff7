/*
 * Shows a sprite frame as one textured quad. The factories and the texture setters look up or
 * build a frame and pass it to setSpriteFrame(SpriteFrame*), which replaces _frame and the content
 * size together. For drawing, computeLocalQuad() works out the corners from that frame, the flips
 * and the displayed colour, and draw() carries them through the node's transform to the renderer.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
RefPtr<Sprite> Sprite::create() { return makeRef<Sprite>(); }

RefPtr<Sprite> Sprite::create(const std::string& file) {
  auto s = makeRef<Sprite>();
  s->setTexture(file);
  return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
  auto s = makeRef<Sprite>();
  s->setSpriteFrame(name);
  return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto s = makeRef<Sprite>();
  if (!frame) GR_LOGE("Sprite::createWithSpriteFrame: null frame");
  s->setSpriteFrame(frame);
  return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
  auto s = makeRef<Sprite>();
  s->setTexture(texture);
  return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  auto s = makeRef<Sprite>();
  s->setTexture(texture);
  // The rectangle is cut from the texture of the current frame, so setTexture() has to run first.
  if (texture) s->setTextureRect(rect, rotated);
  return s;
}

Sprite::Sprite() { _anchorPoint = Vec2(0.5f, 0.5f); }

// A null frame empties the sprite and sets its content size to zero.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
  _frame.reset(frame);
  setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& name) {
  // An empty name asks for a sprite without a picture (a frame is set later).
  SpriteFrame* f = name.empty() ? nullptr : SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!f && !name.empty()) GR_LOGE("Sprite: sprite frame '%s' not found", name.c_str());
  setSpriteFrame(f);
}

void Sprite::setTexture(Texture2D* texture) {
  if (!texture) {
    setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
    return;
  }
  // Frames are built from pixel rectangles; this one covers the whole texture.
  Rect r(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
  setSpriteFrame(SpriteFrame::createWithTexture(texture, r).get());
}

void Sprite::setTexture(const std::string& file) {
  Texture2D* t = TextureCache::getInstance()->addImage(file);
  if (!t) GR_LOGE("Sprite: picture '%s' could not be loaded", file.c_str());
  setTexture(t);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) { setTextureRect(rect, rotated, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
  Texture2D* t = getTexture();
  float s = ScreenMetrics::get().getContentScaleFactor();
  // Points become pixels: at a scale factor of 2, a rect at (10, 0) sized 50 x 40 becomes (20, 0)
  // sized 100 x 80. The trim offset passed below is zero, which centres the region in the
  // untrimmed size.
  Rect px(rect.origin * s, rect.size * s);
  setSpriteFrame(SpriteFrame::createWithTexture(t, px, rotated, Vec2(), untrimmed * s).get());
}

Rect Sprite::getTextureRect() const { return _frame ? _frame->getRect() : Rect(); }

bool Sprite::computeLocalQuad(Quad& q) const {
  if (!_frame) return false;
  Vec2 bl, br, tl, tr;
  if (!_frame->getCornerUVs(bl, br, tl, tr)) return false;
  const Rect r = _frame->getRect();
  const Vec2 off = _frame->getOffset();
  const float ox = _flippedX ? -off.x : off.x;
  const float oy = _flippedY ? -off.y : off.y;
  // The trimmed region is centred in the content size, then shifted by its offset. With width 100,
  // region 80 and offset 5, x runs from 15 to 95; flipped, the offset is -5 and x runs from 5 to
  // 85, the exact mirror.
  const float x0 = (_contentSize.width - r.size.width) / 2 + ox;
  const float y0 = (_contentSize.height - r.size.height) / 2 + oy;
  const float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
  // Flipping swaps texture coordinates only; the corners keep their places, so q.bl stays the
  // lower-left one.
  if (_flippedX) {
    std::swap(bl, br);
    std::swap(tl, tr);
  }
  if (_flippedY) {
    std::swap(bl, tl);
    std::swap(br, tr);
  }
  const Color4B c(getDisplayedColor(), getDisplayedOpacity());
  auto set = [&](Vertex& v, float x, float y, const Vec2& uv) {
    v.position = Vec3(x, y, 0);
    v.color = c;
    v.u = uv.x;
    v.v = uv.y;
  };
  set(q.bl, x0, y0, bl);
  set(q.br, x1, y0, br);
  set(q.tl, x0, y1, tl);
  set(q.tr, x1, y1, tr);
  return true;
}

void Sprite::draw(Renderer& renderer, const Mat4& transform, uint32_t) {
  Quad q;
  // All four corners share one colour, so a single alpha tells whether the quad is invisible.
  if (!computeLocalQuad(q) || q.bl.color.a == 0) return;
  for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
    Vec2 p = transform.transformPoint(Vec2(v->position.x, v->position.y));
    v->position = Vec3(p.x, p.y, 0);
  }
  renderer.addQuad(getTexture(), _programState.get(), _blend, q, _frame->getMesh());
}
}  // namespace engine
