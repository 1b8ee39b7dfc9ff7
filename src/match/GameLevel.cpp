#include "match/GameLevel.h"

#include <sys/time.h>

#include <cassert>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/app/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ParticleBurst.h"
#include "engine/scene/Sprite.h"
#include "match/BlockClearTarget.h"
#include "match/CellObject.h"
#include "match/ClearMarkTarget.h"
#include "match/ColorTarget.h"
#include "match/JellyObject.h"
#include "match/JellyPool.h"
#include "match/Level.h"
#include "match/MatchSupport.h"
#include "match/MatchRandom.h"
#include "match/PushDownTarget.h"
#include "match/ScoreTarget.h"
#include "render/JellySimulation.h"
#include "match/BonusIndicatorPool.h"
#include "match/BonusSweepPool.h"
#include "match/ChainPool.h"
#include "match/ExplosionAnimationPool.h"
#include "match/HUD.h"
#include "match/ScoreTextPool.h"
#include "match/TargetingAniPool.h"
#include "match/LevelManager.h"
#include "match/Tutorial.h"
#include "match/TutorialTileLayer.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "items/PropAssist.h"
#include "items/TaskAssist.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "services/Audio.h"
#include "ui/DialogEnvironment.h"
#include "ui/DialogManager.h"
#include "ui/ToastUtil.h"

namespace {
constexpr int AVATAR = 6;
constexpr const char* SCHEDULE_KEY = "gamelevel_schedule_callback";

uint64_t currentMillis() {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) {
    GR_LOG("error in getCurrentTime");
    return 0;
  }
  return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

inline int bonusOf(const JellyObject* j) { return static_cast<int>(j->getBonusType()); }
inline int previewOf(const JellyObject* j) { return static_cast<int>(j->getComboSelectBonusType()); }
}  // namespace

GameLevel* GameLevel::getInstance() { return Singleton<GameLevel>::getInstance(); }

void GameLevel::seedRandom(uint32_t seed) { MatchRandom::seed(seed); }

void GameLevel::assertNotPlaying(const char* what) {
#ifndef NDEBUG
  GameLevel* gl = getInstance();
  if (gl && gl->_generated && !gl->_over) {
    GR_LOGE("%s object created during play", what);
    assert(false && "match objects are made before play");
  }
#else
  (void)what;
#endif
}

GameLevel::GameLevel() {
  _root = engine::Node::create();
  for (int i = 0; i < static_cast<int>(MatchLayer::Count); ++i) {
    engine::RefPtr<engine::Node> layer = engine::Layer::create();
    _root->addChild(layer);
    _layers.push_back(layer);
  }
  _touchListener = engine::EventListenerTouchAllAtOnce::create();
  // Touches are copied into one reused list, so a drag allocates nothing.
  auto convert = [this](const std::vector<engine::Touch*>& ts) -> const std::vector<std::pair<int, engine::Vec2>>& {
    _touchScratch.clear();
    for (engine::Touch* t : ts) _touchScratch.emplace_back(t->getID(), t->getLocation());
    return _touchScratch;
  };
  _touchListener->onTouchesBegan = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) { touchesBegan(convert(ts)); };
  _touchListener->onTouchesMoved = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) { touchesMoved(convert(ts)); };
  _touchListener->onTouchesEnded = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) { touchesEnded(convert(ts)); };
  _touchListener->onTouchesCancelled = [this, convert](const std::vector<engine::Touch*>& ts, engine::Event*) {
    touchesEnded(convert(ts));
  };
  _touchScratch.reserve(10);
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      _touchListener, _root.get());
  _accelListener = engine::EventListenerAcceleration::create(
      [this](const engine::Acceleration& a) { _onAcceleration(static_cast<float>(a.x), static_cast<float>(a.y)); });
  _queue.reserve(96);
  _taken.reserve(FIELD_W * FIELD_H);
  _awardCells.reserve(FIELD_W * FIELD_H);
  _candidates.reserve(FIELD_W * FIELD_H);
}

GameLevel::~GameLevel() {
  delete _target;
  for (auto& col : _cells)
    for (CellObject* c : col) delete c;
}

// --- set-up --------------------------------------------------------------------

void GameLevel::init() {
  if (_initialised) return;
  engine::Director* director = engine::Director::getInstance();
  _visibleOrigin = director->getVisibleOrigin();
  _visibleSize = director->getVisibleSize();

  const char* backgrounds[2] = {"background.jpg", "bg_blur.png"};
  const float ys[2] = {0.5f, 0.42f};
  for (int i = 0; i < 2; ++i) {
    auto bg = engine::Sprite::create(backgrounds[i]);
    bg->setPosition(engine::Vec2{_visibleOrigin.x + 0.5f * _visibleSize.width,
                                 _visibleOrigin.y + ys[i] * _visibleSize.height});
    bg->setScale(1.1f);
    getLayer(MatchLayer::Background)->addChild(bg);
  }

  _cellSize = static_cast<int>((_visibleSize.width - 2.0f * FIELD_OFFSET_X) / FIELD_W);
  _offsetX = FIELD_OFFSET_X;
  _offsetY = FIELD_OFFSET_Y;
  _width = FIELD_W;
  _height = FIELD_H;
  _cells.assign(FIELD_W, std::vector<CellObject*>(FIELD_H, nullptr));
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) _cells[x][y] = new CellObject(x, y);
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) {
      auto tile = engine::Sprite::createWithSpriteFrameName("tile.png");
      tile->setAnchorPoint(engine::Vec2{0.5f, 0.5f});
      tile->setPosition(gridToStage(static_cast<float>(x), static_cast<float>(y)));
      const engine::Size cs = tile->getContentSize();
      const float side = 0.98f * static_cast<float>(_cellSize);
      if (cs.width > 0) tile->setScaleX(side / cs.width);
      if (cs.height > 0) tile->setScaleY(side / cs.height);
      _tiles.push_back(tile);
    }

  director->getScheduler()->schedule([this](float dt) { frame(dt); }, this, 0.0f,
                                     engine::Scheduler::REPEAT_FOREVER, 0.0f, false, SCHEDULE_KEY);

  // Which wobbling body gives way when too many wobble is a matter of looks:
  // keep it off lrand48 so the board's draws never depend on it.
  JellySimulation::setRandomSource([](long n) {
    return static_cast<long>(MatchRandom::cosmeticUniform() * static_cast<float>(n));
  });
  JellyPool::getInstance()->init();
  ExplosionAnimationPool::getInstance()->init();
  ChainPool::getInstance()->init();
  BonusIndicatorPool::getInstance()->init();
  ScoreTextPool::getInstance()->init();
  TargetingAniPool::getInstance()->init();
  BonusSweepPool::getInstance()->init();
  HUD::getInstance()->init();
  _initialised = true;
}

void GameLevel::_registerAccelerometer() {
  if (_accelRegistered) return;
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_accelListener, 1);
  _accelRegistered = true;
}

void GameLevel::_unregisterAccelerometer() {
  if (!_accelRegistered) return;
  engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_accelListener.get());
  _accelRegistered = false;
}

void GameLevel::start(Level* level, int levelIndex) {
  if (!_initialised || !level) return;
  Singleton<Analytics>::getInstance()->onLevelStart(levelIndex + 1);
  _registerAccelerometer();
  Singleton<Audio>::getInstance()->playMatchBGM();
  reset();
  JellyObject::refreshCarFrames();  // the player may have changed cars since the last level
  _level = level;
  HUD::getInstance()->resetLevelId();
  _over = false;
  _movesMade = 0;
  _levelIndex = levelIndex;
  _isTimeMode = level->isTimeMode;
  _layout = level->layout;
  _limit = level->limit;
  _remaining = static_cast<float>(_limit);
  switch (level->targetType) {
    case ScoreTarget::ID: _target = new ScoreTarget(level->targetAmount); break;
    case ColorTarget::ID: _target = new ColorTarget(level->targetAmount, JellyType(level->targetColor + 1)); break;
    case ClearMarkTarget::ID: _target = new ClearMarkTarget(); break;
    case PushDownTarget::ID: _target = new PushDownTarget(level->targetAmount); break;
    default: _target = new BlockClearTarget(); break;
  }
  _target->setStars(level->star1, level->star2, level->star3);
  _score = 0;
  _generate();
  if (_matchLayer && !_root->getParent()) _matchLayer->addChild(_root.get());
  HUD::getInstance()->show();
  DialogEnvironment::get().hideBanner();
}

void GameLevel::reset() {
  delete _target;
  _target = nullptr;
  _over = true;
  _score = 0;
  _movesMade = 0;
  _limit = 0;
  _remaining = 0.0f;
  _paused = false;
  _isTimeMode = false;
  _generated = false;
  _busy = false;
  _tracking = false;
  _drawing = false;
  _trackedId = -1;
  _descTimer = 0.3f;
  _victoryTimer = 0.0f;
  _loseTimer = 1.3f;
  _chain.reset();
  _scoreRate = 0.0f;
  _awardClearTimer = -1.0f;
  _awardCells.clear();
  _won = false;
  _lost = false;
  _shuffleCount = 0;
  for (auto& col : _cells)
    for (CellObject* c : col) c->reset();
  if (_root->getParent()) _root->removeFromParent();
  getLayer(MatchLayer::Tile)->removeAllChildren();
  HUD::getInstance()->reset();
  JellyPool::getInstance()->recycleAll();
  ExplosionAnimationPool::getInstance()->recycleAll();
  ChainPool::getInstance()->recycleAll();
  BonusIndicatorPool::getInstance()->recycleAll();
  ScoreTextPool::getInstance()->recycleAll();
  TargetingAniPool::getInstance()->recycleAll();
  BonusSweepPool::getInstance()->recycleAll();
}

void GameLevel::finish() {
  reset();
  _unregisterAccelerometer();
}

void GameLevel::restart() { Singleton<LevelManager>::getInstance()->restartCurrentLevel(); }

void GameLevel::startNextLevel() {
  LevelManager* levels = Singleton<LevelManager>::getInstance();
  if (levels->isLastLevel()) {
    if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu"))
      menu->switchToState("map", false);
  } else {
    levels->startNextLevel();
  }
}

void GameLevel::pause() {
  if (_paused || _over) return;
  _paused = true;
}

void GameLevel::resume() {
  if (_over) return;
  _paused = false;
}

bool GameLevel::addMoves(int n) {
  if (_isTimeMode) return false;
  _remaining += static_cast<float>(n);
  return true;
}

bool GameLevel::addTime(int n) {
  if (!_isTimeMode) return false;
  _remaining += static_cast<float>(n);
  return true;
}

int GameLevel::getStarAmount() const {
  if (!_target) return 0;
  if (_score <= _target->star1) return 0;
  if (_score <= _target->star2) return 1;
  if (_score <= _target->star3) return 2;
  return 3;
}

// --- board ---------------------------------------------------------------------

engine::Vec2 GameLevel::gridToStage(float x, float y) const {
  const float s = static_cast<float>(_cellSize);
  return engine::Vec2{static_cast<float>(_offsetX) + (x + 0.5f) * s + _visibleOrigin.x,
                      static_cast<float>(_offsetY) + (static_cast<float>(_height) - y - 0.5f) * s + _visibleOrigin.y};
}

CellObject* GameLevel::getCell(int x, int y) const {
  if (x < 0 || y < 0 || x >= FIELD_W || y >= FIELD_H || _cells.empty()) return nullptr;
  return _cells[x][y];
}

engine::Node* GameLevel::getLayer(MatchLayer layer) const {
  return _layers[static_cast<size_t>(layer)].get();
}

int GameLevel::_parseCellType(const std::string& layout, int x, int y) const {
  const size_t i = static_cast<size_t>(2 * (x * FIELD_H + y));
  return i < layout.size() ? layout[i] - '0' : 0;
}

int GameLevel::_parseJellyType(const std::string& layout, int x, int y) const {
  const size_t i = static_cast<size_t>(2 * (x * FIELD_H + y) + 1);
  return i < layout.size() ? layout[i] - '0' : 0;
}

void GameLevel::_generateCells() {
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) {
      CellObject* c = _cells[x][y];
      switch (_parseCellType(_layout, x, y)) {
        case 1: c->setBlock(0, false, false); break;
        case 2: c->setBlock(1, false, false); break;
        case 3: c->setBlock(2, false, false); break;
        case 4: c->setBlock(0, true, false); break;
        case 5: c->setMark(1); break;
        case 6: c->setMark(2); break;
        case 7: c->setBlock(0, false, true); break;
        default: break;
      }
      if (_parseJellyType(_layout, x, y) == 6) c->setBlock(0, true, false);
    }
}

void GameLevel::_generateTiles() {
  engine::Node* layer = getLayer(MatchLayer::Tile);
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y)
      if (_parseCellType(_layout, x, y) != 7) layer->addChild(_tiles[x * FIELD_H + y]);
}

void GameLevel::_generateJellys() {
  _addJellys();
  if (_target) _target->onLevelGenerated();
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y)
      if (_parseCellType(_layout, x, y) == 8 && _cells[x][y]->jelly) _cells[x][y]->jelly->setIsShielded(true);
}

void GameLevel::_generate() {
  _generateCells();
  _generateTiles();
  _generateJellys();
  _generated = true;
}

int GameLevel::_addJellys() {
  if (_over) return 0;
  int added = 0;
  const float shieldRate = _level ? _level->shieldRate : 0.0f;
  for (int x = 0; x < FIELD_W; ++x) {
    bool covered = false;
    for (int y = 0; y < FIELD_H; ++y) {
      CellObject* c = _cells[x][y];
      if (c->jelly || c->isBlock()) {
        if (_generated) break;
        covered = true;
        continue;
      }
      const int code = _generated ? 0 : _parseJellyType(_layout, x, y);
      int entryRow = -2;
      if (covered) {
        if (code == 0) continue;
        entryRow = y;
      }
      JellyType type = _generated ? (_target ? _target->getExactJellyType(x, static_cast<float>(y)) : JellyType(0))
                                  : JellyType(code);
      JellyObject* j = JellyPool::getInstance()->getObject(
          c, gridToStage(static_cast<float>(x), static_cast<float>(entryRow)), type, shieldRate);
      if (!j) continue;
      if (entryRow != y) j->moveTo(gridToStage(static_cast<float>(x), static_cast<float>(y)), false);
      c->setJellyObject(j);
      ++added;
    }
  }
  return added;
}

int GameLevel::_pushJellys() {
  int moved = 0;
  for (int x = 0; x < FIELD_W; ++x) {
    for (int y = FIELD_H - 1; y >= 0; --y) {
      CellObject* c = _cells[x][y];
      if (c->isBlock() || c->jelly) continue;
      for (int yy = y - 1; yy >= 0; --yy) {
        CellObject* above = _cells[x][yy];
        if (above->isBlock() || above->clearTimer > 0.0f) break;
        if (!above->jelly || above->jelly->isMoving()) continue;
        JellyObject* j = above->jelly;
        j->moveTo(c->getPosInStage(), false);
        above->setJellyObject(nullptr);
        c->setJellyObject(j);
        ++moved;
        break;
      }
    }
  }
  for (int x = 0; x < FIELD_W; ++x) {
    bool covered = false;
    for (int y = 0; y < FIELD_H; ++y) {
      CellObject* c = _cells[x][y];
      if (c->isBlock()) {
        covered = true;
        continue;
      }
      if (c->jelly) {
        covered = false;
        continue;
      }
      if (!covered) continue;
      const double r = MatchRandom::lrandUniform();
      const int order[2] = {r > 0.5 ? x + 1 : x - 1, r > 0.5 ? x - 1 : x + 1};
      for (int sx : order) {
        CellObject* src = getCell(sx, y - 1);
        if (!src || !src->jelly || static_cast<int>(src->netColor) != 0 || src->jelly->isMoving() ||
            src->clearTimer > 0.0f || src->isBlock())
          continue;
        JellyObject* j = src->jelly;
        j->moveTo(c->getPosInStage(), true);
        src->setJellyObject(nullptr);
        c->setJellyObject(j);
        ++moved;
        break;
      }
    }
  }
  return moved;
}

// --- touches and chain -------------------------------------------------------------

bool GameLevel::isTouchAllowed() const {
  const bool picking = Singleton<PropAssist>::getInstance()->isSelecting();
  return _initialised && _generated && (!_paused || picking) && !_over && !_busy && !(_descTimer > 0.0f) &&
         _remaining > 0.0f;
}

CellObject* GameLevel::_getCellByTouchPos(engine::Vec2 p) const {
  const float s = static_cast<float>(_cellSize);
  if (s <= 0) return nullptr;
  const float fx = (p.x - FIELD_OFFSET_X - _visibleOrigin.x) / s;
  const float fy = (p.y - FIELD_OFFSET_Y - _visibleOrigin.y) / s;
  // Far off the board (or not a number): no cell, and no out-of-range cast.
  if (!(fx > -2.0f && fx < FIELD_W + 1.0f && fy > -2.0f && fy < FIELD_H + 1.0f)) return nullptr;
  const int col = static_cast<int>(fx);
  const int row = 7 - static_cast<int>(fy);
  if (col < 0 || row < 0 || col >= FIELD_W || row >= FIELD_H) return nullptr;
  return _cells[col][row];
}

void GameLevel::touchesBegan(const std::vector<std::pair<int, engine::Vec2>>& touches) {
  if (!isTouchAllowed() || touches.empty()) return;
  _tracking = true;
  _trackedId = touches.front().first;
  _onTouchDown(touches.front().second);
}

void GameLevel::touchesMoved(const std::vector<std::pair<int, engine::Vec2>>& touches) {
  if (!isTouchAllowed() || !_tracking) return;
  for (const auto& t : touches)
    if (t.first == _trackedId) {
      _onTouchMove(t.second);
      return;
    }
}

void GameLevel::touchesEnded(const std::vector<std::pair<int, engine::Vec2>>& touches) {
  if (!isTouchAllowed() || !_tracking) return;
  for (const auto& t : touches)
    if (t.first == _trackedId) {
      _onTouchUp(t.second);
      _tracking = false;
      return;
    }
}

void GameLevel::_onTouchDown(engine::Vec2 point) {
  CellObject* cell = _getCellByTouchPos(point);
  if (!cell || !cell->jelly) return;
  PropAssist* props = Singleton<PropAssist>::getInstance();
  if (props->isSelecting()) {
    props->selectCell(cell);
    return;
  }
  _drawing = true;
  if (_chain.empty()) _chain.onRollOver(cell);
}

void GameLevel::_onTouchMove(engine::Vec2 point) {
  CellObject* cell = _getCellByTouchPos(point);
  if (cell && cell->jelly && _drawing) _chain.onRollOver(cell);
}

void GameLevel::_onTouchUp(engine::Vec2) {
  if (_chain.size() < MIN_MATCH_SIZE) _chain.reset();
  else _chain.clearChain();
  _drawing = false;
}

void GameLevel::resetJellyComboSelectBonusType() {
  for (auto& col : _cells)
    for (CellObject* c : col)
      if (c->jelly) c->jelly->setComboSelectBonusType(BonusType(0));
}

// --- clearing ------------------------------------------------------------------

bool GameLevel::_isValidForMatch(const CellObject* cell) const {
  if (!cell || !cell->jelly) return false;
  const int t = static_cast<int>(cell->jelly->getType());
  return t >= 1 && t <= 5 && !cell->jelly->isMoving() && !(cell->clearTimer > 0.0f) && !(cell->changeTimer > 0.0f);
}

void GameLevel::_fillBonusGroup(CellObject* cell, BonusType type, std::vector<CellObject*>& out) const {
  out.clear();
  int t = static_cast<int>(type);
  if (t == 0) t = cell->jelly ? previewOf(cell->jelly) : 0;
  if (t == 1) {
    for (int x = 0; x < FIELD_W; ++x) out.push_back(_cells[x][cell->y]);
  } else if (t == 2) {
    for (int y = 0; y < FIELD_H; ++y) out.push_back(_cells[cell->x][y]);
  }
}

std::vector<CellObject*> GameLevel::_getBonusGroup(CellObject* cell, BonusType type) const {
  std::vector<CellObject*> out;
  _fillBonusGroup(cell, type, out);
  return out;
}

int GameLevel::getGridDistance(const CellObject* a, const CellObject* b) {
  return std::abs(a->x - b->x) + std::abs(a->y - b->y);
}

float GameLevel::_getDistanceDelay(const CellObject* a, const CellObject* b, int depth) {
  return static_cast<float>(getGridDistance(a, b)) * JELLY_KILL_DELAY *
         std::pow(DEPTH_FACTOR, static_cast<float>(depth));
}

int GameLevel::getComboScore(int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += CellObject::BASE_SCORE + (CellObject::BASE_SCORE * std::max(0, i - 2)) / 5;
  return total;
}

int GameLevel::getBonusScore() {
  return static_cast<int>(std::lround(FIELD_W * CellObject::BASE_SCORE / 10.0)) * 10;
}

MatchData& GameLevel::_pushUnit() {
  if (_queueSize == _queue.size()) _queue.emplace_back();
  MatchData& u = _queue[_queueSize++];
  u.cells.clear();
  u.origin = nullptr;
  u.baseDelay = 0.0f;
  u.bonusType = BonusType(0);
  u.parentBonusType = BonusType(0);
  u.depth = 0;
  return u;
}

void GameLevel::clearChain(std::vector<CellObject*>& chain) {
  Tutorial* tutorial = Singleton<Tutorial>::getInstance();
  if (tutorial->isActive() && !tutorial->checkMatch(static_cast<int>(chain.size()))) return;
  if (chain.empty()) return;
  const uint32_t stamp = static_cast<uint32_t>(currentMillis() & 0xffffffffu);
  ++_movesMade;
  if (!_isTimeMode) _remaining -= 1.0f;
  _busy = true;

  _queueSize = 0;
  {
    MatchData& first = _pushUnit();
    first.cells.assign(chain.begin(), chain.end());
    first.origin = chain.back();
    first.baseDelay = BASE_KILL_DELAY;
  }
  float largest = 0.0f;
  for (size_t ui = 0; ui < _queueSize; ++ui) {
    // Units appended below may reallocate the queue; index, never hold a reference across appends.
    const size_t n = _queue[ui].cells.size();
    for (size_t ci = 0; ci < n; ++ci) {
      CellObject* c = _queue[ui].cells[ci];
      CellObject* origin = _queue[ui].origin;
      const int depth = _queue[ui].depth;
      const float d = _queue[ui].baseDelay + _getDistanceDelay(origin, c, depth);
      JellyObject* j = c->jelly;
      if (j && previewOf(j) != 0 && !j->isShielded() && !j->isMoving() && !(c->clearTimer > 0.0f)) {
        const BonusType producer = _queue[ui].bonusType;
        // Every bonus that fires shows its sweep when its jelly goes, also those
        // reached by a line, whose preview is dropped when the chain is emptied.
        j->setAwardBonusType(j->getComboSelectBonusType());
        MatchData& u = _pushUnit();
        _fillBonusGroup(c, BonusType(0), u.cells);
        if (u.cells.empty()) {
          --_queueSize;
        } else {
          u.origin = c;
          u.baseDelay = d;
          u.bonusType = j->getComboSelectBonusType();
          u.parentBonusType = producer;
          u.depth = depth + 1;
        }
      }
      c->clearStamp = stamp;
      c->prepareToClear(d, static_cast<int>(_queue[ui].bonusType) == 0);
      largest = std::max(largest, d);
    }
    if (ui == 0) {
      CellObject* best = nullptr;
      for (CellObject* c : _queue[0].cells) {
        if (!c->jelly) continue;
        if (previewOf(c->jelly) != 0 && !c->jelly->isShielded()) continue;
        if (!(c->clearTimer > 0.0f)) continue;
        if (!best || c->clearTimer > best->clearTimer) best = c;
      }
      if (best) best->pendingScore += getComboScore(static_cast<int>(chain.size()));
    } else {
      CellObject* o = _queue[ui].origin;
      if (o->jelly && previewOf(o->jelly) != 0 && !o->jelly->isShielded()) o->pendingScore += getBonusScore();
    }
  }
  for (size_t ui = 0; ui < _queueSize; ++ui)
    for (CellObject* c : _queue[ui].cells) c->setTempBlock(true, largest);
  trySpawnBonus(chain);
}

void GameLevel::trySpawnBonus(const std::vector<CellObject*>& chain) {
  const int n = static_cast<int>(chain.size());
  if (n < MIN_SPAWN_BONUS_SIZE || chain.empty()) return;
  const int count = n >= MIN_SPAWN_TRIPLE_BONUS_SIZE ? 3 : (n >= MIN_SPAWN_DOUBLE_BONUS_SIZE ? 2 : 1);
  const engine::Vec2 from = chain.back()->getPosInStage();
  for (int i = 0; i < count; ++i) {
    const BonusType type = BonusType(MatchRandom::mtUniform() < 0.5f ? 1 : 2);
    spawnBonus(type, from);
  }
}

void GameLevel::spawnBonus(BonusType type, engine::Vec2 from) {
  for (int i = 0; i < FIELD_W * FIELD_H; ++i) {
    const int x = static_cast<int>(MatchRandom::lrand() % FIELD_W);
    const int y = static_cast<int>(MatchRandom::lrand() % FIELD_H);
    CellObject* c = _cells[x][y];
    JellyObject* j = c->jelly;
    if (!j || c->isBlock() || j->isMoving() || c->clearTimer > 0.0f) continue;
    if (static_cast<int>(j->getType()) == AVATAR) continue;
    if (bonusOf(j) != 0 && !j->isShielded()) continue;
    BonusIndicatorPool::getInstance()->getObject(from, c, type, 0.5f);
    return;
  }
}

void GameLevel::updateScoreRate(int points) {
  if (_over) return;
  if (points != 0) _scoreRate += static_cast<float>(points);
  else _scoreRate *= 0.97f;
  if (_scoreRate > CHEER_UP_RATE) HUD::getInstance()->showCheerUp();
}

bool GameLevel::killCell(CellObject* cell) {
  if (!_isValidForMatch(cell)) return false;
  cell->prepareToClear(BASE_KILL_DELAY, true);
  return true;
}

bool GameLevel::collectSameCells(CellObject* cell) {
  if (!_isValidForMatch(cell)) return false;
  const JellyType type = cell->jelly->getType();
  for (auto& col : _cells)
    for (CellObject* c : col)
      if (c->jelly && c->jelly->getType() == type)
        c->prepareToClear(_getDistanceDelay(cell, c, 0) + BASE_KILL_DELAY, true);
  return true;
}

bool GameLevel::swapCells(CellObject* a, CellObject* b) {
  if (a == b || !_isValidForMatch(a) || !_isValidForMatch(b)) return false;
  JellyObject* ja = a->jelly;
  JellyObject* jb = b->jelly;
  ja->moveTo(b->getPosInStage(), false);
  jb->moveTo(a->getPosInStage(), false);
  a->setJellyObject(jb);
  b->setJellyObject(ja);
  return true;
}

bool GameLevel::changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) {
  if (!_isValidForMatch(cell)) return false;
  cell->prepareToChangeType(delay, type);
  return true;
}

// --- turn loop ----------------------------------------------------------------------

void GameLevel::frame(float dt) {
  _update(dt);
  if (_awardClearTimer >= 0.0f) {
    _awardClearTimer -= dt;
    if (_awardClearTimer <= 0.0f) {
      _awardClearTimer = -1.0f;
      _runAwardClear();
    }
  }
  ExplosionAnimationPool::getInstance()->update(dt);
  ChainPool::getInstance()->update(dt);
  BonusIndicatorPool::getInstance()->update(dt);
  ScoreTextPool::getInstance()->update(dt);
  TargetingAniPool::getInstance()->update(dt);
  BonusSweepPool::getInstance()->update(dt);
}

void GameLevel::_update(float dt) {
  if (!_generated) return;
  _busy = false;
  bool anyEmpty = false;
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) {
      CellObject* c = _cells[x][y];
      c->update(dt);
      if (!c->jelly && !c->isBlock()) anyEmpty = true;
      if (!_busy && ((c->jelly && c->jelly->isMoving()) || c->clearTimer > 0.0f || c->changeTimer > 0.0f))
        _busy = true;
    }
  if (anyEmpty) {
    const int added = _addJellys();
    const int moved = _pushJellys();
    if (added > 0 || moved > 0) _busy = true;
  }
  _checkIfComboExists();
  if (_victoryTimer > 0.0f && !_busy) {
    _victoryTimer -= dt;
    if (_victoryTimer <= 0.0f) onWin();
  }
  if (_over) _busy = true;
  if (!_paused && !_busy && !_over && _target && _target->getProgress() < LevelTarget::COMPLETE &&
      _remaining <= 0.0f) {
    if (_loseTimer > 0.0f) _loseTimer -= dt;
    if (_loseTimer <= 0.0f) onLose();
  }
  if (_descTimer > 0.0f && !_busy) {
    _descTimer -= dt;
    if (_descTimer <= 0.0f) showLevelTargetDesc();
  }
  if (_isTimeMode && !_paused && !_over) _remaining = std::max(0.0f, _remaining - dt);
  HUD::getInstance()->update(dt, false);
  updateScoreRate(0);
}

int GameLevel::_matchZoneCount(int x, int y, int limit, CellObject** out) const {
  CellObject* start = getCell(x, y);
  if (!start || !_isValidForMatch(start)) return 0;
  const JellyType type = start->jelly->getType();
  bool queued[FIELD_W * FIELD_H] = {};
  CellObject* queue[FIELD_W * FIELD_H];
  int head = 0, tail = 0, found = 0;
  queue[tail++] = start;
  queued[x * FIELD_H + y] = true;
  while (head < tail) {
    CellObject* c = queue[head++];
    out[found++] = c;
    if (limit >= 0 && found >= limit) break;
    for (int j = 0; j < 9; ++j) {
      const int nx = c->x + (j % 3) - 1;
      const int ny = c->y + (j / 3) - 1;
      CellObject* n = getCell(nx, ny);
      if (!n || queued[nx * FIELD_H + ny] || !_isValidForMatch(n) || n->jelly->getType() != type) continue;
      queued[nx * FIELD_H + ny] = true;
      queue[tail++] = n;
    }
  }
  return found;
}

std::vector<CellObject*> GameLevel::_getMatchZone(int x, int y, int limit) const {
  CellObject* buf[FIELD_W * FIELD_H];
  const int n = _matchZoneCount(x, y, limit, buf);
  return std::vector<CellObject*>(buf, buf + n);
}

bool GameLevel::_checkIfComboExists() {
  if (_busy || _over) return true;
  CellObject* buf[FIELD_W * FIELD_H];
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y)
      if (_matchZoneCount(x, y, MIN_MATCH_SIZE, buf) == MIN_MATCH_SIZE) return true;
  shuffle();
  return false;
}

bool GameLevel::shuffle() {
  if (_busy || _over) return false;
  _busy = true;
  ++_shuffleCount;
  HUD::getInstance()->showShuffleHint();
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) {
      const float delay = static_cast<float>(MatchRandom::lrandUniform());
      changeJellyTypeAtCell(_cells[x][y], delay, JellyType(0));
    }
  return true;
}

void GameLevel::startAwardMode() {
  if (_over || _busy) return;
  _over = true;
  HUD::getInstance()->showVictoryText();
  _awardCells.clear();
  _candidates.clear();
  for (int x = 0; x < FIELD_W; ++x)
    for (int y = 0; y < FIELD_H; ++y) {
      CellObject* c = _cells[x][y];
      JellyObject* j = c->jelly;
      if (!j) continue;
      if (bonusOf(j) != 0 && !j->isShielded()) {
        j->setAwardBonusType(j->getBonusType());
        _awardCells.push_back(c);
      } else if (!j->isMoving() && static_cast<int>(j->getType()) != AVATAR) {
        _candidates.push_back(c);
      }
    }
  const engine::Vec2 start{_visibleOrigin.x + 0.5f * _visibleSize.width,
                           _visibleOrigin.y + 0.8f * _visibleSize.height};
  float latest = 0.0f;
  if (!_isTimeMode) {
    const int n = static_cast<int>(_remaining);
    int j = 0;
    for (int i = 0; i < n; ++i) {
      if (_candidates.empty() || j > 9) {
        _remaining -= 1.0f;
        continue;
      }
      const size_t pick = static_cast<size_t>(MatchRandom::lrand()) % _candidates.size();
      CellObject* c = _candidates[pick];
      _candidates.erase(_candidates.begin() + static_cast<long>(pick));
      const BonusType type = BonusType(MatchRandom::lrandUniform() > 0.5 ? 1 : 2);
      const float delay = static_cast<float>(j) * 0.1f + 0.6f;
      BonusIndicatorPool::getInstance()->getObjectWithDelay(start, c, type, 0.5f, delay);
      c->jelly->setAwardBonusType(type);
      _awardCells.push_back(c);
      latest = std::max(latest, delay + 0.5f);
      ++j;
    }
  }
  _awardClearTimer = latest + 0.1f;
}

void GameLevel::_runAwardClear() {
  _taken.clear();
  float largest = 0.0f;
  std::vector<CellObject*>& group = _candidates;  // reuse: candidates are no longer needed
  for (CellObject* a : _awardCells) {
    if (!a->jelly) {
      group.clear();
    } else {
      // The jelly's own bonus; a conversion whose indicator could not be shown
      // still fires the direction it was given.
      BonusType type = a->jelly->getBonusType();
      if (static_cast<int>(type) == 0) type = a->jelly->getAwardBonusType();
      _fillBonusGroup(a, type, group);
    }
    for (CellObject* c : group) {
      if (std::find(_taken.begin(), _taken.end(), c) != _taken.end()) continue;
      const float d = _getDistanceDelay(a, c, 0) + 0.1f;
      c->prepareToClear(d, true);
      largest = std::max(largest, d);
      _taken.push_back(c);
    }
    a->pendingScore += getBonusScore();
  }
  for (CellObject* c : _taken) c->setTempBlock(true, largest + 0.2f);
  _victoryTimer = largest + 0.2f;
}

void GameLevel::onWin() {
  _victoryTimer = 0.0f;
  _won = true;
  Player* player = Singleton<Player>::getInstance();
  player->updateLevelStars(_levelIndex, getStarAmount());
  player->syncGross();
  Singleton<Analytics>::getInstance()->onLevelWin(_levelIndex + 1);
  HUD::getInstance()->update(0.0f, false);
  Singleton<DialogManager>::getInstance()->show(DialogManager::WIN_DIALOG, engine::Vec2(0, 0), nullptr);
  Singleton<Audio>::getInstance()->stopBGM();
}

void GameLevel::onLose() {
  if (_over) return;
  _over = true;
  _lost = true;
  Player* player = Singleton<Player>::getInstance();
  player->decreaseEnergy(1, true);
  Singleton<ToastUtil>::getInstance()->makeToast(matchText("Gas point -1"), 6.0f);
  Singleton<Audio>::getInstance()->stopBGM();
  player->syncGross();
  Singleton<Analytics>::getInstance()->onLevelLose(_levelIndex + 1);
  HUD::getInstance()->update(0.0f, false);
  Singleton<DialogManager>::getInstance()->show(DialogManager::LOSE_DIALOG, engine::Vec2(0, 0), nullptr);
}

void GameLevel::showLevelTargetDesc() {
  pause();
  auto onClose = [this] {
    resume();
    HUD::getInstance()->showTargetUI();
    Tutorial* tutorial = Singleton<Tutorial>::getInstance();
    if (tutorial->isActive() && _levelIndex == 0) tutorial->show(1);
  };
  // Without the dialog (a match run on its own) play starts at once.
  if (!Singleton<DialogManager>::getInstance()->show(DialogManager::LEVEL_TARGET_DESC_DIALOG,
                                                     engine::Vec2(0, 0), onClose))
    onClose();
}

void GameLevel::_onAcceleration(float ax, float ay) {
  _tiltX = 0.1f * ax + 0.9f * _tiltX;
  _tiltY = 0.1f * ay + 0.9f * _tiltY;
  const float ox = std::max(-0.05f, std::min(0.05f, -_tiltX * 0.15f));
  const float oy = std::max(-0.05f, std::min(0.05f, -(_tiltY + 0.5f) * 0.15f));
  getLayer(MatchLayer::Background)
      ->setPosition(engine::Vec2{_visibleOrigin.x + ox * _visibleSize.width, _visibleOrigin.y + oy * _visibleSize.height});
}

bool GameLevel::isSettled() const {
  if (_awardClearTimer >= 0.0f) return false;
  for (auto& col : _cells)
    for (CellObject* c : col) {
      if (c->clearTimer > 0.0f || c->changeTimer > 0.0f || c->crackTimer > 0.0f || c->tempBlock) return false;
      if (c->jelly && (c->jelly->isMoving() || c->jelly->isLeaving())) return false;
    }
  return BonusIndicatorPool::getInstance()->inFlight() == 0 && ScoreTextPool::getInstance()->inFlight() == 0 &&
         TargetingAniPool::getInstance()->inFlight() == 0;
}

void GameLevel::emitCrackBurst(engine::Vec2 position) {
  auto burst = engine::ParticleBurst::create();
  if (!burst) return;
  burst->setSpriteFrame(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("cell_block_particle.png"));
  burst->setLife(0.1f);
  burst->setLifeVar(0.0f);
  burst->setGravity(engine::Vec2{0.0f, -4000.0f});
  burst->setAutoRemoveOnFinish(true);
  burst->setPosition(position);
  getLayer(MatchLayer::Piece)->addChild(burst);
}

void GameLevel::setMatchLayer(engine::Node* layer) { _matchLayer = layer; }
