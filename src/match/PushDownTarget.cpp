/*
 * Feeds avatar jellies to the board in small batches and counts those that reach the bottom.
 * _tryToActive queues a batch, getExactJellyType hands it out at row 0, and onTargetPush counts an
 * arrival and queues more until the goal is complete.
 */
#include "match/PushDownTarget.h"

#include "core/Random.h"
#include "match/GameLevel.h"
#include "match/Level.h"
#include "match/MatchSupport.h"

PushDownTarget::PushDownTarget(int a) : amount(a) {
  icon = "avatar.png";
  _tryToActive();
}

std::string PushDownTarget::getDescription() const {
  const std::string n = std::to_string(amount);
  if (matchIsChinese()) return "将" + n + "个老司机移至底部!";
  return "drop " + n + " avatar to the bottom!";
}

float PushDownTarget::getProgress() const {
  // An amount of 0 or less (a broken level entry) asks for nothing: a quotient
  // by it would be NaN and neither win nor lose the level.
  if (amount <= 0) return 1.0f;
  return static_cast<float>(pushed) / static_cast<float>(amount);
}

std::string PushDownTarget::getProgressText() const { return countText(pushed, amount); }

void PushDownTarget::onTargetPush() {
  ++pushed;
  if (!isComplete()) _tryToActive();
}

void PushDownTarget::_tryToActive() {
  if (waiting > 0) return;
  const double r = Random::lrandUniform();
  // A pair has a 2% chance and needs at least two avatars left to release. The random number is
  // drawn before that test, so every new batch uses one draw.
  const int batch = (r < 0.02 && released < amount - 1) ? 2 : 1;
  waiting = batch;
  released += batch;
  // With amount 3 and released already 3, the next batch makes it 4 and is cancelled here.
  if (released > amount) waiting = 0;
}

JellyType PushDownTarget::getExactJellyType(int column, float row) {
  if (row != 0.0f || isComplete() || waiting < 1) return JELLY_NONE;
  const Level* level = GameLevel::getInstance()->getLevel();
  const bool open =
      !level || column < 0 || column >= static_cast<int>(level->avatarColumns.size()) || level->avatarColumns[column];
  if (!open) return JELLY_NONE;
  // Asking uses up a queued avatar, so call this only for a jelly that will be placed.
  --waiting;
  return JELLY_AVATAR;
}
