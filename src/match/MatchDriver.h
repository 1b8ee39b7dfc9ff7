#pragma once
// Plays a match headless as fast as the CPU allows: steps the match's frame
// and feeds touches at cell centres. Used by tests, the level bot and the
// benchmarks; the rules and outcomes are the game's own. It steps frames of a
// fixed time, or, stepping by events, goes from one moment the rules change
// something to the next in one step (a countdown or a move ending; single
// frames while jellies drop in), so a quiet second costs one step.
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

class CellObject;

class MatchDriver {
 public:
  enum class Stepping { Frames, Events };

  // With `throughDirector` each step is a whole engine frame (scheduler,
  // actions, drawing into the null back end); otherwise only the match's own
  // frame runs, which is all the rules need.
  explicit MatchDriver(float frameTime = 1.0f / 60.0f, bool throughDirector = false);

  // Registers a plain square picture under every frame name the match draws
  // that the sprite-frame cache does not hold, so a headless match without the
  // sprite sheet has real sizes (and logs no missing frames). Returns how many
  // were added.
  static int provideStandInFrames(float side = 100.0f);

  void setStepping(Stepping stepping) { _stepping = stepping; }
  Stepping getStepping() const { return _stepping; }

  // Fixed frames, whatever the stepping.
  void step(int frames = 1);
  // One step: a frame, or by events up to the next event (at most
  // `maxSeconds`). Returns the seconds stepped.
  float advance(float maxSeconds = 1.0f);
  // Steps taken by step() and advance() so far.
  long steps() const { return _steps; }
  // Steps until nothing is moving, clearing or flying (or `maxSeconds` pass).
  bool settle(float maxSeconds = 30.0f);
  // Steps until touches are accepted again (or `maxSeconds` pass).
  bool waitForTouch(float maxSeconds = 30.0f);
  float elapsed() const { return _elapsed; }

  engine::Vec2 cellCentre(int x, int y) const;
  void press(int x, int y, int id = 0);
  void move(int x, int y, int id = 0);
  void release(int x, int y, int id = 0);
  // Press on the first cell, drag through the rest, release on the last.
  void drag(const std::vector<std::pair<int, int>>& cells, int id = 0);

  // A chain the player could draw now: the largest connected group of one
  // colour, walked from cell to neighbouring cell (at most `maxLength` cells).
  std::vector<std::pair<int, int>> findChain(int maxLength = 64) const;
  // Plays moves with findChain until the match is won or lost; returns the
  // number of chains released.
  int playToEnd(float maxSeconds = 600.0f);

 private:
  void _frame(float dt);

  float _frameTime;
  bool _throughDirector;
  Stepping _stepping = Stepping::Frames;
  float _elapsed = 0.0f;
  long _steps = 0;
  std::vector<std::pair<int, engine::Vec2>> _touch;
  void _send(int phase, int x, int y, int id);
};
