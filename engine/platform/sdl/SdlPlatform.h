// The desktop back end: a window with a GL ES 2 context and the event pump.
// Mouse = finger 0; touch-screen fingers get ids from 1; Escape = back key;
// arrow keys or a right-button drag tilt the "device" (in g); a real
// accelerometer is used when SDL finds one. Closing the window quits; going to
// the background (or minimising) pauses the Director until it comes back.
#pragma once

namespace engine {
class Application;

class SdlPlatform {
 public:
  explicit SdlPlatform(Application& app) : _app(app) {}
  int run();

 private:
  Application& _app;
};
}  // namespace engine
