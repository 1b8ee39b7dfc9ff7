// The operations the props need from the running match. The match installs
// an implementation while a level is loaded; with none installed every cell
// and match prop is refused. Cells are the board's CellObject pointers, passed
// through untouched.
#pragma once

class MatchAccess {
 public:
  virtual ~MatchAccess() = default;

  virtual bool isTimed() const = 0;  // played against the clock
  virtual bool addMoves(int moves) = 0;
  virtual bool addTime(int seconds) = 0;
  virtual bool shuffle() = 0;
  virtual bool killCell(void* cell) = 0;
  virtual bool collectSameCells(void* cell) = 0;
  // The colour of the jelly on the cell; false when the cell holds none.
  virtual bool jellyTypeAtCell(void* cell, int& type) const = 0;
  virtual bool changeJellyTypeAtCell(void* cell, float delay, int type) = 0;
  virtual bool swapCells(void* first, void* second) = 0;
  // The match's paused state, set directly (no pause dialog).
  virtual void setPaused(bool paused) = 0;

  static MatchAccess* current();
  static void setCurrent(MatchAccess* match);
};
