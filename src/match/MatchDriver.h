#pragma once
// Plays a match headless as fast as the CPU allows: steps the match's frame
// with a fixed frame time and feeds touches at cell centres. Used by tests,
// the level bot and the benchmarks; the rules and outcomes are the game's own.
#include <functional>
#include <utility>
#include <vector>

#include "engine/base/Types.h"

class CellObject;

class MatchDriver {
 public:
  // With `throughDirector` each step is a whole engine frame (scheduler,
  // actions, drawing into the null back end); otherwise only the match's own
  // frame runs, which is all the rules need.
  explicit MatchDriver(float frameTime = 1.0f / 60.0f, bool throughDirector = false);

  void step(int frames = 1);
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
  float _frameTime;
  bool _throughDirector;
  float _elapsed = 0.0f;
  std::vector<std::pair<int, engine::Vec2>> _touch;
  void _send(int phase, int x, int y, int id);
};
