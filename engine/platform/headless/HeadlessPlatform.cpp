#include "engine/platform/headless/HeadlessPlatform.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/render/Renderer.h"

namespace engine {
int HeadlessPlatform::run() {
  const CommandLineOptions& o = _app.getOptions();
  const double dt = o.fixedDt ? o.dt : 1.0 / 60;
  int frames = o.frames;
  if (frames <= 0) {
    // Until the script's end and half a second more; the count is bounded
    // before it becomes an int (the script's times are at most a day).
    const double scripted = std::min(std::ceil((_app.scriptEndTime() + 0.5) / dt) + 1, double(INT_MAX));
    frames = _app.hasScript() ? int(scripted) : Application::DEFAULT_HEADLESS_FRAMES;
  }

  Director* d = Director::getInstance();
  d->setAnimationInterval(dt);
  const bool sized = o.windowWidth > 0 && o.windowHeight > 0;
  const int width = sized ? o.windowWidth : Application::DEFAULT_WINDOW_WIDTH;
  const int height = sized ? o.windowHeight : Application::DEFAULT_WINDOW_HEIGHT;
  SdlWindow window;
  if (_app.needsGraphics()) {
    if (!window.open(SdlWindow::Mode::OFFSCREEN, width, height, "Gummy Race", true)) {
      GR_LOGE("Screenshots need an off-screen GL ES context, which could not be made");
      return 1;
    }
    int w, h;
    window.drawableSize(w, h);
    d->setFrameSize(float(w), float(h));
    _app.installRenderBackend();
  } else {
    d->setFrameSize(float(width), float(height));
  }
  _app.callStart();

  const std::string& shot = o.screenshotFile;
  bool shotRequested = false;
  double t = 0;
  for (int i = 0; i < frames && !d->isEndRequested(); ++i) {
    // The run follows the network in time: a frame waits while requests are
    // on their way (each at most until its time-out), so every answer lands
    // in the frame after its request on any machine, however slow the server
    // or fast the processor, and a script plays the same everywhere.
    if (HttpClient* http = HttpClient::getInstanceIfExists()) http->waitUntilExchangesEnd();
    _app.playScript(t);
    _app.dispatchAcceleration(t);
    if (i == frames - 1 && !shot.empty()) {
      d->getRenderer()->requestScreenshot(shot, [this](bool ok) { _app.noteScreenshotResult(ok); });
      shotRequested = true;
    }
    d->mainLoop(float(dt));
    // A drawing back end presents in endFrame; otherwise show the cleared frame.
    if (window.isOpen() && !d->getRenderer()->hasGraphics()) window.swap();
    t += dt;
  }
  if (!shot.empty() && !shotRequested) {  // the game quit early: picture its last state
    d->getRenderer()->requestScreenshot(shot, [this](bool ok) { _app.noteScreenshotResult(ok); });
    d->mainLoop(0);
  }
  // Tear the scene down while the context still exists.
  Director::reset();
  window.close();
  return 0;
}
}  // namespace engine
