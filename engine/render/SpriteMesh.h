// The opaque part of a picture (a region of a texture), cut once when its
// sheet is loaded: the largest rectangle inside the picture where every
// sample, linear filtering included, is fully opaque. Its corners are in
// texture coordinates (v = 0 at the top row), so they follow the quad however
// the sprite is turned, flipped or stored in its sheet.
//
// Where a picture is drawn opaque on the screen, the back end draws this part
// without blending in a first pass that hides whatever it covers, drawn
// before or after it in the same batch; the whole quad then follows with
// blending, where nothing hides it (see QuadBatcher).
#pragma once
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class SpriteMesh : public Ref {
 public:
  // Rectangles covering less of the picture do not pay for their pass.
  static constexpr float MIN_OPAQUE_SHARE = 0.25f;

  // `rgba` is the texture (width x height, rows top to bottom); `region` the
  // texels the picture occupies (x, y, width, height). Texels around the
  // region are read as the sampler reads them (neighbours in the sheet, the
  // edge texel past the texture's border). Null when the picture has no
  // opaque rectangle of at least MIN_OPAQUE_SHARE of its area.
  static RefPtr<SpriteMesh> cut(const uint8_t* rgba, int width, int height, const Rect& region);

  // Corners bl, br, tl, tr in the region's own texture directions (left to
  // right in u, bottom to top meaning larger to smaller v).
  const Vec2* getOpaqueCorners() const { return _corners; }
  // The rectangle in texels (for tests).
  Rect getOpaqueTexels(int width, int height) const;

 private:
  Vec2 _corners[4];
};
}  // namespace engine
