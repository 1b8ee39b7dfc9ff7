/*
 * Turns script text into a list of timed commands and hands them out as the clock reaches them.
 * loadFile reads the whole file and passes it to parse, which checks each line completely before
 * storing its command. takeDue then walks the list with the cursor _next, so a command is handed
 * out once per parse. That walk relies on the times never decreasing, which parse enforces.
 */
#include "engine/app/InputScript.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {
// A script longer than a day is a mistake (or a hostile file), not a session.
constexpr double kMaxScriptTime = 86400;

// The entire word must be a number: strtod has to stop at the terminator, so "12x" fails. The
// finite check turns away "nan", "inf" and values that overflow, such as "1e999".
bool number(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == 0 && std::isfinite(out);
}
}  // namespace

// Starts over each time: old commands are dropped and the cursor rewinds before reading. Text with
// nothing but blanks and remarks is a valid, empty script. On success error is left as it was.
bool InputScript::parse(const std::string& text, std::string& error) {
  _commands.clear();
  _next = 0;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  double lastTime = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    size_t hash = raw.find('#');
    if (hash != std::string::npos) raw.resize(hash);
    // Splitting on whitespace also swallows the carriage return of files with Windows line ends.
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Returns false so that each check can report and leave in one statement. Clearing the list
    // keeps the commands before the bad line from running as half a script.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      _commands.clear();
      return false;
    };
    ScriptCommand c;
    c.line = lineNo;
    if (!number(w[0], c.time) || c.time < 0) return fail("'" + w[0] + "' is not a time in seconds");
    if (c.time > kMaxScriptTime) return fail("times are at most 86400 seconds (a day)");
    // Equal times are allowed and keep their file order. A smaller time would sit behind a later
    // one and be held up in takeDue, which stops at the first command not yet due.
    if (c.time < lastTime) return fail("time goes backwards");
    lastTime = c.time;
    if (w.size() < 2) return fail("a command is missing after the time");
    const std::string& cmd = w[1];
    if (cmd == "down" || cmd == "move" || cmd == "up") {
      double x, y, id = 0;
      if (w.size() < 4 || w.size() > 5) return fail(cmd + " needs <x> <y> [id]");
      if (!number(w[2], x) || !number(w[3], y)) return fail("bad coordinates");
      // The id is checked while still a double, because the conversion to int below would silently
      // turn 1.5 into 1.
      if (w.size() == 5 && (!number(w[4], id) || id < 0 || id > 63 || id != std::floor(id)))
        return fail("the finger id must be a whole number from 0 to 63");
      c.kind = cmd == "down"   ? ScriptCommand::Kind::DOWN
               : cmd == "move" ? ScriptCommand::Kind::MOVE
                               : ScriptCommand::Kind::UP;
      c.point = Vec2(float(x), float(y));
      c.touchId = int(id);
    } else if (cmd == "key") {
      if (w.size() != 3 || (w[2] != "back" && w[2] != "enter" && w[2] != "backspace"))
        return fail("the keys are 'back', 'enter' and 'backspace'");
      // Back has a kind of its own, while enter and backspace share KEY and are told apart by
      // c.key.
      c.kind = w[2] == "back" ? ScriptCommand::Kind::BACK_KEY : ScriptCommand::Kind::KEY;
      c.key = w[2] == "enter" ? KeyCode::KEY_ENTER : w[2] == "backspace" ? KeyCode::KEY_BACKSPACE : KeyCode::KEY_BACK;
    } else if (cmd == "type") {
      if (w.size() < 3) return fail("type needs the text to type");
      c.kind = ScriptCommand::Kind::TEXT;
      for (size_t i = 2; i < w.size(); ++i) c.file += (i > 2 ? " " : "") + w[i];
    } else if (cmd == "tilt") {
      double x, y;
      if (w.size() != 4 || !number(w[2], x) || !number(w[3], y)) return fail("tilt needs <x> <y>");
      if (std::fabs(x) > 1 || std::fabs(y) > 1) return fail("a tilt is at most 1 g on each axis");
      c.kind = ScriptCommand::Kind::TILT;
      c.point = Vec2(float(x), float(y));
    } else if (cmd == "screenshot") {
      if (w.size() != 3) return fail("screenshot needs one file name");
      c.kind = ScriptCommand::Kind::SCREENSHOT;
      c.file = w[2];
    } else if (cmd == "game") {
      if (w.size() < 3) return fail("game needs a command for the game");
      c.kind = ScriptCommand::Kind::GAME;
      for (size_t i = 2; i < w.size(); ++i) c.file += (i > 2 ? " " : "") + w[i];
    } else {
      return fail("unknown command '" + cmd + "'");
    }
    _commands.push_back(c);
  }
  return true;
}

bool InputScript::loadFile(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read the script '" + path + "'";
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  if (!parse(ss.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool InputScript::hasScreenshots() const {
  for (auto& c : _commands)
    if (c.kind == ScriptCommand::Kind::SCREENSHOT) return true;
  return false;
}

// Takes the run of commands from the cursor up to the given time. The small slack absorbs rounding
// in summed frame times: ten steps of 0.1 add up to just under 1, and a command at 1 would
// otherwise wait another frame.
std::vector<ScriptCommand> InputScript::takeDue(double time) {
  std::vector<ScriptCommand> due;
  while (_next < _commands.size() && _commands[_next].time <= time + 1e-9) due.push_back(_commands[_next++]);
  return due;
}
}  // namespace engine
