/*
 * Checks a globe picture that shifts sideways as the device tilts. Acceleration samples pass
 * through a static filter and set a target offset, and a timer that runs in the scene eases the
 * shown offset towards it, reporting changes to a callback. The cases feed samples through the
 * dispatcher and main loop, or call the node directly to control the length of each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "render/SphereShaderNode.h"

using namespace engine;

namespace {

class SphereShaderNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::reset();
    SphereShaderNode::resetTiltFilter();
    auto picture = Texture2D::create();
    std::vector<uint8_t> px(10 * 20 * 4, 200);
    picture->initWithRGBA(10, 20, px.data());
    // Registered under the name that the cases pass to create, so no picture file is needed.
    TextureCache::getInstance()->addTexture(picture.get(), "globe.png");
  }
  void TearDown() override { Director::reset(); }
};

TEST_F(SphereShaderNodeTest, CreationTakesTheDesignSizeAndThePictureProportions) {
  auto node = SphereShaderNode::create("globe.png");
  ASSERT_TRUE(node);
  EXPECT_EQ(node->getContentSize().width, 1228);
  EXPECT_EQ(node->getContentSize().height, 2048);
  // The size is fixed whatever the picture; only this ratio comes from it, height over width: 20 /
  // 10 = 2.
  EXPECT_FLOAT_EQ(node->getAspectRatio(), 2.0f);
  EXPECT_EQ(node->getAnchorPoint().x, 0.5f);
  EXPECT_FALSE(SphereShaderNode::create(""));
  EXPECT_FALSE(SphereShaderNode::create("no_such_picture.png"));
}

TEST_F(SphereShaderNodeTest, SteadyTiltEasesTheSidewaysOffset) {
  auto scene = Scene::create();
  auto node = SphereShaderNode::create("globe.png");
  ASSERT_TRUE(node);
  std::vector<float> told;
  node->setOnOffsetUChanged([&](float u) { told.push_back(u); });
  scene->addChild(node);
  Director* director = Director::getInstance();
  director->runWithScene(scene);

  for (int i = 0; i < 400; ++i) {
    Acceleration a;
    a.x = 1.0;
    director->getEventDispatcher()->dispatchAcceleration(a);
    director->mainLoop(1.0f / 60);
  }
  EXPECT_NEAR(node->getTargetU(), 0.15f, 1e-4f);
  // The tolerance is wider than the target's, since the shown offset only follows the target.
  EXPECT_NEAR(node->getOffsetU(), 0.15f, 2e-3f);
  ASSERT_FALSE(told.empty());
  EXPECT_FLOAT_EQ(told.back(), node->getOffsetU());

  // Leaving the scene stops the easing timer.
  float before = node->getOffsetU();
  node->removeFromParent();
  // The sample is handed over directly and asks for the opposite side, so a timer still running
  // would move the offset in the next frame.
  node->onAcceleration(Acceleration{-1, 0, 0, 0});
  director->mainLoop(1.0f / 60);
  EXPECT_FLOAT_EQ(node->getOffsetU(), before);
}

TEST_F(SphereShaderNodeTest, EasingCoversSixtyPercentPerFrameAtSixtyFpsAndNeverOvershoots) {
  auto node = SphereShaderNode::create("globe.png");
  ASSERT_TRUE(node);
  // The node is in no scene, so nothing eases until _update is called, and the offset is still 0
  // when the target has settled.
  for (int i = 0; i < 2000; ++i) node->onAcceleration(Acceleration{1, 0, 0, 0});
  node->_update(1.0f / 60);
  EXPECT_NEAR(node->getOffsetU(), 0.6f * node->getTargetU(), 1e-5f);

  auto fast = SphereShaderNode::create("globe.png");
  // The filter is shared, so this new node gets the settled target from a single sample.
  fast->onAcceleration(Acceleration{1, 0, 0, 0});
  const float target = fast->getTargetU();
  for (int i = 0; i < 50; ++i) {
    fast->_update(0.002f);
    EXPECT_LE(fast->getOffsetU(), target + 1e-6f) << "frame " << i;
  }
  // 50 frames of 0.002 s add up to 0.1 s, after which the easing has ended rather than creeping
  // on.
  EXPECT_FALSE(fast->isEasing());
  fast->_update(0.00005f);  // a frame too short to ease is ignored
}

}  // namespace
