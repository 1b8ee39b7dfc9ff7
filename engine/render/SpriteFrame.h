// One picture inside a texture: its rectangle in texture pixels, whether the
// sheet stores it turned 90 degrees clockwise (then the rectangle's size is the
// unturned size, and the region it covers in the texture is h wide and w high),
// the offset of the trimmed centre from the untrimmed centre (pixels, y up)
// and the untrimmed size.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/Texture2D.h"

namespace engine {
class SpriteFrame : public Ref {
 public:
  static RefPtr<SpriteFrame> create(const std::string& textureFile, const Rect& rectInPixels);
  // originalSizeInPixels of zero means the rectangle's size.
  static RefPtr<SpriteFrame> createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                                               const Vec2& offsetInPixels = Vec2(),
                                               const Size& originalSizeInPixels = Size());
  SpriteFrame() = default;

  Texture2D* getTexture() const { return _texture.get(); }
  void setTexture(Texture2D* t) { _texture.reset(t); }
  const Rect& getRectInPixels() const { return _rect; }
  void setRectInPixels(const Rect& r) { _rect = r; }
  Rect getRect() const;  // points
  bool isRotated() const { return _rotated; }
  void setRotated(bool r) { _rotated = r; }
  const Vec2& getOffsetInPixels() const { return _offset; }
  Vec2 getOffset() const;  // points
  const Size& getOriginalSizeInPixels() const { return _originalSize; }
  Size getOriginalSize() const;  // points
  RefPtr<SpriteFrame> clone() const;
  // What of the picture is worth drawing (null: the whole rectangle).
  SpriteMesh* getMesh() const { return _mesh.get(); }
  void setMesh(SpriteMesh* mesh) { _mesh.reset(mesh); }
  // Cuts the mesh from the texture's pixels (nothing when they are gone).
  void cutMesh();
  // Texture coordinates of the unturned picture's corners (v = 0 at the top row);
  // false without a texture.
  bool getCornerUVs(Vec2& bl, Vec2& br, Vec2& tl, Vec2& tr) const;

 private:
  RefPtr<Texture2D> _texture;
  Rect _rect;
  bool _rotated = false;
  Vec2 _offset;
  Size _originalSize;
  RefPtr<SpriteMesh> _mesh;
};
}  // namespace engine
