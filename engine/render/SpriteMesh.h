// What of a picture (a region of a texture) is worth drawing, cut once when
// its sheet is loaded. All points are in texture coordinates (v = 0 at the
// top row), so they follow the quad however the sprite is turned, flipped or
// stored in its sheet.
//
// - The opaque rectangle: the largest rectangle inside the picture where
//   every sample, linear filtering included, is fully opaque. Where a
//   picture is drawn opaque on the screen, the back end draws it without
//   blending in a first pass that hides whatever it covers, drawn before or
//   after it in the same batch (see QuadBatcher).
// - The outline: a convex polygon of at most eight corners (the region with
//   its fully transparent corners cut off) outside which every sample is
//   fully transparent, so that a blended draw that leaves the framebuffer
//   alone where alpha is 0 need not shade those pixels. Kept only where it
//   saves enough of the quad to pay for its extra triangles' edges.
//
// The outline's triangles are cut so that the edges inside it stay short: a
// rasteriser that shades small blocks shades the blocks along a shared edge
// once for each triangle, so those edges cost part of what the cut saves.
#pragma once
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class SpriteMesh : public Ref {
 public:
  // Rectangles covering less of the picture do not pay for their pass.
  static constexpr float MIN_OPAQUE_SHARE = 0.25f;
  // Outlines saving less of the quad's area than this are left out.
  static constexpr float MIN_OUTLINE_SAVING = 0.12f;
  static constexpr int MAX_OUTLINE = 8;

  // `rgba` is the texture (width x height, rows top to bottom); `region` the
  // texels the picture occupies (x, y, width, height). Texels around the
  // region are read as the sampler reads them (neighbours in the sheet, the
  // edge texel past the texture's border). Null when the picture has neither
  // an opaque rectangle of at least MIN_OPAQUE_SHARE of its area nor an
  // outline worth drawing.
  static RefPtr<SpriteMesh> cut(const uint8_t* rgba, int width, int height, const Rect& region);

  bool hasOpaqueRectangle() const { return _hasRectangle; }
  // Corners bl, br, tl, tr in the region's own texture directions (left to
  // right in u, bottom to top meaning larger to smaller v).
  const Vec2* getOpaqueCorners() const { return _points + MAX_OUTLINE; }
  // The rectangle in texels (for tests).
  Rect getOpaqueTexels(int width, int height) const;

  // The outline's corners in order (getOutlineSize() of them).
  const Vec2* getOutline() const { return _points; }
  // 0 when the picture is best drawn as its whole quad.
  int getOutlineSize() const { return _hasOutline ? _outlineSize : 0; }
  // Triangles of the outline, three indices into getOutline() each.
  const uint8_t* getOutlineTriangles() const { return _outlineTriangles; }
  int getOutlineTriangleCount() const { return _hasOutline ? _outlineSize - 2 : 0; }
  // Texels of the region the outline leaves out, as a share of its area.
  float getOutlineSaving() const { return _hasOutline ? _outlineSaving : 0.0f; }

 private:
  Vec2 _points[MAX_OUTLINE + 4];  // the outline, then at MAX_OUTLINE the rectangle
  int _outlineSize = 0;
  bool _hasOutline = false;
  bool _hasRectangle = false;
  float _outlineSaving = 0;
  uint8_t _outlineTriangles[3 * (MAX_OUTLINE - 2)] = {};
};
}  // namespace engine
