// Test commands a scripted run (--script) hands to the game: "autoplay on"
// plays the match by itself, drawing the longest chain on the board through
// ordinary touches whenever the board takes one, until "autoplay off"; "level N"
// opens level N from the map, locked or not, as its button would. Autoplay acts
// only in a running match with no dialog, hand-guided chain or pause in the
// way, so a script can leave a whole level to it and still tap its way
// through the menus and dialogs around it. The commands for the gas, task and
// bag dialogs (give, gas, open, tab, claim, use) are ScriptedDialogs'.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/ScriptedDialogs.h"

class ScriptedPlay {
 public:
  static constexpr const char* SCHEDULE_KEY = "scripted_play_schedule";
  static constexpr float STEP_SECONDS = 0.05f;  // between two cells of a drawn chain

  // False for a command it does not know (logged).
  bool command(const std::string& words);
  bool isOn() const { return _on; }
  ~ScriptedPlay();

  // One frame: the next touch of the chain being drawn, or a new chain.
  void _update(float dt);

 private:
  bool _openLevel(const std::string& number);
  bool _canStartChain() const;

  bool _on = false;
  std::vector<std::pair<int, int>> _chain;
  size_t _next = 0;
  float _wait = 0;
  ScriptedDialogs _dialogs;
};
