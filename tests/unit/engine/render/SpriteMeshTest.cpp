// What is cut from a picture: the opaque rectangle (every linear sample
// inside it fully opaque, whatever lies around the picture in its sheet;
// none for pictures with too little opaque area) and the outline (every
// sample outside it fully transparent) with its triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/SpriteMesh.h"

using engine::Rect;
using engine::SpriteMesh;
using engine::Vec2;

namespace {

struct Sheet {
  int w, h;
  std::vector<uint8_t> rgba;
  Sheet(int w_, int h_, const std::function<uint8_t(int, int)>& alpha) : w(w_), h(h_), rgba(size_t(w_) * h_ * 4, 200) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rgba[(size_t(y) * w + x) * 4 + 3] = alpha(x, y);
  }
  // Alpha of a linear sample at texel coordinates (x, y), clamped at the edges.
  double sample(double x, double y) const {
    auto a = [&](int i, int j) {
      i = std::max(0, std::min(w - 1, i));
      j = std::max(0, std::min(h - 1, j));
      return double(rgba[(size_t(j) * w + i) * 4 + 3]);
    };
    const double fx = x - 0.5, fy = y - 0.5;
    const int i = int(std::floor(fx)), j = int(std::floor(fy));
    const double tx = fx - i, ty = fy - j;
    return (a(i, j) * (1 - tx) + a(i + 1, j) * tx) * (1 - ty) + (a(i, j + 1) * (1 - tx) + a(i + 1, j + 1) * tx) * ty;
  }
};

// A disc of radius r (opaque) around (cx, cy), a soft rim of one texel, and
// nothing outside.
std::function<uint8_t(int, int)> disc(double cx, double cy, double r) {
  return [=](int x, int y) -> uint8_t {
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
    return d <= r ? 255 : d <= r + 1 ? 128 : 0;
  };
}

TEST(SpriteMesh, TheOpaqueRectangleHoldsOnlyOpaqueSamplesAndSkipsPicturesWithLittleOfIt) {
  struct Case {
    const char* name;
    Sheet sheet;
    Rect region;
    bool hasRectangle;
    float minShare;  // of the region, when it has one
  };
  const Case cases[] = {
      {"a disc in the middle of a sheet", Sheet(64, 64, disc(24, 24, 7)), Rect(16, 16, 16, 16), true, 0.25f},
      {"an opaque sheet: the whole texture", Sheet(16, 16, [](int, int) { return 255; }), Rect(0, 0, 16, 16), true,
       1.0f},
      {"an opaque picture beside transparent ones: half a texel in from each side",
       Sheet(32, 32, [](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 24 ? 255 : 0; }), Rect(8, 8, 16, 16),
       true, (15.0f * 15.0f) / 256},
      {"an opaque picture among opaque ones reaches its edges", Sheet(32, 32, [](int, int) { return 255; }),
       Rect(8, 8, 16, 16), true, 1.0f},
      {"a small dot", Sheet(32, 32, disc(16, 16, 2)), Rect(8, 8, 16, 16), false, 0},
      {"nothing opaque", Sheet(16, 16, [](int, int) { return 128; }), Rect(0, 0, 16, 16), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = SpriteMesh::cut(c.sheet.rgba.data(), c.sheet.w, c.sheet.h, c.region);
    ASSERT_EQ(mesh && mesh->hasOpaqueRectangle(), c.hasRectangle);
    if (!c.hasRectangle) continue;
    const Rect r = mesh->getOpaqueTexels(c.sheet.w, c.sheet.h);
    EXPECT_GE(r.getMinX(), c.region.getMinX() - 1e-4f);
    EXPECT_GE(r.getMinY(), c.region.getMinY() - 1e-4f);
    EXPECT_LE(r.getMaxX(), c.region.getMaxX() + 1e-4f);
    EXPECT_LE(r.getMaxY(), c.region.getMaxY() + 1e-4f);
    EXPECT_GE(r.size.width * r.size.height, c.minShare * c.region.size.width * c.region.size.height - 1e-3f);
    int transparent = 0;
    for (double y = r.getMinY(); y <= r.getMaxY() + 1e-9; y += 0.125)
      for (double x = r.getMinX(); x <= r.getMaxX() + 1e-9; x += 0.125) transparent += c.sheet.sample(x, y) < 255;
    EXPECT_EQ(transparent, 0) << "samples inside the rectangle that are not fully opaque";
  }
}

bool inTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  auto side = [&](const Vec2& u, const Vec2& v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
  const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
}

// How many of the outline's triangles (index triples into its corners, which
// are in texture coordinates) hold the texel point p.
int timesCovered(const SpriteMesh& mesh, const Sheet& sheet, const Vec2& p) {
  const Vec2* points = mesh.getOutline();
  const uint8_t* triangles = mesh.getOutlineTriangles();
  const int count = mesh.getOutlineTriangleCount();
  auto texel = [&](uint8_t i) { return Vec2(points[i].x * sheet.w, points[i].y * sheet.h); };
  int n = 0;
  for (int t = 0; t < count; ++t)
    n += inTriangle(p, texel(triangles[3 * t]), texel(triangles[3 * t + 1]), texel(triangles[3 * t + 2]));
  return n;
}

// Over a fine grid of points inside the region (off the half-texel lines the
// outline's corners sit on): samples outside the outline are fully
// transparent, and its triangles cover each point at most once and, together,
// the share of the region the outline claims to keep.
TEST(SpriteMesh, OutlinesHoldEverySampleThatShowsAndTheirTrianglesCoverOnce) {
  struct Case {
    const char* name;
    Sheet sheet;
    Rect region;
    bool outline, rectangle;
  };
  const Case cases[] = {
      {"a disc in the middle of its region", Sheet(48, 48, disc(24, 24, 14)), Rect(8, 8, 32, 32), true, true},
      {"a disc off the middle", Sheet(48, 48, disc(22, 26, 13)), Rect(8, 8, 32, 32), true, true},
      {"discs filling their cells of a sheet, neighbours touching the region",
       Sheet(64, 64, [](int x, int y) { return disc(16, 16, 14)(x % 32, y % 32); }), Rect(32, 0, 32, 32), true, true},
      {"a half disc: too little opaque for a rectangle",
       Sheet(32, 32, [](int x, int y) { return y >= 16 ? disc(16, 16, 15)(x, y) : uint8_t(0); }), Rect(0, 0, 32, 32),
       true, false},
      {"a small dot: an outline without a rectangle", Sheet(32, 32, disc(16, 16, 2)), Rect(8, 8, 16, 16), true, false},
      {"an opaque square: a rectangle, nothing to cut", Sheet(16, 16, [](int, int) { return 255; }), Rect(0, 0, 16, 16),
       false, true},
      {"a disc filling its region: too little to cut", Sheet(32, 32, disc(16, 16, 15.5)), Rect(0, 0, 32, 32), false,
       true},
      {"a picture at the texture's edge, read clamped", Sheet(32, 32, disc(3, 16, 6)), Rect(0, 8, 16, 16), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = SpriteMesh::cut(c.sheet.rgba.data(), c.sheet.w, c.sheet.h, c.region);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getOutlineSize() > 0, c.outline) << mesh->getOutlineSaving();
    EXPECT_LE(mesh->getOutlineSize(), SpriteMesh::MAX_OUTLINE);
    EXPECT_EQ(mesh->hasOpaqueRectangle(), c.rectangle);
    if (!c.outline) continue;
    int showingOutside = 0, outlineFaults = 0, inside = 0, points = 0;
    for (double y = c.region.getMinY() + 0.0371; y < c.region.getMaxY(); y += 0.1237)
      for (double x = c.region.getMinX() + 0.0519; x < c.region.getMaxX(); x += 0.1173) {
        const Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        const int inOutline = timesCovered(*mesh, c.sheet, p);
        outlineFaults += inOutline > 1;
        showingOutside += inOutline == 0 && c.sheet.sample(x, y) > 0;
        inside += inOutline == 1;
        ++points;
      }
    EXPECT_EQ(showingOutside, 0) << "samples outside the outline that are not fully transparent";
    EXPECT_EQ(outlineFaults, 0) << "points the outline's triangles cover more than once";
    EXPECT_NEAR(double(inside) / points, 1.0 - mesh->getOutlineSaving(), 0.01) << "the triangles cover the outline";
    EXPECT_GE(mesh->getOutlineSaving(), SpriteMesh::MIN_OUTLINE_SAVING);
  }
}

// The corners follow the region's own directions: bl at the smallest u and
// largest v, tr at the largest u and smallest v.
TEST(SpriteMesh, CornersAreInTextureCoordinates) {
  Sheet sheet(16, 32, [](int, int) { return 255; });
  auto mesh = SpriteMesh::cut(sheet.rgba.data(), sheet.w, sheet.h, Rect(0, 16, 16, 16));
  ASSERT_TRUE(mesh);
  const engine::Vec2* c = mesh->getOpaqueCorners();
  EXPECT_FLOAT_EQ(c[0].x, 0);
  EXPECT_FLOAT_EQ(c[0].y, 1);
  EXPECT_FLOAT_EQ(c[1].x, 1);
  EXPECT_FLOAT_EQ(c[1].y, 1);
  EXPECT_FLOAT_EQ(c[2].x, 0);
  EXPECT_FLOAT_EQ(c[2].y, 0.5f);
  EXPECT_FLOAT_EQ(c[3].x, 1);
  EXPECT_FLOAT_EQ(c[3].y, 0.5f);
}

}  // namespace
