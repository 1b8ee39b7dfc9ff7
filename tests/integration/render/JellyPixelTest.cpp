#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "render/JellyShaderNode.h"

using namespace engine;

namespace {

constexpr int kPic = 16;
constexpr int kLeft = 24;  // the node's picture covers [24, 40) in x and y
constexpr int kTop = 64 - 40;

// Every pixel different, opaque.
Rgba pictureColour(int x, int y) {
  return Rgba{static_cast<uint8_t>(x * 15), static_cast<uint8_t>(y * 15), static_cast<uint8_t>(255 - x * 7 - y * 5),
              255};
}

class JellyPixelTest : public RenderFixture {
 protected:
  // The shared maps the node loads by name: free cells (red 0) inside the
  // body (green 255) unless a test says otherwise; net blue, shield red.
  void installMaps(const std::function<Rgba(int, int)>& weight = nullptr) {
    auto* cache = TextureCache::getInstance();
    auto w = makeTexture(
        kPic, kPic, weight ? weight : [](int, int) {
          return Rgba{0, 255, 0, 255};
        });
    cache->addTexture(w.get(), "role_weight.jpg");
    cache->addTexture(makeTexture(4, 4, [](int, int) { return Rgba{0, 0, 255, 255}; }).get(), "net.png");
    cache->addTexture(makeTexture(4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }).get(), "shield.png");
  }

  RefPtr<JellyShaderNode> makeJelly(Texture2D* picture) {
    auto node = JellyShaderNode::createWithSpriteFrame(
        SpriteFrame::createWithTexture(picture, Rect(0, 0, picture->getPixelsWide(), picture->getPixelsHigh())).get());
    EXPECT_TRUE(node);
    node->setPosition(kLeft + node->getContentSize().width / 2, kSize - kTop - node->getContentSize().height / 2);
    return node;
  }

  // Compares the node's area with the expected picture; returns the number of
  // differing pixels.
  static int mismatches(const std::vector<uint8_t>& frame, int w, int h, const std::function<Rgba(int, int)>& expect,
                        std::string* first = nullptr) {
    int bad = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Rgba got = pixelAt(frame, kSize, kLeft + x, kTop + y);
        Rgba want = expect(x, y);
        if (!(got == want)) {
          if (bad == 0 && first) {
            std::ostringstream os;
            os << "(" << x << "," << y << ") got " << got << " want " << want;
            *first = os.str();
          }
          ++bad;
        }
      }
    return bad;
  }

  // One frame of the node's life: its update, then drawing.
  std::vector<uint8_t> step(JellyShaderNode* node, float dt = 1.0f / 60) {
    node->update(dt);
    return drawFrame(node);
  }
};

TEST_F(JellyPixelTest, AtRestDrawsItsPictureExactlyAndReturnsToItAfterAWobble) {
  installMaps();
  auto picture = makeTexture(kPic, kPic, pictureColour);
  auto node = makeJelly(picture.get());
  std::string where;
  EXPECT_EQ(mismatches(drawFrame(node.get()), kPic, kPic, pictureColour, &where), 0) << where;

  node->play(0.6f, 0.4f, JellyShaderNode::FORCE_DIRECTION, 0);
  std::vector<uint8_t> frame;
  for (int i = 0; i < 6; ++i) frame = step(node.get());
  EXPECT_GT(mismatches(frame, kPic, kPic, pictureColour), kPic * kPic / 4) << "the force deforms the picture";

  std::vector<uint8_t> grid;
  ASSERT_TRUE(node->getBumpTarget()->readPixels(renderer(), grid));
  int moved = 0;
  for (size_t i = 0; i < grid.size(); i += 4) moved += grid[i] != 128 || grid[i + 1] != 128;
  EXPECT_GT(moved, 0) << "displacement is written into the grid";

  node->stop();
  EXPECT_EQ(mismatches(drawFrame(node.get()), kPic, kPic, pictureColour, &where), 0) << where;
  ASSERT_TRUE(node->getBumpTarget()->readPixels(renderer(), grid));
  for (size_t i = 0; i < grid.size(); ++i) ASSERT_EQ(grid[i], 128) << "byte " << i << " of the grid after stop";
}

TEST_F(JellyPixelTest, StiffCellsDoNotMove) {
  installMaps([](int, int) { return Rgba{255, 255, 0, 255}; });
  auto picture = makeTexture(kPic, kPic, pictureColour);
  auto node = makeJelly(picture.get());
  node->play(0.6f, 0.4f, JellyShaderNode::FORCE_DIRECTION, 0);
  std::vector<uint8_t> frame;
  for (int i = 0; i < 6; ++i) frame = step(node.get());
  std::string where;
  EXPECT_EQ(mismatches(frame, kPic, kPic, pictureColour, &where), 0) << where;
}

// The atlas stores an 8 x 12 picture a quarter turn clockwise at (4, 6): its
// top row runs down the right edge of a 12 x 8 region.
// Both ways of drawing: at rest (an ordinary quad) and while simulating (the
// displacement pass; every cell stiff, so nothing moves).
TEST_F(JellyPixelTest, RotatedAtlasFrameComesOutUpright) {
  installMaps([](int, int) { return Rgba{255, 255, 0, 255}; });
  const int w = 8, h = 12, x0 = 4, y0 = 6;
  auto atlas = makeTexture(32, 32, [&](int ax, int ay) {
    int rx = ax - x0, ry = ay - y0;
    if (rx < 0 || ry < 0 || rx >= h || ry >= w) return Rgba{255, 0, 255, 255};
    // region (rx, ry) holds picture pixel (px, py) with rx = h - 1 - py, ry = px
    return pictureColour(ry, h - 1 - rx);
  });
  auto frame = SpriteFrame::createWithTexture(atlas.get(), Rect(x0, y0, w, h), true, Vec2(), Size(w, h));
  auto node = JellyShaderNode::createWithSpriteFrame(frame.get());
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getContentSize().width, w);
  EXPECT_EQ(node->getContentSize().height, h);
  node->setPosition(kLeft + w / 2.0f, kSize - kTop - h / 2.0f);
  std::string where;
  EXPECT_EQ(mismatches(drawFrame(node.get()), w, h, pictureColour, &where), 0) << "at rest " << where;
  node->play(0.5f, 0.5f, JellyShaderNode::FORCE_DIRECTION, 0);
  step(node.get());
  ASSERT_TRUE(node->isPlaying());
  EXPECT_EQ(mismatches(step(node.get()), w, h, pictureColour, &where), 0) << "simulating " << where;
}

// A frame in the middle of an atlas whose other pictures are magenta: pushed
// hard, the body shifts its own picture about, but its lookups stay inside
// the frame and no neighbouring colour shows through.
TEST_F(JellyPixelTest, DisplacedLookupsStayInsideTheFrame) {
  installMaps();
  const int x0 = 8, y0 = 8;
  const Rgba magenta{255, 0, 255, 255};
  auto atlas = makeTexture(32, 32, [&](int ax, int ay) {
    int px = ax - x0, py = ay - y0;
    if (px < 0 || py < 0 || px >= kPic || py >= kPic) return magenta;
    return pictureColour(px, py);
  });
  auto node = JellyShaderNode::createWithSpriteFrame(
      SpriteFrame::createWithTexture(atlas.get(), Rect(x0, y0, kPic, kPic)).get());
  ASSERT_TRUE(node);
  node->setPosition(kLeft + kPic / 2.0f, kSize - kTop - kPic / 2.0f);
  for (auto force : {Vec2(1, 1), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1)}) {
    node->stop();
    node->play(force.x, force.y, JellyShaderNode::FORCE_DIRECTION, 0);
    std::vector<uint8_t> frame;
    for (int i = 0; i < 12; ++i) frame = step(node.get());
    EXPECT_GT(mismatches(frame, kPic, kPic, pictureColour), 0) << "the push moves the picture";
    int neighbours = 0;
    for (int y = 0; y < kPic; ++y)
      for (int x = 0; x < kPic; ++x) neighbours += pixelAt(frame, kSize, kLeft + x, kTop + y) == magenta;
    EXPECT_EQ(neighbours, 0) << "pushed by (" << force.x << ", " << force.y << ")";
  }
}

// Weight-map columns of green 0, 127, 128 and 255: the mask is "inside" only
// above one half.
TEST_F(JellyPixelTest, StencilDiscardsWhereTheMaskIsAtMostOneHalf) {
  const uint8_t greens[4] = {0, 127, 128, 255};
  installMaps([&](int x, int) { return Rgba{0, greens[x / 4], 0, 255}; });
  auto picture = makeTexture(kPic, kPic, pictureColour);
  for (bool stencil : {false, true}) {
    auto node = makeJelly(picture.get());
    node->setStencil(stencil);
    std::string where;
    int bad = mismatches(
        drawFrame(node.get()), kPic, kPic,
        [&](int x, int y) {
          bool cut = stencil && x < 8;
          return cut ? Rgba{0, 0, 0, 0} : pictureColour(x, y);
        },
        &where);
    EXPECT_EQ(bad, 0) << "stencil " << stencil << ": " << where;
  }
}

TEST_F(JellyPixelTest, CoverPicturesAndMonochrome) {
  installMaps();
  const Rgba green{0, 200, 0, 255};
  auto picture = makeTexture(kPic, kPic, [&](int, int) { return green; });
  struct Case {
    bool net, shield, mono;
    Rgba expect;
  };
  const Case cases[] = {
      {false, false, false, green},
      {false, true, false, {255, 0, 0, 255}},
      {true, false, false, {0, 0, 255, 255}},
      {true, true, false, {0, 0, 255, 255}},  // the net wins over the shield
      {false, false, true, {67, 67, 67, 255}},
      {true, false, true, {85, 85, 85, 255}},
  };
  for (const Case& c : cases) {
    auto node = makeJelly(picture.get());
    node->setNet(c.net);
    node->setShield(c.shield);
    node->setMonochrome(c.mono);
    auto frame = drawFrame(node.get());
    Rgba got = pixelAt(frame, kSize, kLeft + 5, kTop + 5);
    EXPECT_NEAR(got.r, c.expect.r, 1) << c.net << c.shield << c.mono << " got " << got;
    EXPECT_NEAR(got.g, c.expect.g, 1) << c.net << c.shield << c.mono << " got " << got;
    EXPECT_NEAR(got.b, c.expect.b, 1) << c.net << c.shield << c.mono << " got " << got;
    EXPECT_EQ(got.a, 255);
  }
}

// Once a frame has run, a resting jelly queues only its picture; a playing one
// also the frame's grid command, unless its simulation is switched off.
TEST_F(JellyPixelTest, GridWorkIsQueuedOnlyWhenNeeded) {
  installMaps();
  auto picture = makeTexture(kPic, kPic, pictureColour);
  auto node = makeJelly(picture.get());
  auto count = [&] {
    node->visit(renderer(), Mat4::IDENTITY, 0);
    size_t n = renderer().getCommands().size();
    drawQueued();
    return n;
  };
  EXPECT_EQ(count(), 2u) << "first frame clears the grids";
  EXPECT_EQ(count(), 1u);
  node->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
  EXPECT_EQ(count(), 2u);
  EXPECT_EQ(count(), 2u);
  node->setJellyEnabled(false);
  EXPECT_EQ(count(), 1u) << "no passes while disabled, even though it still plays";
  EXPECT_TRUE(node->isPlaying());
}

// A board at rest costs one draw call for all its jellies of one sheet; a
// wobbling or netted jelly is drawn on its own.
TEST_F(JellyPixelTest, RestingJelliesOfOneSheetShareADrawCall) {
  installMaps();
  auto picture = makeTexture(kPic, kPic, pictureColour);
  auto root = Node::create();
  std::vector<RefPtr<JellyShaderNode>> jellies;
  for (int i = 0; i < 3; ++i) {
    jellies.push_back(makeJelly(picture.get()));
    root->addChild(jellies.back());
  }
  auto draw = [&] {
    root->visit(renderer(), Mat4::IDENTITY, 0);
    drawQueued();
    return _backend->getLastDrawCalls();
  };
  EXPECT_EQ(draw(), 1);
  jellies[1]->setNet(true);
  EXPECT_EQ(draw(), 3) << "the netted one splits the batch";
  jellies[1]->setNet(false);
  EXPECT_EQ(draw(), 1);
  jellies[1]->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
  EXPECT_EQ(draw(), 3 + 2) << "and a wobbling one adds its two grid passes";
}

TEST_F(JellyPixelTest, DestroyedNodeLeavesNoPassBehind) {
  installMaps();
  auto picture = makeTexture(kPic, kPic, pictureColour);
  for (bool playing : {false, true}) {
    auto node = makeJelly(picture.get());
    if (playing) node->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
    node->update(1.0f / 60);
    node->visit(renderer(), Mat4::IDENTITY, 0);
    node.reset();  // queued, then gone before the list runs
    auto frame = drawQueued();
    for (size_t i = 0; i < frame.size(); ++i)
      ASSERT_EQ(frame[i], 0) << "pixel byte " << i << (playing ? " playing" : " at rest");
  }
}

}  // namespace
