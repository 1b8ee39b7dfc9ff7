// What the props ask of the running match above them: its moves, clock and
// cells, its pause, and the HUD's prop hint. The match installs its answer
// (match/GameLevelMatch) through the app; tools and tests install their own.
// Neutral, and whenever no level is being played: every operation is refused
// (false), nothing is paused and no hint is shown. Cells are the board's
// CellObjects, handed over as they are.
#pragma once
#include <string>

#include "core/Installable.h"
#include "core/JellyType.h"

class CellObject;

class MatchAccess : public Installable<MatchAccess> {
 public:
  virtual bool isTimed() const { return false; }  // played against the clock
  virtual bool addMoves(int moves) { return false; }
  virtual bool addTime(int seconds) { return false; }
  virtual bool shuffle() { return false; }
  virtual bool killCell(CellObject* cell) { return false; }
  virtual bool collectSameCells(CellObject* cell) { return false; }
  // The colour of the jelly on the cell; false when the cell holds none.
  virtual bool jellyTypeAtCell(const CellObject* cell, JellyType& type) const { return false; }
  virtual bool changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) { return false; }
  virtual bool swapCells(CellObject* first, CellObject* second) { return false; }
  // The match's paused state, set directly (no pause dialog).
  virtual void setPaused(bool paused) {}
  // The HUD's prop hint: the prop's icon and description with the hint
  // text; three empty texts hide it.
  virtual void setPropHint(const std::string& icon, const std::string& desc, const std::string& hint) {}
};
