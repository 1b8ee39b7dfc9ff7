/*
 * Lets props act on the single GameLevel only while a level is running. Apart from the hint, each
 * call asks isRunning() first and looks the level up afresh, so nothing is stored here and a
 * refused operation comes back as false. setPropHint() goes straight to the HUD without that
 * check.
 */
#include "match/GameLevelMatch.h"

#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/JellyObject.h"

namespace {
GameLevel* match() { return GameLevel::getInstance(); }
}  // namespace

// The null test comes first, and callers join this with &&, so the level is touched only when it
// exists.
bool GameLevelMatch::isRunning() {
  GameLevel* gl = match();
  return gl && gl->isInitialised() && !gl->isOver();
}

bool GameLevelMatch::isTimed() const { return isRunning() && match()->isTimeMode(); }
bool GameLevelMatch::addMoves(int moves) { return isRunning() && match()->addMoves(moves); }
bool GameLevelMatch::addTime(int seconds) { return isRunning() && match()->addTime(seconds); }
bool GameLevelMatch::shuffle() { return isRunning() && match()->shuffle(); }
bool GameLevelMatch::killCell(CellObject* cell) { return isRunning() && match()->killCell(cell); }

bool GameLevelMatch::collectSameCells(CellObject* cell) { return isRunning() && match()->collectSameCells(cell); }

// The type is written only when the result is true; a cell without a jelly gives false.
bool GameLevelMatch::jellyTypeAtCell(const CellObject* cell, JellyType& type) const {
  if (!isRunning() || !cell || !cell->getJellyObject()) return false;
  type = cell->getJellyObject()->getType();
  return true;
}

bool GameLevelMatch::changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) {
  return isRunning() && match()->changeJellyTypeAtCell(cell, delay, type);
}

bool GameLevelMatch::swapCells(CellObject* first, CellObject* second) {
  return isRunning() && match()->swapCells(first, second);
}

void GameLevelMatch::setPaused(bool paused) {
  if (isRunning()) match()->setPaused(paused);
}

void GameLevelMatch::setPropHint(const std::string& icon, const std::string& desc, const std::string& hint) {
  HUD::getInstance()->setPropHint(icon, desc, hint);
}
