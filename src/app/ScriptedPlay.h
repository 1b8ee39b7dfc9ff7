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
// draw for S seconds; "level N"
// opens level N from the map, locked or not, as its button would. Autoplay acts
// only in a running match with no dialog, hand-guided chain or pause in the
// way, so a script can leave a whole level to it and still tap its way
// through the menus and dialogs around it.
#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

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
};
