/*
 * Turns the argument list into a CommandLineOptions, checking each value before it is stored.
 * parseCommandLine() splits an argument into name and value, then one branch per option fetches
 * the value through takesValue() or refuses it through noValue(). The first bad argument ends
 * parsing with a message in error, and options read before it stay set in the result.
 */
#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
// Accepts a decimal number only if the whole string is used and it lies in lo..hi; out is
// untouched on failure. The test of the first character refuses the leading blanks and plus sign
// that strtoll would take, and *end catches a tail as in "12x" as well as a lone "-".
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
  if (s.empty() || s.size() > 20) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (errno || *end || v < lo || v > hi || !(std::isdigit((unsigned char)s[0]) || s[0] == '-')) return false;
  out = v;
  return true;
}

bool parseDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  // strtod sets errno on a range error but does not clear it, so an old value would look like a
  // failure here.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}
}  // namespace

std::string commandLineHelp(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "  --headless          run without a window (off-screen GL ES only for screenshots)\n"
         "  --frames N          run N frames, then quit\n"
         "  --dt S              advance each frame by S seconds (fixed step, 0 < S <= 1)\n"
         "  --script FILE       play timed touches, key presses and tilts from FILE\n"
         "  --screenshot FILE   write a PNG of the last frame to FILE\n"
         "  --seed N            seed the random generators with N\n"
         "  --lang zh|en        use Chinese or English instead of the system language\n"
         "  --data-dir DIR      keep the game's files in DIR\n"
         "  --server URL        talk to the game server at URL (http:// or https://)\n"
         "  --window WxH        open a window of W x H pixels (e.g. 900x700) instead of fitting the screen\n"
         "  --help              show this list\n"
         "Headless runs without --frames last until the script ends (or 300 frames).\n";
}

CommandLineResult parseCommandLine(int argc, const char* const* argv, CommandLineOptions& o, std::string& error) {
  // Starts from the defaults, so nothing is left from an earlier call. When an option is repeated,
  // the last value wins.
  o = CommandLineOptions();
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    std::string name = arg, value;
    bool inlineValue = false;
    size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    // Uses the text after '=' if there was one, even when empty; otherwise it takes the next
    // argument and moves i past it, so the loop does not read the value as an option.
    auto takesValue = [&](const char* what) -> bool {
      if (inlineValue) return true;
      if (i + 1 >= argc) {
        error = name + " needs " + what;
        return false;
      }
      value = argv[++i];
      return true;
    };
    auto noValue = [&]() -> bool {
      if (inlineValue) {
        error = name + " takes no value";
        return false;
      }
      return true;
    };

    if (name == "--help" || name == "-h") {
      if (!noValue()) return CommandLineResult::ERROR;
      // Parsing goes on after this, so a bad argument later in the list still gives ERROR rather
      // than HELP.
      o.help = true;
    } else if (name == "--headless") {
      if (!noValue()) return CommandLineResult::ERROR;
      o.headless = true;
    } else if (name == "--frames") {
      long long n;
      if (!takesValue("a number of frames")) return CommandLineResult::ERROR;
      if (!parseInt(value, 1, 100000000, n)) {
        error = "--frames needs a whole number of at least 1, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      o.frames = int(n);
    } else if (name == "--dt") {
      double d;
      if (!takesValue("a frame time in seconds")) return CommandLineResult::ERROR;
      if (!parseDouble(value, d) || d <= 0 || d > 1) {
        error = "--dt needs seconds between 0 (excluded) and 1, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      o.dt = d;
      o.fixedDt = true;
    } else if (name == "--script" || name == "--screenshot" || name == "--data-dir") {
      if (!takesValue(name == "--data-dir" ? "a directory" : "a file name")) return CommandLineResult::ERROR;
      // "--script=" arrives here with an empty value. An empty string in the options means the
      // option was not given, so it would be silently ignored if let through.
      if (value.empty()) {
        error = name + " needs a non-empty value";
        return CommandLineResult::ERROR;
      }
      (name == "--script" ? o.scriptFile : name == "--screenshot" ? o.screenshotFile : o.dataDir) = value;
    } else if (name == "--seed") {
      long long n;
      if (!takesValue("a number")) return CommandLineResult::ERROR;
      if (!parseInt(value, 0, 4294967295LL, n)) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      // Seed 0 is a valid choice, so a separate flag tells it from no seed at all.
      o.hasSeed = true;
      o.seed = (unsigned long)n;
    } else if (name == "--lang") {
      if (!takesValue("zh or en")) return CommandLineResult::ERROR;
      if (value != "zh" && value != "en") {
        error = "--lang must be zh or en, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      o.lang = value;
    } else if (name == "--server") {
      if (!takesValue("a URL")) return CommandLineResult::ERROR;
      bool scheme = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
      size_t hostStart = value.find("://") + 3;
      if (!scheme || value.size() <= hostStart || value.find_first_of(" \t\r\n") != std::string::npos) {
        error = "--server needs an http:// or https:// address, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      o.serverUrl = value;
    } else if (name == "--window") {
      if (!takesValue("a size such as 900x700")) return CommandLineResult::ERROR;
      const size_t x = value.find('x');
      long long w = 0, h = 0;
      // For "900x700" x is 3 and the halves are "900" and "700". A missing half is empty and a
      // second 'x' stays in the height, and parseInt refuses both.
      if (x == std::string::npos || !parseInt(value.substr(0, x), 1, 16384, w) ||
          !parseInt(value.substr(x + 1), 1, 16384, h)) {
        error = "--window needs a size WxH of 1 to 16384 pixels each, such as 900x700, not '" + value + "'";
        return CommandLineResult::ERROR;
      }
      o.windowWidth = int(w);
      o.windowHeight = int(h);
    } else {
      error = (arg.rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + arg;
      return CommandLineResult::ERROR;
    }
  }
  return o.help ? CommandLineResult::HELP : CommandLineResult::OK;
}
}  // namespace engine
