// The grids of all simulating jellies share two targets and are advanced by
// two draws per frame in all; each grid stays its own: a jelly without a
// force keeps a neutral grid beside pushed ones, and a slot given back and
// taken again starts neutral.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "render/JellyGrids.h"
#include "render/JellyShaderNode.h"

using namespace engine;

namespace {

class JellyGridsTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    auto* cache = TextureCache::getInstance();
    // Free cells (red 0) inside the body.
    cache->addTexture(makeTexture(8, 8, [](int, int) { return Rgba{0, 255, 0, 255}; }).get(), "role_weight.jpg");
    cache->addTexture(makeTexture(4, 4, [](int, int) { return Rgba{0, 0, 255, 255}; }).get(), "net.png");
    cache->addTexture(makeTexture(4, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }).get(), "shield.png");
    _picture = makeTexture(8, 8, [](int x, int y) { return Rgba{uint8_t(x * 30), uint8_t(y * 30), 90, 255}; });
    _root = Node::create();
  }

  RefPtr<JellyShaderNode> addJelly(int i) {
    auto node =
        JellyShaderNode::createWithSpriteFrame(SpriteFrame::createWithTexture(_picture.get(), Rect(0, 0, 8, 8)).get());
    node->setPosition(6 + i * 9, 20);
    _root->addChild(node);
    return node;
  }

  void frame() {
    for (auto& child : _root->getChildren()) child->update(1.0f / 60);
    drawFrame(_root.get());
  }

  // The cells of a node's slot: how many differ from the neutral 128.
  int movedCells(const JellyShaderNode& node) {
    std::vector<uint8_t> grid;
    EXPECT_TRUE(node.getBumpTarget()->readPixels(renderer(), grid));
    const int width = JellyGrids::COLUMNS * JellyGrids::CELLS;
    const int slot = node.getGridSlot();
    const int x0 = (slot % JellyGrids::COLUMNS) * JellyGrids::CELLS,
              y0 = (slot / JellyGrids::COLUMNS) * JellyGrids::CELLS;
    int moved = 0;
    for (int y = y0; y < y0 + JellyGrids::CELLS; ++y)
      for (int x = x0; x < x0 + JellyGrids::CELLS; ++x)
        for (int c = 0; c < 4; ++c) moved += grid[(size_t(y) * width + x) * 4 + c] != 128;
    return moved;
  }

  RefPtr<Texture2D> _picture;
  RefPtr<Node> _root;
};

TEST_F(JellyGridsTest, SimulatingJelliesShareTwoGridDrawsAndKeepTheirGridsApart) {
  std::vector<RefPtr<JellyShaderNode>> pushed;
  for (int i = 0; i < 5; ++i) pushed.push_back(addJelly(i));
  auto still = addJelly(5);
  frame();
  EXPECT_EQ(_backend->getLastDrawCalls(), 1) << "at rest: one batch of pictures";

  for (int i = 0; i < 5; ++i) pushed[i]->play(i % 2 ? 1.0f : -1.0f, 0.8f, JellyShaderNode::FORCE_DIRECTION, 0);
  // A touch at the very middle pushes with a force of zero.
  still->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
  for (int f = 0; f < 8; ++f) frame();
  EXPECT_EQ(_backend->getLastDrawCalls(), 6 + 2) << "each deformed picture, and the grids' two steps for all";

  for (auto& node : pushed) {
    ASSERT_GT(node->getGridSlot(), 0);
    EXPECT_GT(movedCells(*node), 0) << "slot " << node->getGridSlot();
  }
  ASSERT_GT(still->getGridSlot(), 0);
  EXPECT_EQ(movedCells(*still), 0) << "nothing of the neighbouring grids reaches this one";

  // A slot given back and taken by another jelly starts from rest.
  const int slot = pushed[0]->getGridSlot();
  pushed[0]->stop();
  frame();
  auto next = addJelly(6);
  next->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
  frame();
  frame();
  EXPECT_EQ(next->getGridSlot(), slot);
  EXPECT_EQ(movedCells(*next), 0) << "the slot was returned to neutral";
}

}  // namespace
