// The running match as the props see it (MatchAccess): forwards every
// operation to the single GameLevel while a level is being played and
// refuses it otherwise; the prop hint goes to the HUD.
#pragma once
#include "items/MatchAccess.h"

class GameLevelMatch : public MatchAccess {
 public:
  // True while a level is being played.
  static bool isRunning();

  bool isTimed() const override;
  bool addMoves(int moves) override;
  bool addTime(int seconds) override;
  bool shuffle() override;
  bool killCell(CellObject* cell) override;
  bool collectSameCells(CellObject* cell) override;
  bool jellyTypeAtCell(const CellObject* cell, JellyType& type) const override;
  bool changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) override;
  bool swapCells(CellObject* first, CellObject* second) override;
  void setPaused(bool paused) override;
  void setPropHint(const std::string& icon, const std::string& desc, const std::string& hint) override;
};
