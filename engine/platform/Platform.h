// The desktop back ends and the choice between them: HeadlessPlatform
// (deterministic frames, no window) and SdlPlatform (a window and its events).
// A new back end (a phone's) is a folder beside sdl/ and headless/ and a case here.
#pragma once

namespace engine {
class Application;

// Runs the application on the back end its options ask for (--headless or a window).
int runOnPlatform(Application& app);
}  // namespace engine
