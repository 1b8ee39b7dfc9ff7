/*
 * Drives the Director one frame at a time with chosen time steps, then runs whole headless
 * applications through runOnPlatform. The frame tests check the order of work inside mainLoop,
 * pausing, the measured frame rate and when a scene change takes effect. The application tests
 * write a script file, let the start callback build a scene with listeners, and compare what those
 * listeners logged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../io/TempDir.h"
#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

using namespace engine;

namespace {
// The director is a single shared instance, so it is reset on both sides of each test; otherwise
// scenes, timers or a paused state would carry over to the next one.
class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override { Director::reset(); }
  void TearDown() override { Director::reset(); }
};

TEST_F(DirectorTest, OneFrameDrainsHandedOverWorkThenRunsTimers) {
  Director* d = Director::getInstance();
  d->runWithScene(Scene::create());
  std::vector<std::string> log;
  int owner = 0;
  d->getScheduler()->schedule([&](float) { log.push_back("timer"); }, &owner, 0, false, "t");
  // Posted after the timer was scheduled, yet it runs first, because a frame empties the queue
  // before it runs timers.
  MainThreadQueue::instance().post([&] { log.push_back("posted"); });
  d->mainLoop(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"posted", "timer"}));
  EXPECT_EQ(d->getTotalFrames(), 1u);
  EXPECT_FLOAT_EQ(d->getDeltaTime(), 0.1f);
}

TEST_F(DirectorTest, PauseStopsTheWholeLoopUntilResumed) {
  Director* d = Director::getInstance();
  d->runWithScene(Scene::create());
  int runs = 0, owner = 0;
  d->getScheduler()->schedule([&](float) { ++runs; }, &owner, 0, false, "t");
  MainThreadQueue::instance().post([&] { ++runs; });
  d->pause();
  d->mainLoop(0.1f);
  // The posted work waits in the queue while paused instead of being lost: the first frame after
  // resuming runs it and the timer, which makes 2.
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(d->getTotalFrames(), 0u);
  d->resume();
  d->mainLoop(0.1f);
  EXPECT_EQ(runs, 2);
}

TEST_F(DirectorTest, FrameRateIsMeasuredFromFrameTimes) {
  Director* d = Director::getInstance();
  for (int i = 0; i < 60; ++i) d->mainLoop(1 / 30.f);
  EXPECT_NEAR(d->getFrameRate(), 30, 0.5);
  // One second of faster frames follows two seconds at 30, so by the end the older frames must no
  // longer weigh on the measured rate.
  for (int i = 0; i < 60; ++i) d->mainLoop(1 / 60.f);
  EXPECT_NEAR(d->getFrameRate(), 60, 0.5);
}

// Frames loaded before any frame loop existed (tools, tests) go too.
TEST_F(DirectorTest, ResetEmptiesTheFrameCacheEvenWithoutADirector) {
  // This getter does not create a director, unlike getInstance, so the check itself cannot spoil
  // the condition it tests.
  ASSERT_EQ(Director::getInstanceIfExists(), nullptr);
  SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 4, 4)).get(),
                                                  "left.png");
  Director::reset();
  EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("left.png"), nullptr);
}

TEST_F(DirectorTest, ReplacedSceneExitsAtTheNextFrame) {
  Director* d = Director::getInstance();
  auto first = Scene::create(), second = Scene::create();
  d->runWithScene(first);
  d->replaceScene(second);
  // The replacement is only noted at this point; the swap waits for the next mainLoop, so code
  // still running in the old scene keeps its scene for the rest of the frame.
  EXPECT_EQ(d->getRunningScene(), first.get());
  d->mainLoop(0.1f);
  EXPECT_EQ(d->getRunningScene(), second.get());
  EXPECT_FALSE(first->isRunning());
  EXPECT_TRUE(second->isRunning());
}

// The headless application in-process: the script's touches, back key and
// tilt reach the game; the start callback builds the scene.
TEST_F(DirectorTest, HeadlessApplicationPlaysTheScriptIntoTheGame) {
  testutil::TempDir dir;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the application reads it.
  std::ofstream(dir.path() + "s.txt") << "0.1 down 10 20\n0.2 move 15 20\n0.3 up 15 25\n0.3 key back\n0.4 tilt 0.5 0\n";
  CommandLineOptions o;
  o.headless = true;
  // 30 frames of 0.05 s make 1.5 s, well past the last script command at 0.4.
  o.frames = 30;
  o.dt = 0.05;
  o.fixedDt = true;
  o.scriptFile = dir.path() + "s.txt";
  std::vector<std::string> log;
  double lastTiltX = 0;
  int frames = 0;
  Device::setAccelerometerEnabled(true);
  // The callbacks set below capture the locals above by reference; declared after them, the
  // application is destroyed first.
  Application app(o);
  app.setStartCallback([&](Application&) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* ev = Director::getInstance()->getEventDispatcher();
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
      log.push_back("began " + std::to_string(int(t->getLocation().x)));
      // Returning true claims the touch, which the moved and ended entries in the log depend on.
      return true;
    };
    touch->onTouchMoved = [&](Touch*, Event*) { log.push_back("moved"); };
    touch->onTouchEnded = [&](Touch* t, Event*) { log.push_back("ended " + std::to_string(int(t->getLocation().y))); };
    ev->addEventListenerWithSceneGraphPriority(touch, scene.get());
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode k, Event*) {
      if (k == KeyCode::KEY_BACK) log.push_back("key back");
    };
    ev->addEventListenerWithSceneGraphPriority(keys, scene.get());
    ev->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](const Acceleration& a) { lastTiltX = a.x; }), 1);
    scene->schedule([&](float) { ++frames; }, 0, "count");
  });
  app.setBackKeyCallback([&] { log.push_back("hook back"); });
  EXPECT_EQ(runOnPlatform(app), 0);
  // Script points arrive unchanged, as the x of 10 and the y of 25 show. The release and the back
  // key share the time 0.3 and keep their order in the file, and the scene's key listener hears
  // the back key before the application's own callback.
  EXPECT_EQ(log, (std::vector<std::string>{"began 10", "moved", "ended 25", "key back", "hook back"}));
  EXPECT_DOUBLE_EQ(lastTiltX, 0.5);
  // The scene's timer ran in each of the 30 frames, the first one included.
  EXPECT_EQ(frames, 30);
}

TEST_F(DirectorTest, ApplicationFailsOnAnUnreadableScript) {
  CommandLineOptions o;
  o.headless = true;
  o.scriptFile = "/nonexistent/s.txt";
  Application app(o);
  EXPECT_EQ(runOnPlatform(app), 1);
}
}  // namespace
