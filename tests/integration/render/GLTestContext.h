// An off-screen GL ES 2 context for pixel tests. Creating it is part of the
// test: a machine that cannot give one fails the test instead of skipping it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/GLContext.h"

class GLTestContext : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

  void SetUp() override {
    std::string error;
    _context = engine::gl::GLContext::createOffscreen(kWidth, kHeight, &error);
    ASSERT_TRUE(_context) << "no off-screen GL ES context: " << error;
    ASSERT_TRUE(_context->makeCurrent());
  }
  void TearDown() override { _context.reset(); }

  std::unique_ptr<engine::gl::GLContext> _context;
};

// An RGBA pixel of a top-row-first image.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
inline Rgba pixelAt(const std::vector<uint8_t>& img, int width, int x, int y) {
  const uint8_t* p = &img[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
