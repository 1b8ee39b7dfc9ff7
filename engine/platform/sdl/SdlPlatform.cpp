/*
 * Runs the application in an SDL window until the Director is asked to end or the frame limit is
 * reached. Each turn first drains the SDL queue, turning mouse, finger, key and sensor events into
 * touches, keyboard events and tilt, and then plays the script, sends out the acceleration and
 * runs one Director frame. PumpState carries buttons and fingers from one event to the next. While
 * the Director is paused the loop only waits for events. The window's GL context is made before
 * the render back end and outlives the Director.
 */
#include "engine/platform/sdl/SdlPlatform.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Renderer.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {
namespace {
constexpr double kMaxFrameTime = 0.25;  // after a stall, do not jump further
constexpr double kKeyTilt = 0.5;        // g per held arrow key

// The right-drag start is in window units, as mouse events are, not in drawable pixels.
struct PumpState {
  bool leftDown = false;
  bool rightDown = false;
  int rightStartX = 0, rightStartY = 0;
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 1;
};

// Ids count up from 1 and are not reused: a finger that lifts and lands again gets the next
// number. Without create, an unknown finger gives -1.
int fingerId(PumpState& s, SDL_FingerID f, bool create) {
  auto it = s.fingers.find(f);
  if (it != s.fingers.end()) return it->second;
  if (!create) return -1;
  return s.fingers[f] = s.nextFinger++;
}
}  // namespace

int SdlPlatform::run() {
  const CommandLineOptions& o = _app.getOptions();
  SdlWindow window;
  // Both sizes must be given to count as exact; otherwise the default size is used, and open() may
  // shrink it to fit the display.
  const bool exact = o.windowWidth > 0 && o.windowHeight > 0;
  if (!window.open(SdlWindow::Mode::WINDOW, exact ? o.windowWidth : Application::DEFAULT_WINDOW_WIDTH,
                   exact ? o.windowHeight : Application::DEFAULT_WINDOW_HEIGHT, "Gummy Race", exact)) {
    GR_LOGE("No window could be opened (is there a display?). Use --headless to run without one.");
    return 1;
  }
  Director* d = Director::getInstance();
  auto refreshFrameSize = [&] {
    int w, h;
    window.drawableSize(w, h);
    d->setFrameSize(float(w), float(h));
  };
  refreshFrameSize();

  SDL_Sensor* accel = nullptr;
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    // Stops at the first accelerometer that opens; if none does, accel stays null and sensor
    // events are ignored.
    for (int i = 0; i < SDL_NumSensors() && !accel; ++i)
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accel = SDL_SensorOpen(i);
  }

  // Needs the GL context that window.open() made current.
  _app.installRenderBackend();
  _app.callStart();

  PumpState ps;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  Uint64 nextFrame = 0;  // deadline of the next frame when vsync is unavailable
  // Script clock: the sum of the frame steps, so it stands still during a pause.
  double t = 0;
  int frame = 0;
  bool shotRequested = false;

  // Mouse events come in window units, while the frame size is in drawable pixels. With a window
  // 800 wide and a drawable 1600 wide, x = 100 becomes 200. A window of zero size keeps a scale of
  // 1.
  auto pixel = [&](int x, int y) {
    int ww, wh, dw, dh;
    SDL_GetWindowSize(window.window(), &ww, &wh);
    window.drawableSize(dw, dh);
    float sx = ww > 0 ? float(dw) / ww : 1, sy = wh > 0 ? float(dh) / wh : 1;
    return d->convertToGL(Vec2(x * sx, y * sy));
  };
  // Opposite arrows cancel out, and right alone gives x = 0.5. A right-button drag takes
  // precedence over the keys while it lasts.
  auto updateKeyTilt = [&] {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    double x = (k[SDL_SCANCODE_RIGHT] - k[SDL_SCANCODE_LEFT]) * kKeyTilt;
    double y = (k[SDL_SCANCODE_UP] - k[SDL_SCANCODE_DOWN]) * kKeyTilt;
    if (!ps.rightDown) _app.setTilt(x, y);
  };

  while (!d->isEndRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      EventDispatcher* ev = d->getEventDispatcher();
      switch (e.type) {
        case SDL_QUIT:
          _app.handleQuit();
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          ev->cancelAllTouches();
          d->pause();
          // The app may be stopped in the background without another word.
          UserDefault::checkpointIfOpen();
          break;
        case SDL_APP_TERMINATING:
          UserDefault::checkpointIfOpen();
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          d->resume();
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshFrameSize();
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            ev->cancelAllTouches();
            d->pause();
            UserDefault::checkpointIfOpen();
          }
          if (e.window.event == SDL_WINDOWEVENT_RESTORED) d->resume();
          break;
        case SDL_MOUSEBUTTONDOWN:
          // SDL also reports touches as mouse events; without this check a finger would count
          // twice, as finger 0 and under its own id.
          if (e.button.which == SDL_TOUCH_MOUSEID) break;
          if (e.button.button == SDL_BUTTON_LEFT) {
            ps.leftDown = true;
            ev->injectTouchBegan(0, pixel(e.button.x, e.button.y));
          } else if (e.button.button == SDL_BUTTON_RIGHT) {
            ps.rightDown = true;
            ps.rightStartX = e.button.x;
            ps.rightStartY = e.button.y;
          }
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which == SDL_TOUCH_MOUSEID) break;
          if (ps.leftDown) ev->injectTouchMoved(0, pixel(e.motion.x, e.motion.y));
          if (ps.rightDown) {
            int ww, wh;
            SDL_GetWindowSize(window.window(), &ww, &wh);
            // Dragging half the window's width gives 1 g: in a window 960 wide, 240 units to the
            // right give 240 / 480 = 0.5. The y axis is negated because SDL's grows downwards. The
            // lower bound of 1.0 prevents a division by zero.
            double x = (e.motion.x - ps.rightStartX) / std::max(1.0, ww / 2.0);
            double y = -(e.motion.y - ps.rightStartY) / std::max(1.0, wh / 2.0);
            _app.setTilt(std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which == SDL_TOUCH_MOUSEID) break;
          if (e.button.button == SDL_BUTTON_LEFT && ps.leftDown) {
            ps.leftDown = false;
            ev->injectTouchEnded(0, pixel(e.button.x, e.button.y));
          } else if (e.button.button == SDL_BUTTON_RIGHT) {
            // Cleared before updateKeyTilt(), which leaves the tilt alone during a drag; arrows
            // still held then take over again.
            ps.rightDown = false;
            _app.setTilt(0, 0);
            updateKeyTilt();
          }
          break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int dw, dh;
          window.drawableSize(dw, dh);
          // Finger positions are fractions of the window, so the drawable size alone scales them:
          // 0.5 of 1080 is 540.
          Vec2 p = d->convertToGL(Vec2(e.tfinger.x * dw, e.tfinger.y * dh));
          int id = fingerId(ps, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
          // A motion or lift from a finger whose landing was not seen is dropped.
          if (id < 0) break;
          if (e.type == SDL_FINGERDOWN) ev->injectTouchBegan(id, p);
          if (e.type == SDL_FINGERMOTION) ev->injectTouchMoved(id, p);
          if (e.type == SDL_FINGERUP) {
            ev->injectTouchEnded(id, p);
            ps.fingers.erase(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_KEYDOWN:
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
            _app.handleBackKey();
          // Held keys repeat: a held backspace keeps erasing.
          if (e.key.keysym.sym == SDLK_BACKSPACE) ev->dispatchKeyboard(KeyCode::KEY_BACKSPACE, true);
          if (!e.key.repeat && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
            ev->dispatchKeyboard(KeyCode::KEY_ENTER, true);
          updateKeyTilt();
          break;
        case SDL_KEYUP:
          if (e.key.keysym.sym == SDLK_BACKSPACE) ev->dispatchKeyboard(KeyCode::KEY_BACKSPACE, false);
          if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
            ev->dispatchKeyboard(KeyCode::KEY_ENTER, false);
          updateKeyTilt();
          break;
        case SDL_TEXTINPUT:
          ev->dispatchText(e.text.text);
          break;
        case SDL_SENSORUPDATE:
          if (accel && e.sensor.which == SDL_SensorGetInstanceID(accel)) {
            Acceleration a;  // m/s^2 to g; a phone lying screen up reads z = -1
            a.x = -e.sensor.data[0] / SDL_STANDARD_GRAVITY;
            a.y = -e.sensor.data[1] / SDL_STANDARD_GRAVITY;
            a.z = -e.sensor.data[2] / SDL_STANDARD_GRAVITY;
            _app.setSensorReading(a);
          }
          break;
        default:
          break;
      }
    }
    if (d->isEndRequested()) break;

    Uint64 now = SDL_GetPerformanceCounter();
    // A two-second stall advances the game by 0.25 s; a fixed step ignores the clock altogether.
    double dt = o.fixedDt ? o.dt : std::min(kMaxFrameTime, double(now - last) / freq);
    last = now;
    if (d->isPaused()) {
      // With a null event SDL leaves what arrived in the queue, so the next turn's SDL_PollEvent
      // still gets it.
      SDL_WaitEventTimeout(nullptr, 100);  // nothing runs in the background
      // Taken again so that the time spent waiting does not count towards the first frame after
      // the pause.
      last = SDL_GetPerformanceCounter();
      continue;
    }
    _app.playScript(t);
    _app.dispatchAcceleration(t);
    // Frames count from 0: with a limit of 10, the last is frame 9. The screenshot has to be
    // requested before that frame's mainLoop().
    const bool lastFrame = o.frames > 0 && frame == o.frames - 1;
    if (lastFrame && !o.screenshotFile.empty()) {
      d->getRenderer()->requestScreenshot(o.screenshotFile, [this](bool ok) { _app.noteScreenshotResult(ok); });
      shotRequested = true;
    }
    if (!d->getRenderer()->hasGraphics()) {  // nothing draws: show a clean black frame
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    d->mainLoop(float(dt));
    // A drawing back end presents in endFrame; otherwise show the cleared frame.
    if (!d->getRenderer()->hasGraphics()) window.swap();
    t += dt;
    if (o.frames > 0 && ++frame >= o.frames) break;

    // vsync normally paces the loop; without it the loop sleeps to fixed
    // deadlines one frame interval apart, so that a sleep that runs long is
    // made up by the next one and the rate holds.
    if (SDL_GL_GetSwapInterval() == 0) {
      const Uint64 interval = Uint64(d->getAnimationInterval() * double(freq));
      const Uint64 t = SDL_GetPerformanceCounter();
      nextFrame = nextFrame ? nextFrame + interval : now + interval;
      // Once more than a whole interval late, the missed deadlines are dropped instead of being
      // run off without sleeping.
      if (t > nextFrame + interval) nextFrame = t;  // far behind: start afresh, no rush
      // The delay is cut to whole milliseconds, 16.67 to 16, but the loss does not add up because
      // deadlines are spaced from each other, not from the wake-up.
      if (nextFrame > t) SDL_Delay(Uint32(double(nextFrame - t) * 1000.0 / double(freq)));
    }
  }
  // Reached when the run ended before its last frame, or had no frame limit; a step of 0 runs one
  // more frame without advancing time.
  if (!o.screenshotFile.empty() && !shotRequested) {
    d->getRenderer()->requestScreenshot(o.screenshotFile, [this](bool ok) { _app.noteScreenshotResult(ok); });
    d->mainLoop(0);
  }
  // The Director goes first, while the GL context still exists; window.close() deletes that
  // context.
  Director::reset();
  if (accel) SDL_SensorClose(accel);
  window.close();
  return 0;
}
}  // namespace engine
