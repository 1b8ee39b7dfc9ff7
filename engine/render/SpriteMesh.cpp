#include "engine/render/SpriteMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

RefPtr<SpriteMesh> SpriteMesh::cut(const uint8_t* rgba, int width, int height, const Rect& region) {
  if (!rgba || width <= 0 || height <= 0) return {};
  const int x0 = int(std::lround(region.origin.x)), y0 = int(std::lround(region.origin.y));
  const int x1 = x0 + int(std::lround(region.size.width)), y1 = y0 + int(std::lround(region.size.height));
  if (x1 <= x0 || y1 <= y0) return {};
  // The sampler's view: clamped at the texture's border.
  auto opaqueTexel = [&](int i, int j) {
    i = std::clamp(i, 0, width - 1);
    j = std::clamp(j, 0, height - 1);
    return rgba[(size_t(j) * size_t(width) + size_t(i)) * 4 + 3] == 255;
  };

  // A cell is the square between four texel centres; a linear sample inside
  // it mixes only those four, so it is opaque when they all are. Cells run
  // from (x0 - 1, y0 - 1), so that the region's edges are covered too. The
  // largest rectangle of opaque cells comes from the histogram of opaque
  // runs above each row.
  const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
  std::vector<int> heights(size_t(cw), 0), stack;
  stack.reserve(size_t(cw) + 1);
  int bestArea = 0, bestI0 = 0, bestI1 = 0, bestJ0 = 0, bestJ1 = 0;
  for (int cj = 0; cj < ch; ++cj) {
    const int j = y0 - 1 + cj;
    for (int ci = 0; ci < cw; ++ci) {
      const int i = x0 - 1 + ci;
      const bool opaque =
          opaqueTexel(i, j) && opaqueTexel(i + 1, j) && opaqueTexel(i, j + 1) && opaqueTexel(i + 1, j + 1);
      heights[size_t(ci)] = opaque ? heights[size_t(ci)] + 1 : 0;
    }
    stack.clear();
    for (int ci = 0; ci <= cw; ++ci) {
      const int h = ci < cw ? heights[size_t(ci)] : 0;
      while (!stack.empty() && heights[size_t(stack.back())] >= h) {
        const int top = stack.back();
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        const int area = heights[size_t(top)] * (ci - left);
        if (area > bestArea) {
          bestArea = area;
          bestI0 = left;
          bestI1 = ci - 1;
          bestJ1 = cj;
          bestJ0 = cj - heights[size_t(top)] + 1;
        }
      }
      stack.push_back(ci);
    }
  }
  if (bestArea == 0) return {};
  // Cells to texel coordinates, inside the region.
  const float ox0 = std::max(float(x0), float(x0 - 1 + bestI0) + 0.5f);
  const float ox1 = std::min(float(x1), float(x0 - 1 + bestI1) + 1.5f);
  const float oy0 = std::max(float(y0), float(y0 - 1 + bestJ0) + 0.5f);
  const float oy1 = std::min(float(y1), float(y0 - 1 + bestJ1) + 1.5f);
  const float regionArea = float(x1 - x0) * float(y1 - y0);
  if (ox1 <= ox0 || oy1 <= oy0 || (ox1 - ox0) * (oy1 - oy0) < MIN_OPAQUE_SHARE * regionArea) return {};

  auto mesh = makeRef<SpriteMesh>();
  const float tw = float(width), th = float(height);
  mesh->_corners[0] = Vec2(ox0 / tw, oy1 / th);
  mesh->_corners[1] = Vec2(ox1 / tw, oy1 / th);
  mesh->_corners[2] = Vec2(ox0 / tw, oy0 / th);
  mesh->_corners[3] = Vec2(ox1 / tw, oy0 / th);
  return mesh;
}

Rect SpriteMesh::getOpaqueTexels(int width, int height) const {
  const float x0 = _corners[0].x * float(width), x1 = _corners[1].x * float(width);
  const float y0 = _corners[2].y * float(height), y1 = _corners[0].y * float(height);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace engine
