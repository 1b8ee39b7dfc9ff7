#pragma once
// The single match: the 8 x 8 board of cells, the chain being drawn, the
// clearing of released chains, the per-frame turn loop (refill, gravity, dead
// board shuffle, moves or seconds, award mode, win and loss) and the twelve
// layers the match draws into.
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "match/CellChain.h"
#include "match/MatchData.h"

namespace engine {
class Node;
class Layer;
class EventListener;
class EventListenerTouchAllAtOnce;
class EventListenerAcceleration;
class Touch;
struct Acceleration;
}
class CellObject;
class Level;
class LevelTarget;

enum class MatchLayer {
  Background = 0,
  Tile,
  Mud,
  Preview,
  Chain,
  Piece,
  Ring,
  Spare,
  Explosion,
  Sweep,
  Indicator,
  Hud,
  Count
};

class GameLevel {
 public:
  static constexpr int FIELD_W = 8;
  static constexpr int FIELD_H = 8;
  static constexpr int FIELD_OFFSET_X = 9;
  static constexpr int FIELD_OFFSET_Y = 300;
  static constexpr float JELLY_KILL_DELAY = 0.075f;
  static constexpr float BASE_KILL_DELAY = 0.15f;
  static constexpr float DEPTH_FACTOR = 0.75f;
  static constexpr int MIN_MATCH_SIZE = 3;
  static constexpr int MIN_SPAWN_BONUS_SIZE = 5;
  static constexpr int MIN_SPAWN_DOUBLE_BONUS_SIZE = 8;
  static constexpr int MIN_SPAWN_TRIPLE_BONUS_SIZE = 11;
  static constexpr float CHEER_UP_RATE = 1600.0f;
  static constexpr float FRAME_TIME = 1.0f / 60.0f;

  static GameLevel* getInstance();
  // Seeds lrand48 and the bonus-direction generator so a match replays exactly.
  static void seedRandom(uint32_t seed);
  // Debug builds stop when a board, piece or effect object is made while a
  // level is being played: all of them are made once, before play.
  static void assertNotPlaying(const char* what);

  GameLevel();
  ~GameLevel();

  void init();
  // The layer the match's root goes on when a level starts (the game
  // manager's match layer); without one the root stays off screen.
  void setMatchLayer(engine::Node* layer);
  engine::Node* getMatchLayer() const { return _matchLayer.get(); }
  void start(Level* level, int levelIndex);
  void reset();
  void finish();
  void restart();
  void startNextLevel();
  void pause();
  void resume();
  bool addMoves(int n);
  bool addTime(int n);
  int getStarAmount() const;

  // Board.
  engine::Vec2 gridToStage(float x, float y) const;
  CellObject* getCell(int x, int y) const;
  int getCellSize() const { return _cellSize; }
  engine::Node* getLayer(MatchLayer layer) const;
  engine::Node* getRootNode() const { return _root.get(); }
  int _parseCellType(const std::string& layout, int x, int y) const;
  int _parseJellyType(const std::string& layout, int x, int y) const;
  void _generateCells();
  void _generateTiles();
  void _generateJellys();
  void _generate();
  int _addJellys();
  int _pushJellys();

  // Touches and the chain.
  bool isTouchAllowed() const;
  CellObject* _getCellByTouchPos(engine::Vec2 point) const;
  void _onTouchDown(engine::Vec2 point);
  void _onTouchMove(engine::Vec2 point);
  void _onTouchUp(engine::Vec2 point);
  // The all-at-once listener forwards here: (id, location) of each touch.
  void touchesBegan(const std::vector<std::pair<int, engine::Vec2>>& touches);
  void touchesMoved(const std::vector<std::pair<int, engine::Vec2>>& touches);
  void touchesEnded(const std::vector<std::pair<int, engine::Vec2>>& touches);
  CellChain& getChain() { return _chain; }
  void resetJellyComboSelectBonusType();

  // Clearing and scoring.
  void clearChain(std::vector<CellObject*>& chain);
  std::vector<CellObject*> _getBonusGroup(CellObject* cell, BonusType type) const;
  static int getGridDistance(const CellObject* a, const CellObject* b);
  static float _getDistanceDelay(const CellObject* a, const CellObject* b, int depth);
  static int getComboScore(int n);
  static int getBonusScore();
  void trySpawnBonus(const std::vector<CellObject*>& chain);
  void spawnBonus(BonusType type, engine::Vec2 from);
  void updateScoreRate(int points);
  bool _isValidForMatch(const CellObject* cell) const;
  bool killCell(CellObject* cell);
  bool collectSameCells(CellObject* cell);
  bool swapCells(CellObject* a, CellObject* b);
  bool changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type);
  void addScore(int points) { _score += points; }

  // Turn loop.
  void _update(float dt);
  // One whole frame as the scheduler runs it: the turn loop, then the effects.
  void frame(float dt);
  std::vector<CellObject*> _getMatchZone(int x, int y, int limit) const;
  bool _checkIfComboExists();
  bool shuffle();
  void startAwardMode();
  void onWin();
  void onLose();
  void showLevelTargetDesc();
  void _onAcceleration(float ax, float ay);

  // State.
  bool isInitialised() const { return _initialised; }
  bool isGenerated() const { return _generated; }
  bool isPaused() const { return _paused; }
  void setPaused(bool p) { _paused = p; }  // prop picking holds the match directly
  bool isOver() const { return _over; }
  bool isBusy() const { return _busy; }
  bool isDrawing() const { return _drawing; }
  bool isTracking() const { return _tracking; }
  int getTrackedId() const { return _trackedId; }
  int getLevelIndex() const { return _levelIndex; }
  Level* getLevel() const { return _level; }
  LevelTarget* getTarget() const { return _target; }
  int getScore() const { return _score; }
  int getMovesMade() const { return _movesMade; }
  bool isTimeMode() const { return _isTimeMode; }
  int getLimit() const { return _limit; }
  float getRemaining() const { return _remaining; }
  void setRemaining(float r) { _remaining = r; }
  float getDescTimer() const { return _descTimer; }
  float getVictoryTimer() const { return _victoryTimer; }
  float getLoseTimer() const { return _loseTimer; }
  float getScoreRate() const { return _scoreRate; }
  bool isAwardClearPending() const { return _awardClearTimer >= 0.0f; }
  int getShuffleCount() const { return _shuffleCount; }
  bool hasWon() const { return _won; }
  bool hasLost() const { return _lost; }
  engine::Vec2 getTiltFilter() const { return engine::Vec2{_tiltX, _tiltY}; }
  // Anything still to happen: moving, clearing, changing, effects in flight.
  bool isSettled() const;

  void emitCrackBurst(engine::Vec2 position);

 private:
  void _runAwardClear();
  int _matchZoneCount(int x, int y, int limit, CellObject** out) const;
  void _fillBonusGroup(CellObject* cell, BonusType type, std::vector<CellObject*>& out) const;
  MatchData& _pushUnit();
  void _registerAccelerometer();
  void _unregisterAccelerometer();

  bool _initialised = false;
  bool _generated = false;
  bool _paused = false;
  bool _over = true;
  bool _busy = false;
  bool _tracking = false;
  int _trackedId = -1;
  bool _drawing = false;
  bool _accelRegistered = false;

  int _cellSize = 0;
  int _offsetX = FIELD_OFFSET_X;
  int _offsetY = FIELD_OFFSET_Y;
  int _width = FIELD_W;
  int _height = FIELD_H;
  engine::Vec2 _visibleOrigin{0, 0};
  engine::Size _visibleSize{0, 0};
  std::vector<std::vector<CellObject*>> _cells;

  int _levelIndex = -1;
  Level* _level = nullptr;
  LevelTarget* _target = nullptr;
  int _score = 0;
  int _movesMade = 0;
  bool _isTimeMode = false;
  int _limit = 0;
  float _remaining = 0.0f;
  std::string _layout;
  float _descTimer = 0.3f;
  float _victoryTimer = 0.0f;
  float _loseTimer = 1.3f;
  CellChain _chain;
  float _scoreRate = 0.0f;

  // Award mode: the one delayed sweep of the award cells.
  float _awardClearTimer = -1.0f;
  std::vector<CellObject*> _awardCells;
  std::vector<CellObject*> _candidates;

  int _shuffleCount = 0;
  bool _won = false;
  bool _lost = false;
  float _tiltX = 0.0f;
  float _tiltY = 0.0f;

  engine::RefPtr<engine::Node> _root;
  engine::RefPtr<engine::Node> _matchLayer;
  std::vector<engine::RefPtr<engine::Node>> _layers;
  std::vector<engine::RefPtr<engine::Node>> _tiles;  // one per cell, made once
  engine::RefPtr<engine::EventListenerTouchAllAtOnce> _touchListener;
  engine::RefPtr<engine::EventListenerAcceleration> _accelListener;

  // Scratch lists reused by every move.
  std::vector<MatchData> _queue;
  size_t _queueSize = 0;
  std::vector<CellObject*> _taken;
  std::vector<std::pair<int, engine::Vec2>> _touchScratch;
};
