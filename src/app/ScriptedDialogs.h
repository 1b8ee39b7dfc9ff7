// Scripted-run commands for the map's gas, task and bag dialogs. They act as a
// player would, through touches on the real buttons, tiles and rows, except
// for the two that set the player up:
//   give <prop> <n>     the player gets n of a prop (or a car)
//   gas <n>             the player's gas becomes n
//   open tasks|bag|gas  taps the map's task button, bag button or gas slot
//   tab daily|main      taps a tab of the task dialog
//   claim <task id>     in the task dialog: shows the task's tab, scrolls its row
//                       into view and taps it
//   share <task id>     the same, but taps the row's "Share" button (share tasks)
//   use <prop>          in the gas dialog: taps that gas button (one not owned
//                       opens the purchase dialog); in the bag: taps the prop's
//                       tile, then the button of its detail. Elsewhere "use" is
//                       the match's (ScriptedPlay).
// A tap is a press and, 0.1 s later, the release; "use" in the bag takes two.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

class ScriptedDialogs {
 public:
  static constexpr const char* SCHEDULE_KEY = "scripted_dialogs_touches";
  static constexpr float TAP_SECONDS = 0.1f;
  static constexpr int TOUCH_ID = 1;  // apart from autoplay's finger

  ~ScriptedDialogs();
  // True when `words` is one of these commands; `ok` then tells whether it ran.
  bool command(const std::string& words, bool& ok);
  bool isTouching() const { return !_steps.empty(); }

 private:
  struct Step {
    float wait;                                // seconds after the step before
    std::function<bool(engine::Vec2&)> where;  // false: the target is gone, stop
    bool down;
  };
  bool _give(const std::string& args);
  bool _gas(const std::string& args);
  bool _open(const std::string& what);
  bool _tab(const std::string& which);
  bool _claim(const std::string& id, bool share);
  bool _use(const std::string& name);
  void _tap(std::function<bool(engine::Vec2&)> where, float after = 0.0f);
  void _update(float dt);

  std::vector<Step> _steps;
  engine::Vec2 _lastDown;
};
