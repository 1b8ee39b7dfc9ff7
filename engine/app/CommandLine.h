// The program's options:
//   --headless            no window; with --screenshot (or script screenshots)
//                         an off-screen GL ES context
//   --frames N            run N frames, then quit (N >= 1)
//   --dt S                each frame advances S seconds (0 < S <= 1); fixed
//                         steps make runs repeat exactly
//   --script FILE         timed input, see InputScript.h
//   --screenshot FILE     PNG of the last frame
//   --seed N              seed of the random generators
//   --lang zh|en          language instead of the system's
//   --data-dir DIR        the writable directory
//   --server URL          the game server's base address (http:// or https://)
//   --window WxH          the window's size in pixels (headless: the frame's),
//                         instead of a portrait window fitted to the screen
//   --help                the list of options
// Both "--opt value" and "--opt=value" work.
#pragma once
#include <string>

namespace engine {
struct CommandLineOptions {
  bool headless = false;
  int frames = -1;  // -1: until quit (headless: until the script ends, or 300 frames)
  double dt = 0;    // 0: measured (windowed) or 1/60 (headless)
  bool fixedDt = false;
  std::string scriptFile;
  std::string screenshotFile;
  bool hasSeed = false;
  unsigned long seed = 0;
  std::string lang;
  std::string dataDir;
  std::string serverUrl;
  int windowWidth = 0, windowHeight = 0;  // 0: the default window
  bool help = false;
};

enum class CommandLineResult { OK, HELP, ERROR };

// On ERROR `error` says what was wrong ("unknown option --bogus").
CommandLineResult parseCommandLine(int argc, const char* const* argv, CommandLineOptions& out, std::string& error);
std::string commandLineHelp(const std::string& program);
}  // namespace engine
