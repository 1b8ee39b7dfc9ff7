// Every single instance and process-wide setting of the engine, destroyed or
// set back at once so that the next test case starts from a fresh engine:
// the HTTP client (what is still pending completes with the shutdown error),
// the frame loop with its scene, timers, actions, listeners and caches, the
// audio engine, the fonts, the settings store, the file search paths, tasks
// waiting for the main thread, the language override, the accelerometer and
// the particle bursts' default seed. Tests only: a program keeps its engine
// for its whole run.
#pragma once

namespace engine {
void destroyAllInstances();
}
