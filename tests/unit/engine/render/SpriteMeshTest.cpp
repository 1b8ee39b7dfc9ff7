// The opaque rectangle cut from a picture: every linear sample inside it is
// fully opaque, whatever lies around the picture in its sheet, and pictures
// with too little opaque area get none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/SpriteMesh.h"

using engine::Rect;
using engine::SpriteMesh;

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
    ASSERT_EQ(bool(mesh), c.hasRectangle);
    if (!mesh) continue;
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
