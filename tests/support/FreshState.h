// Every test case starts from the state a new process has: the test main
// (TestMain.cpp) calls startFresh() after each case, so that the whole suite
// can run as one process, in any order.
#pragma once

namespace testsupport {
// Notes the environment variables the process started with (the test main
// calls it first).
void rememberEnvironment();
// Destroys every single instance of the game and the engine, puts every
// upward interface back to neutral, sets process-wide settings back and
// restores the environment variables.
void startFresh();
}  // namespace testsupport
