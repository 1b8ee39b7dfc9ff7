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
  auto mesh = makeRef<SpriteMesh>();
  const float tw = float(width), th = float(height);
  const float regionArea = float(x1 - x0) * float(y1 - y0);
  if (bestArea > 0) {
    // Cells to texel coordinates, inside the region.
    const float ox0 = std::max(float(x0), float(x0 - 1 + bestI0) + 0.5f);
    const float ox1 = std::min(float(x1), float(x0 - 1 + bestI1) + 1.5f);
    const float oy0 = std::max(float(y0), float(y0 - 1 + bestJ0) + 0.5f);
    const float oy1 = std::min(float(y1), float(y0 - 1 + bestJ1) + 1.5f);
    if (ox1 > ox0 && oy1 > oy0 && (ox1 - ox0) * (oy1 - oy0) >= MIN_OPAQUE_SHARE * regionArea) {
      mesh->_hasRectangle = true;
      Vec2* r = mesh->_points + MAX_OUTLINE;
      r[0] = Vec2(ox0 / tw, oy1 / th);
      r[1] = Vec2(ox1 / tw, oy1 / th);
      r[2] = Vec2(ox0 / tw, oy0 / th);
      r[3] = Vec2(ox1 / tw, oy0 / th);
    }
  }

  // The outline: a sample is not fully transparent only within one texel
  // (in each direction) of the centre of a texel that is not, that is inside
  // the 2 x 2 square around it. The octagon bounding those squares in x, y,
  // x + y and x - y, clipped to the region, holds them all.
  float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
  float minS = 1e30f, maxS = -1e30f, minD = 1e30f, maxD = -1e30f;
  for (int j = y0 - 1; j <= y1; ++j)
    for (int i = x0 - 1; i <= x1; ++i) {
      const int ci = std::clamp(i, 0, width - 1), cj = std::clamp(j, 0, height - 1);
      if (rgba[(size_t(cj) * size_t(width) + size_t(ci)) * 4 + 3] == 0) continue;
      const float fi = float(i), fj = float(j);
      minX = std::min(minX, fi - 0.5f);
      maxX = std::max(maxX, fi + 1.5f);
      minY = std::min(minY, fj - 0.5f);
      maxY = std::max(maxY, fj + 1.5f);
      minS = std::min(minS, fi + fj - 1.0f);
      maxS = std::max(maxS, fi + fj + 3.0f);
      minD = std::min(minD, fi - fj - 2.0f);
      maxD = std::max(maxD, fi - fj + 2.0f);
    }
  std::vector<Vec2> poly;
  if (minX <= maxX) {
    const float ax = std::max(float(x0), minX), bx = std::min(float(x1), maxX);
    const float ay = std::max(float(y0), minY), by = std::min(float(y1), maxY);
    if (bx > ax && by > ay) {
      poly = {Vec2(ax, ay), Vec2(bx, ay), Vec2(bx, by), Vec2(ax, by)};
      // Keeps the part where a * x + b * y <= c.
      auto clip = [&poly](float a, float b, float c) {
        std::vector<Vec2> out;
        for (size_t k = 0; k < poly.size(); ++k) {
          const Vec2 p = poly[k], q = poly[(k + 1) % poly.size()];
          const float fp = a * p.x + b * p.y - c, fq = a * q.x + b * q.y - c;
          if (fp <= 0) out.push_back(p);
          if ((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) {
            const float t = fp / (fp - fq);
            out.push_back(Vec2(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t));
          }
        }
        poly.swap(out);
      };
      clip(-1, -1, -minS);
      clip(1, 1, maxS);
      clip(-1, 1, -minD);
      clip(1, -1, maxD);
      // Corners closer than a hundredth of a texel are one.
      std::vector<Vec2> kept;
      for (const Vec2& p : poly)
        if (kept.empty() || std::fabs(p.x - kept.back().x) + std::fabs(p.y - kept.back().y) > 0.01f) kept.push_back(p);
      while (kept.size() > 1 &&
             std::fabs(kept.front().x - kept.back().x) + std::fabs(kept.front().y - kept.back().y) <= 0.01f)
        kept.pop_back();
      poly.swap(kept);
    }
  }
  float polyArea = 0;
  for (size_t k = 0; k < poly.size(); ++k) {
    const Vec2 p = poly[k], q = poly[(k + 1) % poly.size()];
    polyArea += p.x * q.y - q.x * p.y;
  }
  polyArea = std::fabs(polyArea) * 0.5f;
  if (poly.size() >= 3 && poly.size() <= size_t(MAX_OUTLINE) && polyArea <= (1.0f - MIN_OUTLINE_SAVING) * regionArea) {
    mesh->_hasOutline = true;
    mesh->_outlineSaving = 1.0f - polyArea / regionArea;
  } else {
    poly.clear();
  }
  if (!mesh->_hasOutline && !mesh->_hasRectangle) return {};
  mesh->_outlineSize = int(poly.size());
  for (size_t k = 0; k < poly.size(); ++k) mesh->_points[k] = Vec2(poly[k].x / tw, poly[k].y / th);

  // The outline's triangles: ears cut off one after another, each time the
  // one whose closing edge is shortest.
  {
    std::vector<int> left;
    for (int k = 0; k < mesh->_outlineSize; ++k) left.push_back(k);
    int t = 0;
    while (left.size() > 3) {
      size_t best = 0;
      float bestLength = 1e30f;
      for (size_t k = 0; k < left.size(); ++k) {
        const Vec2 a = poly[size_t(left[(k + left.size() - 1) % left.size()])];
        const Vec2 b = poly[size_t(left[(k + 1) % left.size()])];
        const float length = std::hypot(a.x - b.x, a.y - b.y);
        if (length < bestLength) {
          bestLength = length;
          best = k;
        }
      }
      mesh->_outlineTriangles[t++] = uint8_t(left[(best + left.size() - 1) % left.size()]);
      mesh->_outlineTriangles[t++] = uint8_t(left[best]);
      mesh->_outlineTriangles[t++] = uint8_t(left[(best + 1) % left.size()]);
      left.erase(left.begin() + long(best));
    }
    if (left.size() == 3)
      for (int k : left) mesh->_outlineTriangles[t++] = uint8_t(k);
  }

  return mesh;
}

Rect SpriteMesh::getOpaqueTexels(int width, int height) const {
  const Vec2* c = getOpaqueCorners();
  const float x0 = c[0].x * float(width), x1 = c[1].x * float(width);
  const float y0 = c[2].y * float(height), y1 = c[0].y * float(height);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace engine
