#include "match/GameLevelMatch.h"

#include "match/CellObject.h"
#include "match/GameLevel.h"
#include "match/JellyObject.h"

namespace {
GameLevel* match() { return GameLevel::getInstance(); }
CellObject* asCell(void* cell) { return static_cast<CellObject*>(cell); }
}  // namespace

bool GameLevelMatch::isRunning() {
  GameLevel* gl = match();
  return gl && gl->isInitialised() && !gl->isOver();
}

bool GameLevelMatch::isTimed() const { return match()->isTimeMode(); }
bool GameLevelMatch::addMoves(int moves) { return match()->addMoves(moves); }
bool GameLevelMatch::addTime(int seconds) { return match()->addTime(seconds); }
bool GameLevelMatch::shuffle() { return match()->shuffle(); }
bool GameLevelMatch::killCell(void* cell) { return match()->killCell(asCell(cell)); }

bool GameLevelMatch::collectSameCells(void* cell) {
  return match()->collectSameCells(asCell(cell));
}

bool GameLevelMatch::jellyTypeAtCell(void* cell, int& type) const {
  const CellObject* c = asCell(cell);
  if (!c || !c->getJellyObject()) return false;
  type = static_cast<int>(c->getJellyObject()->getType());
  return true;
}

bool GameLevelMatch::changeJellyTypeAtCell(void* cell, float delay, int type) {
  return match()->changeJellyTypeAtCell(asCell(cell), delay, static_cast<JellyType>(type));
}

bool GameLevelMatch::swapCells(void* first, void* second) {
  return match()->swapCells(asCell(first), asCell(second));
}

void GameLevelMatch::setPaused(bool paused) { match()->setPaused(paused); }
