// Where the program meets the game. main() calls this; the engine's own
// definition is weak and do nothing, so a program without the game runs an
// empty scene. The game defines it (a strong symbol) in gummyrace_lib - that
// library is linked before the engine, so the linker takes the game's.
#pragma once
namespace engine {
class Application;

// Set the application's start, back-key and quit callbacks here.
void gameConfigure(Application& app);
}  // namespace engine
