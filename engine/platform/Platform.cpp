/*
 * Hands Application::run a callback that builds the headless or window back end and returns its
 * exit code.
 */
#include "engine/platform/Platform.h"

#include "engine/app/Application.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/SdlPlatform.h"

namespace engine {
int runOnPlatform(Application& app) {
  return app.run(
      [](Application& a) { return a.getOptions().headless ? HeadlessPlatform(a).run() : SdlPlatform(a).run(); });
}
}  // namespace engine
