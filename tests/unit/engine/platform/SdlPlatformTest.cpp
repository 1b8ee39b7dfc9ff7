// The windowed back end on SDL's off-screen video driver: its event pump turns
// mouse, keys and window events into touches, back key, tilt and quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/device/Device.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/platform/Platform.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
void push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  return e;
}

TEST(SdlPlatform, EventPumpFeedsTouchesBackKeyTiltAndQuit) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Director::reset();
  CommandLineOptions o;
  o.frames = 100;  // quit comes first
  o.dt = 1 / 60.0;
  o.fixedDt = true;
  std::vector<std::string> log;
  double tiltX = 0;
  int frame = 0;
  int w = 0, h = 0;  // the window fits the screen, so its size is asked, not assumed
  Device::setAccelerometerEnabled(true);
  Application app(o);
  app.setStartCallback([&](Application&) {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(614, 1024);
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    auto scene = Scene::create();
    d->runWithScene(scene);
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
      log.push_back("began " + std::to_string(t->getID()));
      // A quarter in from the left and the top: design (614 / 4, 1024 * 3 / 4).
      EXPECT_NEAR(t->getLocation().x, 153.5, 2);
      EXPECT_NEAR(t->getLocation().y, 768, 2);
      return true;
    };
    touch->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
    d->getEventDispatcher()->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](const Acceleration& a) { tiltX = a.x; }), 1);
    // One event batch per frame, from the game's own per-frame callback.
    scene->schedule(
        [&](float) {
          ++frame;
          if (frame == 1) push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w / 4, h / 4));
          if (frame == 2) push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w / 4, h / 4));
          if (frame == 3) {
            SDL_Event k{};
            k.type = SDL_KEYDOWN;
            k.key.keysym.sym = SDLK_ESCAPE;
            push(k);
            push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, w / 4, h / 2));
            SDL_Event m{};
            m.type = SDL_MOUSEMOTION;
            m.motion.x = w / 2;  // a quarter of the width to the right: 0.5 g
            m.motion.y = h / 2;
            push(m);
          }
          if (frame == 5) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            push(q);
          }
        },
        0, "script");
  });
  app.setBackKeyCallback([&] { log.push_back("back"); });
  app.setQuitCallback([&] { log.push_back("quit"); });
  ASSERT_EQ(runOnPlatform(app), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"began 0", "ended", "back", "quit"}));
  EXPECT_NEAR(tiltX, 0.5, 0.02);
  EXPECT_LT(frame, 10);
}
// A window of a desktop's shape shows the whole design between bars; a click
// lands on the design point under it, and one on a bar outside the design.
TEST(SdlPlatform, ClicksInAWindowWithBarsLandOnTheDesignPointsUnderThem) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Director::reset();
  CommandLineOptions o;
  o.frames = 100;
  o.dt = 1 / 60.0;
  o.fixedDt = true;
  o.windowWidth = 900;
  o.windowHeight = 700;
  std::vector<Vec2> touches;
  int frame = 0;
  int w = 0, h = 0;
  Rect visible;
  Application app(o);
  app.setStartCallback([&](Application&) {
    Director* d = Director::getInstance();
    d->setDesignResolutionSize(1228, 2048);
    d->setCropRange(9.0f / 21, 3.0f / 4);
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &w, &h);
    auto scene = Scene::create();
    d->runWithScene(scene);
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
      touches.push_back(t->getLocation());
      return false;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, scene.get());
    scene->schedule(
        [&](float) {
          ++frame;
          if (frame == 1) visible = Director::getInstance()->getVisibleRect();
          if (frame == 1) push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w / 2, h / 4));
          if (frame == 2) push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w / 2, h / 4));
          if (frame == 3) push(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, w / 20, h / 2));
          if (frame == 4) push(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, w / 20, h / 2));
          if (frame == 5) {
            SDL_Event q{};
            q.type = SDL_QUIT;
            push(q);
          }
        },
        0, "script");
  });
  ASSERT_EQ(runOnPlatform(app), 0);
  ASSERT_EQ(w, 900);
  ASSERT_EQ(h, 700);
  EXPECT_TRUE(visible.equals(Rect(0, 0, 1228, 2048))) << "the whole design shows";
  ASSERT_EQ(touches.size(), 2u);
  // Halfway across and a quarter down the window: the design's middle column,
  // three quarters up.
  EXPECT_NEAR(touches[0].x, 614, 3);
  EXPECT_NEAR(touches[0].y, 1536, 3);
  // The left bar: left of the design area.
  EXPECT_LT(touches[1].x, 0);
}
}  // namespace
