/*
 * Decides on each frame whether the board is still, and lets the countdowns to the goal statement,
 * win and loss run only then. update recomputes the busy flag from the cells and the refill,
 * checks for a possible chain, and then advances the countdowns. The over flag closes a match to
 * further turns: the award mode or a loss sets it, and the win is reached through the award mode's
 * own countdown. Call reset before begin for each level, as begin leaves the countdowns, the pause
 * and the results as they are.
 */
#include "match/TurnRules.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/Singleton.h"
#include "match/GameLevel.h"
#include "match/HUD.h"
#include "match/Level.h"
#include "match/LevelTarget.h"
#include "match/MatchSupport.h"
#include "match/Tutorial.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/ToastUtil.h"

TurnRules::TurnRules(GameLevel& match) : _match(match) {}

void TurnRules::begin(const Level& level) {
  _over = false;
  _movesMade = 0;
  _isTimeMode = level.isTimeMode;
  _limit = level.limit;
  _remaining = static_cast<float>(_limit);
}

void TurnRules::reset() {
  // Between levels the match counts as over, which holds back the clock, the shuffle and the loss.
  // begin lifts this, so a reset after it would close the new level.
  _over = true;
  _movesMade = 0;
  _limit = 0;
  _remaining = 0.0f;
  _paused = false;
  _isTimeMode = false;
  _busy = false;
  _descTimer = DESC_DELAY;
  _victoryTimer = 0.0f;
  _loseTimer = LOSE_DELAY;
  _won = false;
  _lost = false;
  _filling = false;
  _shuffleCount = 0;
}

void TurnRules::spendMove() {
  ++_movesMade;
  if (!_isTimeMode) _remaining -= 1.0f;
  // Marks the board busy at once, so that no shuffle or award mode starts before the next update
  // looks at the cells.
  _busy = true;
}

void TurnRules::update(float dt) {
  if (!_match.isGenerated()) return;
  _busy = false;
  _filling = false;
  bool anyEmpty = false;
  if (_match.getBoard().updateCells(dt, anyEmpty)) _busy = true;
  if (anyEmpty) {
    // Both calls are made before their results are combined; joined directly by ||, the push would
    // be skipped whenever jellies were added.
    const int added = _match._addJellys();
    const int moved = _match._pushJellys();
    _filling = added > 0 || moved > 0;
    if (_filling) _busy = true;
  }
  // This may reshuffle and set the busy flag, which then holds back the countdowns below in this
  // same frame.
  checkIfComboExists();
  // The win countdown must come before the over flag forces busy below, because the award mode has
  // already set that flag and the countdown would never move.
  if (_victoryTimer > 0.0f && !_busy) {
    _victoryTimer -= dt;
    if (_victoryTimer <= 0.0f) onWin();
  }
  if (_over) _busy = true;
  LevelTarget* target = _match.getTarget();
  if (!_paused && !_busy && !_over && target && target->getProgress() < LevelTarget::COMPLETE && _remaining <= 0.0f) {
    // Time used up here is not given back. If 0.5 s has passed when extra moves arrive, the loss
    // comes 0.8 s after those run out too.
    if (_loseTimer > 0.0f) _loseTimer -= dt;
    if (_loseTimer <= 0.0f) onLose();
  }
  if (_descTimer > 0.0f && !_busy) {
    _descTimer -= dt;
    if (_descTimer <= 0.0f) showLevelTargetDesc();
  }
  // A timed level's clock runs on a busy board as well and stops only for a pause or the end. It
  // is lowered after the loss test, so reaching 0 is first noticed on the next frame.
  if (_isTimeMode && !_paused && !_over) _remaining = std::max(0.0f, _remaining - dt);
  HUD::getInstance()->update(dt, false);
  _match.updateScoreRate(0);
}

float TurnRules::timeToNextEvent(bool& stillPending) const {
  float t = std::numeric_limits<float>::infinity();
  const LevelTarget* target = _match.getTarget();
  // Repeats the conditions update uses for the loss countdown; change both together.
  const bool losing = !_paused && !_over && target && target->getProgress() < LevelTarget::COMPLETE &&
                      _remaining <= 0.0f && _loseTimer > 0.0f;
  stillPending = _descTimer > 0.0f || _victoryTimer > 0.0f || losing;
  // On a busy board with 0.3 s left to the goal statement and 12 s on the clock, the result is 12
  // with stillPending true.
  if (!_busy) {
    if (_descTimer > 0.0f) t = std::min(t, _descTimer);
    if (_victoryTimer > 0.0f) t = std::min(t, _victoryTimer);
    if (losing) t = std::min(t, _loseTimer);
  }
  if (_isTimeMode && !_paused && !_over && _remaining > 0.0f) t = std::min(t, _remaining);
  return t;
}

bool TurnRules::checkIfComboExists() {
  // True here only means that nothing was checked: a moving board may yet settle without a chain.
  if (_busy || _over) return true;
  if (_match.getBoard().hasPossibleChain()) return true;
  shuffle();
  return false;
}

bool TurnRules::shuffle() {
  if (_busy || _over) return false;
  _busy = true;
  ++_shuffleCount;
  HUD::getInstance()->showShuffleHint();
  _match.getBoard().shuffleColours();
  return true;
}

void TurnRules::startAwardMode() {
  if (_over || _busy) return;
  // Set before the award sweep so the limit running out can no longer cause a loss. A call refused
  // because the board is busy is not remembered and has to be repeated.
  _over = true;
  HUD::getInstance()->showVictoryText();
  const engine::Vec2 origin = _match.getVisibleOrigin();
  const engine::Size size = _match.getVisibleSize();
  _match.getAwardMode().start(_isTimeMode, _remaining,
                              engine::Vec2{origin.x + 0.5f * size.width, origin.y + 0.8f * size.height});
}

void TurnRules::onWin() {
  // Cleared so that a direct call is not followed by a second win from the countdown.
  _victoryTimer = 0.0f;
  _won = true;
  const int levelIndex = _match.getLevelIndex();
  Player* player = Singleton<Player>::getInstance();
  {
    // The stars and the match's counters are one result.
    Player::Transaction together;
    player->updateLevelStars(levelIndex, getStarAmount());
    player->syncGross();
  }
  // Level indexes start at 0 and are reported from 1, so index 0 is level 1.
  Singleton<Analytics>::getInstance()->onLevelWin(levelIndex + 1);
  HUD::getInstance()->update(0.0f, false);
  Singleton<DialogManager>::getInstance()->show(DialogManager::WIN_DIALOG, engine::Vec2(0, 0), nullptr);
  if (_match.areLooksShown()) Singleton<Audio>::getInstance()->stopBGM();
}

void TurnRules::onLose() {
  // Keeps a loss from being recorded twice or after the award mode has begun.
  if (_over) return;
  _over = true;
  _lost = true;
  Player* player = Singleton<Player>::getInstance();
  {
    // The gas spent and the match's counters are one result.
    Player::Transaction together;
    player->decreaseEnergy(1, true);
    player->syncGross();
  }
  if (_match.areLooksShown()) {
    Singleton<ToastUtil>::getInstance()->makeToast(matchText("Gas point -1"), 6.0f);
    Singleton<Audio>::getInstance()->stopBGM();
  }
  Singleton<Analytics>::getInstance()->onLevelLose(_match.getLevelIndex() + 1);
  HUD::getInstance()->update(0.0f, false);
  Singleton<DialogManager>::getInstance()->show(DialogManager::LOSE_DIALOG, engine::Vec2(0, 0), nullptr);
}

void TurnRules::showLevelTargetDesc() {
  // The pause stops the clock while the goal is read; onClose lifts it and then shows the goal in
  // the HUD.
  pause();
  GameLevel* match = &_match;
  auto onClose = [this, match] {
    resume();
    HUD::getInstance()->showTargetUI();
    Tutorial* tutorial = Singleton<Tutorial>::getInstance();
    if (tutorial->isActive() && match->getLevelIndex() == 0) tutorial->show(1);
  };
  // Without the dialog (a match run on its own) play starts at once.
  if (!Singleton<DialogManager>::getInstance()->show(DialogManager::LEVEL_TARGET_DESC_DIALOG, engine::Vec2(0, 0),
                                                     onClose))
    onClose();
}

void TurnRules::pause() {
  if (_paused || _over) return;
  _paused = true;
}

void TurnRules::resume() {
  // A finished match keeps its pause state, so a dialog closing late changes nothing.
  if (_over) return;
  _paused = false;
}

bool TurnRules::addMoves(int n) {
  if (_isTimeMode) return false;
  // Moves and seconds share _remaining, so the mode test keeps a prop of the wrong kind from
  // adding to it.
  _remaining += static_cast<float>(n);
  return true;
}

bool TurnRules::addTime(int n) {
  if (!_isTimeMode) return false;
  _remaining += static_cast<float>(n);
  return true;
}

int TurnRules::getStarAmount() const {
  const LevelTarget* target = _match.getTarget();
  if (!target) return 0;
  const int score = _match.getScore();
  // A star needs more than its threshold: with star1 at 1000, a score of 1000 earns none and 1001
  // earns one. The thresholds must rise from star1 to star3.
  if (score <= target->star1) return 0;
  if (score <= target->star2) return 1;
  if (score <= target->star3) return 2;
  return 3;
}
