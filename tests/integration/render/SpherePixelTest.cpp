#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "engine/render/TextureCache.h"
#include "render/SphereShaderNode.h"

using namespace engine;

namespace {

class SpherePixelTest : public RenderFixture {
 protected:
  // A square picture, so the ball is the circle inscribed in the frame: red
  // grows from the picture's top row to its bottom row.
  RefPtr<SphereShaderNode> makeBall() {
    auto picture = makeTexture(32, 32, [](int, int y) { return Rgba{static_cast<uint8_t>(y * 8), 60, 60, 255}; });
    TextureCache::getInstance()->addTexture(picture.get(), "ball.png");
    auto node = SphereShaderNode::create("ball.png");
    EXPECT_TRUE(node);
    // Squeeze the design-sized node onto the whole frame.
    node->setScale(kSize / SphereShaderNode::WIDTH, kSize / SphereShaderNode::HEIGHT);
    node->setPosition(kSize / 2.0f, kSize / 2.0f);
    return node;
  }

  // Distance of a frame pixel's centre from the ball's centre, in ball radii.
  static float radiusAt(int x, int y) {
    float s = (x + 0.5f) / kSize, t = (y + 0.5f) / kSize;
    return std::hypot(s - 0.5f, t - 0.5f) / 0.5f;
  }

  std::vector<uint8_t> draw(SphereShaderNode* node, float v, bool sky) {
    node->setOffsetV(v);
    node->setSky(sky);
    return drawFrame(node);
  }
};

TEST_F(SpherePixelTest, TransparentOutsideTheBallOpaqueInside) {
  auto node = makeBall();
  auto frame = draw(node.get(), 0.3f, false);
  int outside = 0, inside = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float d = radiusAt(x, y);
      Rgba c = pixelAt(frame, kSize, x, y);
      if (d > 1.02f) {
        ASSERT_EQ(c, (Rgba{0, 0, 0, 0})) << x << "," << y;
        ++outside;
      } else if (d < 0.95f) {
        ASSERT_EQ(c.a, 255) << x << "," << y;
        ++inside;
      }
    }
  EXPECT_GT(outside, 600);
  EXPECT_GT(inside, 2500);
}

TEST_F(SpherePixelTest, VerticalOffsetWrapsWithPeriodTwo) {
  auto node = makeBall();
  auto base = draw(node.get(), 0.3f, false);
  auto wrapped = draw(node.get(), 2.3f, false);
  auto half = draw(node.get(), 1.3f, false);
  int differ = 0, halfDiffer = 0;
  for (size_t i = 0; i < base.size(); ++i) {
    differ += std::abs(base[i] - wrapped[i]) > 2;
    halfDiffer += std::abs(base[i] - half[i]) > 2;
  }
  EXPECT_LE(differ, 8) << "V + 2 looks the same (a few texels on the wrap seam may round apart)";
  EXPECT_GT(halfDiffer, 500) << "V + 1 does not";
}

TEST_F(SpherePixelTest, SkyTurnsTheOtherWayWithoutRimOrSoftEdge) {
  auto node = makeBall();
  const int c = kSize / 2;
  // At the centre the lookup row is 0.5 + V/2 on the ground, 0.5 - V/2 in the sky.
  uint8_t groundRest = pixelAt(draw(node.get(), 0, false), kSize, c, c).r;
  uint8_t groundMoved = pixelAt(draw(node.get(), 0.4f, false), kSize, c, c).r;
  uint8_t skyRest = pixelAt(draw(node.get(), 0, true), kSize, c, c).r;
  uint8_t skyMoved = pixelAt(draw(node.get(), 0.4f, true), kSize, c, c).r;
  EXPECT_GT(groundMoved, groundRest + 20);
  EXPECT_LT(skyMoved + 20, skyRest);
  EXPECT_NEAR(groundRest, skyRest, 1);

  auto ground = draw(node.get(), 0, false);
  auto sky = draw(node.get(), 0, true);
  int rimPixels = 0, edgePixels = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float d = radiusAt(x, y);
      Rgba g = pixelAt(ground, kSize, x, y), s = pixelAt(sky, kSize, x, y);
      if (d > 0.85f && d < 0.95f) {
        // Same lookup; only the ground brightens toward the rim.
        EXPECT_NEAR(s.g, 60, 2) << x << "," << y;
        EXPECT_GT(g.g, s.g + 60) << x << "," << y;
        ++rimPixels;
      }
      if (d > 0.984f && d < 0.996f) {
        EXPECT_EQ(s.a, 255) << x << "," << y;
        EXPECT_LT(g.a, 230) << x << "," << y;
        ++edgePixels;
      }
    }
  EXPECT_GT(rimPixels, 20);
  EXPECT_GT(edgePixels, 0);
}

}  // namespace
