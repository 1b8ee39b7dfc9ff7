// Where the program meets the game. main() calls these; the engine's own
// definitions are weak and do nothing, so a program without the game runs an
// empty scene. The game defines them (strong symbols) in gummyrace_lib - that
// library is linked before the engine, so the linker takes the game's.
#pragma once
#include <memory>

namespace engine {
class Application;
class RenderBackend;

// Set the application's start, back-key and quit callbacks here.
void gameConfigure(Application& app);
// The GL ES back end for a current GL context; null = draw nothing. Define it
// in gummyrace_lib (src/), not in the engine library, for the linker to prefer it.
std::unique_ptr<RenderBackend> createGLRenderBackend();
}  // namespace engine
