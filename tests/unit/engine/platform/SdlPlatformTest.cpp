// The windowed back end on SDL's off-screen video driver: its event pump turns
// mouse, keys and window events into touches, back key, tilt and quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/app/Application.h"
#include "engine/platform/Platform.h"
#include "engine/app/Director.h"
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
    scene->schedule([&](float) {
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
    }, 0, "script");
  });
  app.setBackKeyCallback([&] { log.push_back("back"); });
  app.setQuitCallback([&] { log.push_back("quit"); });
  ASSERT_EQ(runOnPlatform(app), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"began 0", "ended", "back", "quit"}));
  EXPECT_NEAR(tiltX, 0.5, 0.02);
  EXPECT_LT(frame, 10);
}
}  // namespace
