// Frame animation, particle bursts and scroll views.
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/app/Director.h"
#include "engine/render/Animation.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
class EffectsTest : public ::testing::Test {
 protected:
  // Design and frame sizes are equal, so one design point is one frame pixel and the expected
  // numbers need no scaling.
  void SetUp() override {
    Director::reset();
    Director::getInstance()->setDesignResolutionSize(400, 800);
    Director::getInstance()->setFrameSize(400, 800);
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    texture = Texture2D::create();
    // Wide enough for four 10x10 frames side by side. No pixels are passed, as the tests look at
    // rects, quads and commands, not at colours.
    texture->initWithRGBA(40, 10, nullptr);
  }
  void TearDown() override { Director::reset(); }
  // Valid for i from 0 to 3; the rect's x, i * 10, later tells which frame is showing. Each call
  // makes a new object, so a test that compares pointers has to keep the one it got.
  RefPtr<SpriteFrame> frame(int i) { return SpriteFrame::createWithTexture(texture.get(), Rect(i * 10.f, 0, 10, 10)); }
  // Advances the whole engine by n steps of dt seconds each, so 60 steps of 1/60 make one second.
  void frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(dt);
  }
  RefPtr<Scene> scene;
  RefPtr<Texture2D> texture;
};

TEST_F(EffectsTest, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
  auto original = frame(3);
  auto sprite = Sprite::createWithSpriteFrame(original.get());
  scene->addChild(sprite);
  auto anim = Animation::create({frame(0), frame(1), frame(2)}, 0.1f);
  anim->setRestoreOriginalFrame(true);
  sprite->runAction(Animate::create(anim.get()));
  std::vector<float> shownX;
  // The first step already counts its full 0.1 s, so frame 0 is gone before the first look: 0.1 s
  // shows x 10, 0.2 s shows x 20, and at 0.3 s the restored frame(3) shows x 30.
  for (int i = 0; i < 3; ++i) {
    frames(1, 0.1f);
    shownX.push_back(sprite->getSpriteFrame()->getRectInPixels().origin.x);
  }
  // Frame k shows during [k*0.1, (k+1)*0.1); on the last frame the action ends
  // and puts the original frame back.
  EXPECT_EQ(shownX, (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(sprite->getSpriteFrame(), original.get());
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(EffectsTest, ParticleBurstFallsFadesAndRemovesItselfWhenDone) {
  auto burst = ParticleBurst::create(20);
  burst->setLife(0.5f);
  burst->setSpeed(100);
  // Straight up with no spread, so the whole speed of 100 is in y and any particle can stand for
  // the rest.
  burst->setAngle(90);
  burst->setAngleVar(0);
  burst->setGravity(Vec2(0, -400));
  burst->setTexture(texture.get());
  burst->setAutoRemoveOnFinish(true);
  scene->addChild(burst);
  EXPECT_EQ(burst->getParticleCount(), 20u);
  frames(1, 0.25f);
  // v = 100 - 400 t, both integrated per frame: after one 0.25 s step y = 0.25 * (100 - 100).
  EXPECT_NEAR(burst->getParticles()[0].velocity.y, 0, 1e-3);
  Renderer r;
  scene->visit(r, Mat4::IDENTITY, 0);
  // One quad for each particle; nothing else in the scene draws. At 0.25 s of a 0.5 s life they
  // are all still alive.
  EXPECT_EQ(r.getQuadCount(), 20u);
  // Brings the total to 0.55 s, past the life of 0.5 s, so the burst is finished and takes itself
  // out of the scene.
  frames(1, 0.3f);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(EffectsTest, ParticleBurstsRepeatExactlyForOneSeed) {
  auto make = [] {
    auto b = ParticleBurst::create(5);
    b->setSeed(99);
    b->setSpeedVar(50);
    // Called after the seed and the speed spread are set, so that the particles start over with
    // both. The spread lets speeds differ, which makes equal velocities depend on the seed.
    b->resetSystem();
    return b;
  };
  auto a = make(), b = make();
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(a->getParticles()[i].velocity, b->getParticles()[i].velocity);
}

TEST_F(EffectsTest, ScrollViewFollowsADragWithinItsBoundsAndClipsItsContent) {
  auto view = ScrollView::create(Size(100, 100));
  view->setDirection(ScrollView::Direction::VERTICAL);
  view->setBounceable(false);
  view->setContentSize(Size(100, 300));
  scene->addChild(view);
  // The offset runs from 100 - 300 = -200, the top of the content, to 0, its bottom.
  view->setContentOffset(Vec2(0, -200));  // showing the top
  auto* ev = Director::getInstance()->getEventDispatcher();
  ev->injectTouchBegan(0, Vec2(50, 50));
  ev->injectTouchMoved(0, Vec2(50, 60));
  // The drag is measured from where the touch began: y went from 50 to 90, so the offset is -200 +
  // 40 = -160. The 10 points in x are dropped by the vertical direction.
  ev->injectTouchMoved(0, Vec2(60, 90));
  EXPECT_TRUE(view->isTouchMoved());
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -160));  // vertical only, 40 points up
  // Unclamped, this would give -200 + 350 = 150; without bouncing the offset stops at 0, and the
  // second of frames after the release must not move it.
  ev->injectTouchMoved(0, Vec2(60, 400));
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));  // clamped at the bottom edge
  ev->injectTouchEnded(0, Vec2(60, 400));
  frames(60, 1 / 60.f);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  Renderer r;
  scene->visit(r, Mat4::IDENTITY, 0);
  ASSERT_GE(r.getCommands().size(), 2u);
  // The cast is unchecked and relies on the view's scissor group being the first command in the
  // scene.
  auto* g = static_cast<GroupCommand*>(r.getCommands().front());
  EXPECT_EQ(g->op, GroupCommand::Op::BEGIN_SCISSOR);
  EXPECT_EQ(g->scissorRect, Rect(0, 0, 100, 100));
}

TEST_F(EffectsTest, ScrollViewGlidesAfterAFlingAndSpringsBackInsideItsBounds) {
  auto view = ScrollView::create(Size(100, 100));
  view->setDirection(ScrollView::Direction::VERTICAL);
  view->setContentSize(Size(100, 1000));
  scene->addChild(view);
  view->setContentOffset(Vec2(0, -900));
  auto* ev = Director::getInstance()->getEventDispatcher();
  ev->injectTouchBegan(0, Vec2(50, 10));
  // Eight moves of 10 points, all upwards, leave the view with a speed to glide on when the touch
  // ends.
  for (int y = 20; y <= 90; y += 10) ev->injectTouchMoved(0, Vec2(50, float(y)));
  ev->injectTouchEnded(0, Vec2(50, 90));
  float released = view->getContentOffset().y;
  frames(10, 1 / 60.f);
  EXPECT_GT(view->getContentOffset().y, released);  // still moving up
  // Five seconds are enough for the glide to end. Where it stops is not fixed, only that it lies
  // between 100 - 1000 = -900 and 0.
  frames(300, 1 / 60.f);
  EXPECT_LE(view->getContentOffset().y, 0.f);  // settled within bounds
  EXPECT_GE(view->getContentOffset().y, -900.f);
}
}  // namespace
