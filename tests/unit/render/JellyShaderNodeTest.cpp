/*
 * Puts a shader-drawn jelly picture through its life: creation, vertex data, the commands it
 * queues, and the touches, acceleration samples and frame rates that start or stop its wobble. The
 * fixture resets the director around each case and registers one 40 x 20 picture as a sprite
 * frame. A case then visits a node by hand and inspects the renderer's list, or runs it in a
 * scene, injects events and steps the main loop. The list of playing jellies, the acceleration
 * filter and the frame rate source are static, so what one case leaves in them reaches the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/render/RenderCommand.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "render/JellyShaderNode.h"

using namespace engine;

namespace {

class JellyShaderNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::reset();
    // The filter is shared by all jellies and is not tied to a node, so samples folded in by an
    // earlier case would change the size of the next jolt.
    JellySimulation::resetAccelerationFilter();
    _picture = Texture2D::create();
    std::vector<uint8_t> px(40 * 20 * 4, 255);
    _picture->initWithRGBA(40, 20, px.data());
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::createWithTexture(_picture.get(), Rect(0, 0, 40, 20)).get(), "jelly_red.png");
  }
  void TearDown() override { Director::reset(); }

  // A 40 x 20 jelly centred at (100, 100) in a running scene.
  RefPtr<JellyShaderNode> runningJelly(bool accelerometer = false) {
    auto scene = Scene::create();
    auto node = JellyShaderNode::createWithSpriteFrameName("jelly_red.png");
    EXPECT_TRUE(node);
    node->setAccelerometerEnabled(accelerometer);
    node->setPosition(100, 100);
    scene->addChild(node);
    Director::getInstance()->runWithScene(scene);
    // One frame is run here, so callers get a node that is already part of the running scene when
    // they inject events.
    Director::getInstance()->mainLoop(1.0f / 60);
    return node;
  }

  // Kinds of the commands one visit of the node queues.
  static std::vector<RenderCommand::Type> queued(Node* node) {
    Renderer& r = *Director::getInstance()->getRenderer();
    // Commands left from earlier visits or frames would otherwise be counted as this node's.
    r.clear();
    node->visit(r, Mat4::IDENTITY, 0);
    std::vector<RenderCommand::Type> kinds;
    for (RenderCommand* c : r.getCommands())
      if (c) kinds.push_back(c->getType());
    // The list holds plain pointers to commands, so it is emptied before the caller can drop the
    // node.
    r.clear();
    return kinds;
  }

  // Kept by the fixture so that cases can cut more frames from it, draw it with a plain sprite or
  // pass it on as a whole texture.
  RefPtr<Texture2D> _picture;
};

TEST_F(JellyShaderNodeTest, CreationFailures) {
  EXPECT_FALSE(JellyShaderNode::create(""));
  EXPECT_FALSE(JellyShaderNode::create("missing_picture.png"));
  EXPECT_FALSE(JellyShaderNode::createWithSpriteFrame(nullptr));
  EXPECT_FALSE(JellyShaderNode::createWithSpriteFrameName("no_such_frame.png"));
  EXPECT_FALSE(JellyShaderNode::createWithSpriteFrameName("")) << "the placeholder frame is not loaded";
  // An empty name stands for the placeholder frame, so the same call that just failed succeeds
  // once that frame is registered. Its width of 8, against 40 for the red jelly, shows which frame
  // was taken.
  SpriteFrameCache::getInstance()->addSpriteFrame(
      SpriteFrame::createWithTexture(_picture.get(), Rect(0, 0, 8, 8)).get(), "jelly_placeholder.png");
  auto placeholder = JellyShaderNode::createWithSpriteFrameName("");
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->getContentSize().width, 8);
}

TEST_F(JellyShaderNodeTest, QuadAndTextureCoordinatesFollowTheFrame) {
  auto node = JellyShaderNode::createWithSpriteFrameName("jelly_red.png");
  ASSERT_TRUE(node);
  // Two triangles as x, y pairs, both starting at the lower left corner and sharing the diagonal
  // to (40, 20). Vertex i sits at indices 2i and 2i + 1, which the single-value checks below rely
  // on.
  const float quad[12] = {0, 0, 40, 0, 40, 20, 0, 0, 0, 20, 40, 20};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(node->getPositions()[i], quad[i]) << i;
  // The grid coordinates run downwards in v: the lower left corner (0, 0) maps to (0, 1) and the
  // upper right one to (1, 0).
  const float grid[12] = {0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 0};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(node->getBumpTexCoords()[i], grid[i]) << i;

  // A trimmed frame: content size is the untrimmed size, the quad the trimmed one.
  auto sheet = Texture2D::create();
  std::vector<uint8_t> px(100 * 50 * 4, 0);
  sheet->initWithRGBA(100, 50, px.data());
  node->setSpriteFrame(
      SpriteFrame::createWithTexture(sheet.get(), Rect(10, 5, 20, 10), false, Vec2(), Size(25, 20)).get());
  EXPECT_EQ(node->getContentSize().width, 25);
  EXPECT_EQ(node->getContentSize().height, 20);
  EXPECT_FLOAT_EQ(node->getPositions()[2], 20);
  EXPECT_FLOAT_EQ(node->getPositions()[5], 10);
  // The scales divide the untrimmed size by the sheet: 25 / 100 = 0.25 and 20 / 50 = 0.4. The
  // texture coordinates below use the trimmed rectangle instead: u from 10 / 100 to 30 / 100, v
  // from 5 / 50 to 15 / 50.
  EXPECT_FLOAT_EQ(node->getTexWidthScale(), 0.25f);
  EXPECT_FLOAT_EQ(node->getTexHeightScale(), 0.4f);
  const float uv[12] = {0.1f, 0.3f, 0.3f, 0.3f, 0.3f, 0.1f, 0.1f, 0.3f, 0.1f, 0.1f, 0.3f, 0.1f};
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(node->getTexCoords()[i], uv[i]) << i;

  // A whole texture replaces the frame.
  node->resetTexture(_picture.get());
  // The old frame must be forgotten along with its size and coordinates; index 2 is the u of the
  // lower right corner, now the full 1 instead of 0.3.
  EXPECT_EQ(node->getSpriteFrame(), nullptr);
  EXPECT_EQ(node->getContentSize().width, 40);
  EXPECT_FLOAT_EQ(node->getTexCoords()[2], 1);
}

// Grid work (clearing, passes 0 and 1) of all jellies of a frame runs from one
// shared command queued before the first of them; each picture is its own.
TEST_F(JellyShaderNodeTest, GridWorkOfAFrameSharesOneCommand) {
  Renderer& r = *Director::getInstance()->getRenderer();
  auto node = JellyShaderNode::createWithSpriteFrameName("jelly_red.png");
  auto other = JellyShaderNode::createWithSpriteFrameName("jelly_red.png");
  ASSERT_TRUE(node && other);
  auto below = Sprite::createWithTexture(_picture.get());
  node->play(0.2f, 0.3f, JellyShaderNode::FORCE_DIRECTION, 0);
  other->play(0.2f, 0.3f, JellyShaderNode::FORCE_DIRECTION, 0);
  r.clear();
  // The plain sprite is visited first, yet its quad ends up at index 1, behind the shared grid
  // command. The two pictures follow at 2 and 3 in the order of their visits.
  below->visit(r, Mat4::IDENTITY, 0);
  node->visit(r, Mat4::IDENTITY, 0);
  other->visit(r, Mat4::IDENTITY, 0);
  std::vector<RenderCommand*> list(r.getCommands());
  ASSERT_EQ(list.size(), 4u);
  // The grid passes of both run first, before anything reaches the screen.
  EXPECT_EQ(list[0]->getType(), RenderCommand::Type::CUSTOM);
  EXPECT_EQ(list[1]->getType(), RenderCommand::Type::QUAD);
  EXPECT_EQ(list[2]->getType(), RenderCommand::Type::CUSTOM);
  EXPECT_EQ(list[3]->getType(), RenderCommand::Type::CUSTOM);
  EXPECT_NE(list[0], list[2]);
  EXPECT_NE(list[2], list[3]);
  r.clear();

  // A node that is not drawn adds no command at all, so the shared grid command is missing too,
  // although play was called on it.
  node->setDrawEnabled(false);
  EXPECT_TRUE(queued(node.get()).empty());
}

TEST_F(JellyShaderNodeTest, DestroyedNodeWithdrawsItsQueuedCommands) {
  Renderer& r = *Director::getInstance()->getRenderer();
  auto node = JellyShaderNode::createWithSpriteFrameName("jelly_red.png");
  node->play(0.5f, 0.5f, JellyShaderNode::FORCE_TOUCH, 0);
  node->visit(r, Mat4::IDENTITY, 0);
  // A withdrawn command leaves a null slot in the list, so the slots in use are counted rather
  // than the size.
  auto live = [&] {
    int n = 0;
    for (RenderCommand* c : r.getCommands()) n += c != nullptr;
    return n;
  };
  EXPECT_EQ(live(), 2);  // the frame's grid command and the picture
  // This drops the only reference, so the node is destroyed while its commands are still waiting
  // to be rendered.
  node.reset();
  EXPECT_EQ(live(), 1) << "the picture's command is withdrawn; the shared one no longer names the node";
  r.render();  // the null back end runs nothing, but the list must still be sound
}

TEST_F(JellyShaderNodeTest, TouchPushesWhileOnTheNodeAndReleasesOffIt) {
  auto node = runningJelly();
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  // The node spans (80, 90)-(120, 110).
  events->injectTouchBegan(0, Vec2(90, 105));
  ASSERT_TRUE(node->isPlaying());
  EXPECT_EQ(node->getSimulation().getForceType(), JellyShaderNode::FORCE_TOUCH);
  // The touch is 10 of 40 units from the left edge and 5 of 20 below the top edge at y = 110,
  // which gives 0.25 for both.
  EXPECT_FLOAT_EQ(node->getSimulation().getForceX(), 0.25f);
  EXPECT_FLOAT_EQ(node->getSimulation().getForceY(), 0.25f) << "y is measured from the top";

  // Sliding off counts as a release: the force ends and the 0.5 s swing begins, though the finger
  // is still down.
  events->injectTouchMoved(0, Vec2(300, 300));
  EXPECT_EQ(node->getSimulation().getForceType(), JellyShaderNode::FORCE_NONE);
  EXPECT_FLOAT_EQ(node->getSimulation().getStopCountdown(), 0.5f);

  events->injectTouchMoved(0, Vec2(110, 95));
  EXPECT_EQ(node->getSimulation().getForceType(), JellyShaderNode::FORCE_TOUCH);
  EXPECT_FLOAT_EQ(node->getSimulation().getStopCountdown(), 0) << "back on: still playing, stop cancelled";
  // Now 30 of 40 units from the left and 15 of 20 from the top.
  EXPECT_FLOAT_EQ(node->getSimulation().getForceX(), 0.75f);
  EXPECT_FLOAT_EQ(node->getSimulation().getForceY(), 0.75f);

  events->injectTouchEnded(0, Vec2(110, 95));
  EXPECT_EQ(node->getSimulation().getForceType(), JellyShaderNode::FORCE_NONE);
  // 40 frames of 1/60 s make about 0.67 s, enough to outlast the 0.5 s swing.
  for (int i = 0; i < 40; ++i) Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_FALSE(node->isPlaying()) << "the swing ends through the node's own update";
}

TEST_F(JellyShaderNodeTest, TouchStartingOffTheNodeIsClaimedAndCanSlideOn) {
  auto node = runningJelly();
  EventDispatcher* events = Director::getInstance()->getEventDispatcher();
  // This point lies outside the node, so nothing starts yet. The later move belongs to the same
  // touch 0 and reaches the centre.
  events->injectTouchBegan(0, Vec2(10, 10));
  EXPECT_FALSE(node->isPlaying());
  events->injectTouchMoved(0, Vec2(100, 100));
  EXPECT_TRUE(node->isPlaying());
}

TEST_F(JellyShaderNodeTest, AccelerometerJoltsOnlyWhenEnabled) {
  for (bool enabled : {false, true}) {
    auto node = runningJelly(enabled);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // A long rest settles the filter at zero for x and y, so the next sample is measured as a full
    // step.
    for (int i = 0; i < 200; ++i) events->dispatchAcceleration(Acceleration{0, 0, -1, 0});
    EXPECT_FALSE(node->isPlaying());
    events->dispatchAcceleration(Acceleration{0, 0.12, -1, 0});
    EXPECT_EQ(node->isPlaying(), enabled);
    if (enabled) {
      EXPECT_EQ(node->getSimulation().getForceType(), JellyShaderNode::FORCE_DIRECTION);
      // The step of 0.12 gives a jolt of 0.12 * 0.95 = 0.114, over the y threshold of 0.1; the
      // force points against it.
      EXPECT_NEAR(node->getSimulation().getForceY(), -0.114f, 1e-4f);
      EXPECT_FLOAT_EQ(node->getSimulation().getForceCountdown(), 0.1f);
    }
    node->removeFromParent();
    EXPECT_FALSE(node->isPlaying()) << "leaving the scene stops the simulation";
    JellySimulation::resetAccelerationFilter();
  }
}

}  // namespace

// The limit on wobbling jellies reads the game manager's estimate, which drops
// to a measured 24 frames per second within its next one-second update.
TEST_F(JellyShaderNodeTest, EvictionFollowsTheGameManagersFrameRateEstimate) {
  GameManager* gm = Singleton<GameManager>::getInstance();
  ASSERT_TRUE(gm);
  EXPECT_EQ(JellyShaderNode::_getMaxPlayingJelly(), 20);
  // 72 frames of 1/24 s are 3 s, so the one-second update has run by then. The estimate of 24 lies
  // under 25, which allows 2 players.
  for (int i = 0; i < 72; ++i) Director::getInstance()->mainLoop(1.0f / 24);
  EXPECT_NEAR(gm->getFrameRate(), 24, 0.5);
  EXPECT_EQ(JellyShaderNode::_getMaxPlayingJelly(), 2);

  // The references are held here because a destroyed jelly leaves the playing list and would make
  // room without any eviction.
  std::vector<RefPtr<JellyShaderNode>> nodes;
  for (int i = 0; i < 3; ++i) {
    nodes.push_back(JellyShaderNode::createWithSpriteFrameName("jelly_red.png"));
    nodes.back()->play(0.2f, 0, JellyShaderNode::FORCE_DIRECTION, 0);
  }
  EXPECT_EQ(JellyShaderNode::getPlayingNodes().size(), 2u);
  EXPECT_TRUE(nodes[2]->isPlaying()) << "the newcomer plays; an earlier one made room";
  JellySimulation::setFrameRateSource(nullptr);  // the manager outlives this case
}
