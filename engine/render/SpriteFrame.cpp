/*
 * Keeps a picture's place in its texture in pixels and derives points and texture coordinates from
 * it on request. create() and clone() both build through createWithTexture(). The mesh is separate
 * state that cutMesh() fills from the texture's pixels; the setters for rectangle, rotation and
 * texture leave it as it was.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/ScreenMetrics.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
// Read at each call, so a changed content scale also changes the point sizes of frames that
// already exist.
float scale() { return ScreenMetrics::get().getContentScaleFactor(); }
}  // namespace

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
  Texture2D* t = TextureCache::getInstance()->addImage(textureFile);
  if (!t) return {};
  return createWithTexture(t, rect);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                   const Vec2& offset, const Size& originalSize) {
  auto f = makeRef<SpriteFrame>();
  f->_texture.reset(texture);
  f->_rect = rect;
  f->_rotated = rotated;
  f->_offset = offset;
  // One dimension of zero or less is enough to drop the whole given size.
  f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
  return f;
}

Rect SpriteFrame::getRect() const {
  float s = scale();
  return Rect(_rect.origin / s, _rect.size / s);
}
Vec2 SpriteFrame::getOffset() const { return _offset / scale(); }
Size SpriteFrame::getOriginalSize() const { return _originalSize / scale(); }

RefPtr<SpriteFrame> SpriteFrame::clone() const {
  auto f = createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
  // The clone shares the mesh object; nothing is cut again.
  f->_mesh = _mesh;
  return f;
}

void SpriteFrame::cutMesh() {
  if (!_texture || !_texture->hasPixels()) return;
  // The region the picture occupies in the texture.
  Rect region = _rect;
  // The mesh is cut in texture space: a turned 30 x 50 picture covers a region 50 wide and 30
  // high.
  if (_rotated) region.size = Size(_rect.size.height, _rect.size.width);
  _mesh = SpriteMesh::cut(_texture->getPixels().data(), _texture->getPixelsWide(), _texture->getPixelsHigh(), region);
}
bool SpriteFrame::getCornerUVs(Vec2& bl, Vec2& br, Vec2& tl, Vec2& tr) const {
  if (!_texture || _texture->getPixelsWide() == 0 || _texture->getPixelsHigh() == 0) return false;
  const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
  const Rect& r = _rect;
  if (!_rotated) {
    float l = r.origin.x / tw, rt = (r.origin.x + r.size.width) / tw;
    float t = r.origin.y / th, b = (r.origin.y + r.size.height) / th;
    bl = Vec2(l, b);
    br = Vec2(rt, b);
    tl = Vec2(l, t);
    tr = Vec2(rt, t);
  } else {
    // Stored turned 90 degrees clockwise: the picture's top edge is the
    // region's right edge, its left edge the region's top.
    float l = r.origin.x / tw, rt = (r.origin.x + r.size.height) / tw;
    float t = r.origin.y / th, b = (r.origin.y + r.size.width) / th;
    // A turned 30 x 50 picture at (0,0) of a 100 x 100 texture has rt = 0.5 and b = 0.3, so tl is
    // (0.5, 0) and br is (0, 0.3).
    tl = Vec2(rt, t);
    tr = Vec2(rt, b);
    br = Vec2(l, b);
    bl = Vec2(l, t);
  }
  return true;
}
}  // namespace engine
