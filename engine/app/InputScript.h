// Timed input for scripted runs (--script FILE). One command per line:
//   <t> down <x> <y> [id]     finger id (default 0) touches at design point (x, y)
//   <t> move <x> <y> [id]     it moves there
//   <t> up <x> <y> [id]       it lifts there
//   <t> key back              the back key (Escape)
//   <t> key enter|backspace   that key pressed and released
//   <t> type <text>           the text typed (the rest of the line, words joined by one space)
//   <t> tilt <x> <y>          the device tilts to (x, y) in units of gravity (|x|,|y| <= 1)
//   <t> screenshot <file>     PNG of the frame at time t
//   <t> game <word>...        handed to the game as it is (its own test commands)
// t is in seconds from the start (at most a day), not decreasing from line to line. Blank
// lines and everything after '#' are ignored. Commands due at a frame run
// before it, in file order.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/Event.h"

namespace engine {
struct ScriptCommand {
  enum class Kind { DOWN, MOVE, UP, BACK_KEY, TILT, SCREENSHOT, GAME, KEY, TEXT };
  double time = 0;
  Kind kind = Kind::DOWN;
  Vec2 point;  // touch location or tilt
  int touchId = 0;
  std::string file;                 // screenshot file, the words of a game command, or the text typed
  KeyCode key = KeyCode::KEY_NONE;  // KEY: which one
  int line = 0;
};

class InputScript {
 public:
  // False with "line N: ..." in error for the first bad line.
  bool parse(const std::string& text, std::string& error);
  bool loadFile(const std::string& path, std::string& error);

  const std::vector<ScriptCommand>& getCommands() const { return _commands; }
  double getEndTime() const { return _commands.empty() ? 0 : _commands.back().time; }
  bool hasScreenshots() const;

  // The commands due by `time` that have not been taken yet.
  std::vector<ScriptCommand> takeDue(double time);
  bool isFinished() const { return _next >= _commands.size(); }

 private:
  std::vector<ScriptCommand> _commands;
  size_t _next = 0;
};
}  // namespace engine
