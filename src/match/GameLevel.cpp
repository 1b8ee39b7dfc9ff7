/*
 * Runs a match by joining the board, the input, the clearing, the award, the turn and the effect
 * pools. init makes the layers, the board and the pooled objects once and schedules frame. start
 * clears the previous level, makes the target, generates the board and attaches the layers. From
 * then on frame advances the match and its effects by the same time step, while a released chain
 * enters through clearChain. timeToNextEvent and isSettled tell a caller how far time can run
 * before something happens and whether everything has come to rest.
 */
#include "match/GameLevel.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Random.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "items/PropAssist.h"
#include "match/BlockClearTarget.h"
#include "match/BonusIndicatorPool.h"
#include "match/BonusSweepPool.h"
#include "match/CellObject.h"
#include "match/ChainPool.h"
#include "match/ClearMarkTarget.h"
#include "match/ColorTarget.h"
#include "match/ExplosionAnimationPool.h"
#include "match/HUD.h"
#include "match/JellyObject.h"
#include "match/JellyPool.h"
#include "match/Level.h"
#include "match/LevelManager.h"
#include "match/LevelTarget.h"
#include "match/PushDownTarget.h"
#include "match/ScoreTarget.h"
#include "match/ScoreTextPool.h"
#include "match/TargetingAniPool.h"
#include "match/Tutorial.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogEnvironment.h"

namespace {
constexpr const char* SCHEDULE_KEY = "gamelevel_schedule_callback";
}  // namespace

GameLevel* GameLevel::getInstance() { return Singleton<GameLevel>::getInstance(); }

void GameLevel::seedRandom(uint32_t seed) { Random::seed(seed); }

// In debug builds this logs and stops when a pooled object is made while a level is generated and
// not yet over. With NDEBUG it does nothing.
void GameLevel::assertNotPlaying(const char* what) {
#ifndef NDEBUG
  GameLevel* gl = getInstance();
  if (gl && gl->_generated && !gl->isOver()) {
    GR_LOGE("%s object created during play", what);
    assert(false && "match objects are made before play");
  }
#else
  (void)what;
#endif
}

// The input asks isTouchAllowed through the lambda at each touch, so it follows the state of the
// match. The acceleration listener is only created here; start registers it.
GameLevel::GameLevel()
    : _input(_board, [this] { return isTouchAllowed(); }), _clearing(_board), _award(_board), _turn(*this) {
  _input.listen(_layers.getRoot());
  _accelListener = engine::EventListenerAcceleration::create(
      [this](const engine::Acceleration& a) { _onAcceleration(static_cast<float>(a.x), static_cast<float>(a.y)); });
}

// The target is owned here. reset deletes it and sets it to null, so this frees only one that is
// still live.
GameLevel::~GameLevel() { delete _target; }

// --- set-up --------------------------------------------------------------------

void GameLevel::setLooksShown(bool on) {
  // init hands the flag to the layers and the board, so a change after that could not take effect;
  // it is logged and dropped.
  if (_initialised) {
    if (on != _looks) GR_LOGE("GameLevel::setLooksShown: the match is already made");
    return;
  }
  _looks = on;
}

void GameLevel::init() {
  if (_initialised) return;
  engine::Director* director = engine::Director::getInstance();
  _visibleOrigin = director->getVisibleOrigin();
  _visibleSize = director->getVisibleSize();
  _layers.init(_visibleOrigin, _visibleSize, _looks);
  _board.init(_visibleOrigin, _visibleSize, _looks);

  director->getScheduler()->schedule([this](float dt) { frame(dt); }, this, 0.0f, engine::Scheduler::REPEAT_FOREVER,
                                     0.0f, false, SCHEDULE_KEY);

  JellyPool::getInstance()->init();
  ExplosionAnimationPool::getInstance()->init();
  ChainPool::getInstance()->init();
  BonusIndicatorPool::getInstance()->init();
  ScoreTextPool::getInstance()->init();
  TargetingAniPool::getInstance()->init();
  BonusSweepPool::getInstance()->init();
  if (_looks) HUD::getInstance()->init();
  // Set last, since start and isTouchAllowed refuse to work without it.
  _initialised = true;
}

void GameLevel::_registerAccelerometer() {
  // start can run again without finish in between, as each new level calls it; the flag keeps the
  // listener from being added twice.
  if (_accelRegistered) return;
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_accelListener, 1);
  _accelRegistered = true;
}

void GameLevel::_unregisterAccelerometer() {
  if (!_accelRegistered) return;
  engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_accelListener.get());
  _accelRegistered = false;
}

// Does nothing before init or without a level. levelIndex counts from 0 while the analytics count
// from 1, so index 4 is reported as level 5.
void GameLevel::start(Level* level, int levelIndex) {
  if (!_initialised || !level) return;
  Singleton<Analytics>::getInstance()->onLevelStart(levelIndex + 1);
  _registerAccelerometer();
  if (_looks) Singleton<Audio>::getInstance()->playMatchBGM();
  // Must come before the new target is made: it deletes the old one, which would otherwise leak,
  // and takes back the objects still in use.
  reset();
  if (_looks) JellyObject::refreshCarFrames();  // the player may have changed cars since the last level
  _level = level;
  HUD::getInstance()->resetLevelId();
  _turn.begin(*level);
  _levelIndex = levelIndex;
  _layout = level->layout;
  switch (level->targetType) {
    case ScoreTarget::ID:
      _target = new ScoreTarget(level->targetAmount);
      break;
    case ColorTarget::ID:
      // The level counts colours from 0 and jelly types start at 1, so a targetColor of 2 means
      // type 3.
      _target = new ColorTarget(level->targetAmount, JellyType(level->targetColor + 1));
      break;
    case ClearMarkTarget::ID:
      _target = new ClearMarkTarget();
      break;
    case PushDownTarget::ID:
      _target = new PushDownTarget(level->targetAmount);
      break;
    // Any id not listed above ends up as a block target.
    default:
      _target = new BlockClearTarget();
      break;
  }
  _target->setStars(level->star1, level->star2, level->star3);
  _clearing.reset();
  // Needs the target in place, because generation passes it to the board and then lets it count
  // what the board holds.
  _generate();
  _layers.attach();
  HUD::getInstance()->show();
  DialogEnvironment::get().hideBanner();
}

void GameLevel::reset() {
  delete _target;
  _target = nullptr;
  _turn.reset();
  _clearing.reset();
  // Closes the board to touches and lets assertNotPlaying accept new objects until the next level
  // is generated.
  _generated = false;
  _input.reset();
  _award.reset();
  _board.reset(getLayer(MatchLayer::Tile));
  _layers.detach();
  HUD::getInstance()->reset();
  JellyPool::getInstance()->recycleAll();
  ExplosionAnimationPool::getInstance()->recycleAll();
  ChainPool::getInstance()->recycleAll();
  BonusIndicatorPool::getInstance()->recycleAll();
  ScoreTextPool::getInstance()->recycleAll();
  TargetingAniPool::getInstance()->recycleAll();
  BonusSweepPool::getInstance()->recycleAll();
}

// Leaves the match without a level. Unlike reset alone, it also stops listening to the
// accelerometer.
void GameLevel::finish() {
  reset();
  _unregisterAccelerometer();
}

void GameLevel::restart() { Singleton<LevelManager>::getInstance()->restartCurrentLevel(); }

void GameLevel::startNextLevel() {
  LevelManager* levels = Singleton<LevelManager>::getInstance();
  // After the last level the player goes back to the map, provided the menu's state machine
  // exists.
  if (levels->isLastLevel()) {
    if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu")) menu->switchToState("map", false);
  } else {
    levels->startNextLevel();
  }
}

// --- board ---------------------------------------------------------------------

void GameLevel::_generateCells() { _board.generateCells(_layout); }

void GameLevel::_generateTiles() { _board.generateTiles(_layout, getLayer(MatchLayer::Tile)); }

// The order matters to targets that count the board: they are told after the jellies are added and
// before the layout's shields are placed.
void GameLevel::_generateJellys() {
  _addJellys();
  if (_target) _target->onLevelGenerated();
  _board.placeShields(_layout);
}

void GameLevel::_generate() {
  _generateCells();
  _generateTiles();
  _generateJellys();
  // Set only at the end, so _addJellys passes false to the board for the first fill and true for
  // later ones.
  _generated = true;
}

int GameLevel::_addJellys() {
  // A match that is over gets no new jellies.
  if (isOver()) return 0;
  return _board.addJellys(_layout, _generated, _level ? _level->shieldRate : 0.0f, _target);
}

// --- touches, clearing ----------------------------------------------------------

bool GameLevel::isTouchAllowed() const {
  // A prop waiting for its cell lets touches through a pause; the other conditions still hold.
  const bool picking = Singleton<PropAssist>::getInstance()->isSelecting();
  return _initialised && _generated && (!isPaused() || picking) && !isOver() && !isBusy() && !(getDescTimer() > 0.0f) &&
         getRemaining() > 0.0f;
}

void GameLevel::clearChain(std::vector<CellObject*>& chain) {
  Tutorial* tutorial = Singleton<Tutorial>::getInstance();
  // In the tutorial a chain it does not accept returns here, before a move is spent or a cell
  // cleared.
  if (tutorial->isActive() && !tutorial->checkMatch(static_cast<int>(chain.size()))) return;
  if (chain.empty()) return;
  _turn.spendMove();
  _clearing.clear(chain);
  trySpawnBonus(chain);
}

std::vector<CellObject*> GameLevel::_getBonusGroup(CellObject* cell, BonusType type) const {
  std::vector<CellObject*> out;
  _board.fillBonusGroup(cell, type, out);
  return out;
}

void GameLevel::updateScoreRate(int points) {
  // Once the match is over, the rate is neither raised nor left to decay through this call.
  if (isOver()) return;
  _clearing.updateScoreRate(points);
}

// --- frame ----------------------------------------------------------------------

void GameLevel::frame(float dt) {
  // The match goes first and the pools last, so an effect started in this frame is also advanced
  // in it. timeToNextEvent relies on this order.
  _update(dt);
  float clearing = 0.0f;
  if (_award.update(dt, clearing)) _turn.setVictoryTimer(clearing);
  ExplosionAnimationPool::getInstance()->update(dt);
  ChainPool::getInstance()->update(dt);
  BonusIndicatorPool::getInstance()->update(dt);
  ScoreTextPool::getInstance()->update(dt);
  TargetingAniPool::getInstance()->update(dt);
  BonusSweepPool::getInstance()->update(dt);
}

// The shortest wait among the turn, the board, the award and the pools, or infinity when none of
// them expects anything.
float GameLevel::timeToNextEvent(float frameTime) const {
  bool stillPending = false;
  float t = _turn.timeToNextEvent(stillPending);
  // Filling has to be followed frame by frame, so the wait is cut to one frame.
  if (_turn.isFilling()) t = std::min(t, frameTime);
  float clear, setOff;
  t = std::min(t, _board.timeToNextEvent(clear));
  t = std::min(t, _award.timeToSweep());
  t = std::min(t, ScoreTextPool::getInstance()->timeToNextArrival());
  t = std::min(t, BonusIndicatorPool::getInstance()->timeToNextEvent(setOff));
  t = std::min(t, TargetingAniPool::getInstance()->timeToNextArrival());
  // A wait within one frame leaves no room to take a frame off, and an endless one has no event to
  // stop before.
  if (!(t > frameTime) || t == std::numeric_limits<float>::infinity()) return t;
  // What starts at the next event and is advanced in the same frame: the
  // flights a clear sets off, a delayed award bonus, and, once the goal is
  // met, the award mode (it begins on the first still frame); the countdowns
  // of a still board count the frame in which it comes to rest.
  const bool awardDue = _target && !isOver() && _target->getProgress() >= LevelTarget::COMPLETE;
  // Stops one frame early so that the event falls in an ordinary frame: a clear due in 0.5 with a
  // frame time of 0.1 gives 0.4.
  if ((stillPending && isBusy()) || awardDue || clear <= t || setOff <= t) t -= frameTime;
  return t;
}

// True when no award clear is pending, the board is still and no bonus, score or target icon is in
// flight. Explosions, chain links and sweeps are not waited for.
bool GameLevel::isSettled() const {
  if (_award.isClearPending()) return false;
  if (!_board.isStill()) return false;
  return BonusIndicatorPool::getInstance()->inFlight() == 0 && ScoreTextPool::getInstance()->inFlight() == 0 &&
         TargetingAniPool::getInstance()->inFlight() == 0;
}
