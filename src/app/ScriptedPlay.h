// Test commands a scripted run (--script) hands to the game: "autoplay on"
// plays the match by itself, drawing the longest chain on the board through
// ordinary touches whenever the board takes one, until "autoplay off"
// ("autoplay short" draws chains of three instead, which loses most levels;
// "autoplay lesson" also draws the guided chains of the first level's lesson);
// "login guest" waits for the login screen and logs in with the guest button
// and the warning's "yes"; "when ready level N" waits for the map, opens level
// N and closes its goal panel (both tap as a player would, a second after
// the screen is up, so a script need not know how long the start takes);
// "quit when idle S" ends the run once nothing has been waiting or left to
// draw for S seconds; "level N" opens level N from the map, locked or not, as
// its button would (the number after the last level opens the notice of its
// placeholder). Autoplay acts
// only in a running match with no dialog, hand-guided chain or pause in the
// way, so a script can leave a whole level to it and still tap its way
// through the menus and dialogs around it. The commands for the gas, task and
// bag dialogs (give, gas, open, tab, claim, and "use" while the gas dialog or
// the bag is up) are ScriptedDialogs'.
//
// Purchases, as their buttons would make them:
//   "shop [cars|props|diamond]"  opens the shop from the map (on Props unless told)
//   "buy N"                      buys diamond pack N (1 = 100 ... 6 = 8000) as its
//                                shop row does: through Payment and the billing
//                                sandbox (its sheet, or GUMMYRACE_BILLING_SANDBOX)
//   "buy PROP [COUNT]"           buys COUNT (default 1) of a prop or a car with
//                                diamonds in the purchase dialog, which opens for it
//                                when it is not up already and stays open after
//   "use PROP"                   in a match, presses that prop's button on the HUD (a
//                                prop that needs cells then waits for taps on them)
//   "status"                     logs the player's diamonds, gas, props and active
//                                cars in one "status:" line (for a script's checks)
//   "moves N"                    in a move-limited match, leaves N moves (0: the
//                                level is lost once the board settles)
#pragma once
#include <deque>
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
  bool _setMovesLeft(const std::string& number);
  bool _openShop(const std::string& tab);
  bool _buy(const std::string& what);
  bool _useProp(const std::string& name);
  void _logStatus() const;
  bool _canStartChain() const;
  // The chain the lesson's hand shows now, when it waits for one.
  std::vector<std::pair<int, int>> _guidedChain() const;
  // True while a waiting command is being carried out (autoplay waits).
  bool _updatePending(float dt);
  void _reschedule();

  struct Pending {
    bool loginGuest = false;
    std::string level;
    int step = 0;
    float wait = 0;
  };
  std::deque<Pending> _pending;
  bool _scheduled = false;

  bool _on = false;
  std::vector<std::pair<int, int>> _chain;
  size_t _next = 0;
  int _maxLength = 64;
  bool _followLesson = false;
  float _quitWhenIdle = 0;
  float _idle = 0;
  float _wait = 0;
  ScriptedDialogs _dialogs;
};
