#pragma once
// The single match. It holds the level being played and its target, and
// hands the work to parts with one job each: the board (MatchBoard), the
// finger drawing the chain (ChainInput), what a release clears and scores
// (ChainClearing), the award mode (AwardMode), the rules of each turn and the
// end of the level (TurnRules) and the layers it draws into (MatchLayers).
// Its own operations are the level's life cycle (init, start, reset, finish)
// and the frame the scheduler runs; the rest forward to the parts.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/BonusType.h"
#include "core/JellyType.h"
#include "engine/base/Types.h"
#include "match/AwardMode.h"
#include "match/CellChain.h"
#include "match/ChainClearing.h"
#include "match/ChainInput.h"
#include "match/MatchBoard.h"
#include "match/MatchLayers.h"
#include "match/TurnRules.h"

namespace engine {
class Node;
class EventListenerAcceleration;
}  // namespace engine
class CellObject;
class Level;
class LevelTarget;

class GameLevel {
 public:
  static constexpr int FIELD_W = MatchBoard::W;
  static constexpr int FIELD_H = MatchBoard::H;
  static constexpr int FIELD_OFFSET_X = MatchBoard::OFFSET_X;
  static constexpr int FIELD_OFFSET_Y = MatchBoard::OFFSET_Y;
  static constexpr float JELLY_KILL_DELAY = 0.075f;
  static constexpr float BASE_KILL_DELAY = 0.15f;
  static constexpr float DEPTH_FACTOR = 0.75f;
  static constexpr int MIN_MATCH_SIZE = MatchBoard::MIN_CHAIN;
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
  GameLevel(const GameLevel&) = delete;
  GameLevel& operator=(const GameLevel&) = delete;

  void init();
  // Whether the match shows itself. Turned off before init(), the match plays
  // by the same rules without any picture, node, text, sound or animation
  // (what the level bot plays); it cannot be turned on again after init().
  void setLooksShown(bool on);
  bool areLooksShown() const { return _looks; }
  // The layer the match's root goes on when a level starts (the game
  // manager's match layer); without one the root stays off screen.
  void setMatchLayer(engine::Node* layer) { _layers.setMatchLayer(layer); }
  engine::Node* getMatchLayer() const { return _layers.getMatchLayer(); }
  void start(Level* level, int levelIndex);
  void reset();
  void finish();
  void restart();
  void startNextLevel();
  void pause() { _turn.pause(); }
  void resume() { _turn.resume(); }
  bool addMoves(int n) { return _turn.addMoves(n); }
  bool addTime(int n) { return _turn.addTime(n); }
  int getStarAmount() const { return _turn.getStarAmount(); }

  // Board.
  engine::Vec2 gridToStage(float x, float y) const { return _board.gridToStage(x, y); }
  CellObject* getCell(int x, int y) const { return _board.getCell(x, y); }
  int getCellSize() const { return _board.getCellSize(); }
  engine::Node* getLayer(MatchLayer layer) const { return _layers.get(layer); }
  engine::Node* getRootNode() const { return _layers.getRoot(); }
  int _parseCellType(const std::string& layout, int x, int y) const { return MatchBoard::cellCode(layout, x, y); }
  int _parseJellyType(const std::string& layout, int x, int y) const { return MatchBoard::jellyCode(layout, x, y); }
  void _generateCells();
  void _generateTiles();
  void _generateJellys();
  void _generate();
  int _addJellys();
  int _pushJellys() { return _board.pushJellys(); }

  // Touches and the chain.
  bool isTouchAllowed() const;
  CellObject* _getCellByTouchPos(engine::Vec2 point) const { return _board.cellAt(point); }
  void _onTouchDown(engine::Vec2 point) { _input.onTouchDown(point); }
  void _onTouchMove(engine::Vec2 point) { _input.onTouchMove(point); }
  void _onTouchUp(engine::Vec2 point) { _input.onTouchUp(point); }
  // The all-at-once listener forwards here: (id, location) of each touch.
  void touchesBegan(const ChainInput::Touches& touches) { _input.touchesBegan(touches); }
  void touchesMoved(const ChainInput::Touches& touches) { _input.touchesMoved(touches); }
  void touchesEnded(const ChainInput::Touches& touches) { _input.touchesEnded(touches); }
  CellChain& getChain() { return _input.getChain(); }
  void resetJellyComboSelectBonusType() { _board.resetPreviewBonuses(); }

  // Clearing and scoring.
  void clearChain(std::vector<CellObject*>& chain);
  std::vector<CellObject*> _getBonusGroup(CellObject* cell, BonusType type) const;
  static int getGridDistance(const CellObject* a, const CellObject* b) { return ChainClearing::gridDistance(a, b); }
  static float _getDistanceDelay(const CellObject* a, const CellObject* b, int depth) {
    return ChainClearing::distanceDelay(a, b, depth);
  }
  static int getComboScore(int n) { return ChainClearing::comboScore(n); }
  static int getBonusScore() { return ChainClearing::bonusScore(); }
  void trySpawnBonus(const std::vector<CellObject*>& chain) { _clearing.trySpawnBonus(chain); }
  void spawnBonus(BonusType type, engine::Vec2 from) { _clearing.spawnBonus(type, from); }
  void updateScoreRate(int points);
  bool _isValidForMatch(const CellObject* cell) const { return _board.isValidForMatch(cell); }
  bool killCell(CellObject* cell) { return _clearing.killCell(cell); }
  bool collectSameCells(CellObject* cell) { return _clearing.collectSameCells(cell); }
  bool swapCells(CellObject* a, CellObject* b) { return _board.swapCells(a, b); }
  bool changeJellyTypeAtCell(CellObject* cell, float delay, JellyType type) {
    return _board.changeJellyTypeAtCell(cell, delay, type);
  }
  void addScore(int points) { _clearing.addScore(points); }

  // Turn loop.
  void _update(float dt) { _turn.update(dt); }
  // One whole frame as the scheduler runs it: the turn loop, then the effects.
  void frame(float dt);
  std::vector<CellObject*> _getMatchZone(int x, int y, int limit) const { return _board.matchZone(x, y, limit); }
  bool _checkIfComboExists() { return _turn.checkIfComboExists(); }
  bool shuffle() { return _turn.shuffle(); }
  void startAwardMode() { _turn.startAwardMode(); }
  void onWin() { _turn.onWin(); }
  void onLose() { _turn.onLose(); }
  void showLevelTargetDesc() { _turn.showLevelTargetDesc(); }
  void _onAcceleration(float ax, float ay) { _layers.tilt(ax, ay); }

  // State.
  bool isInitialised() const { return _initialised; }
  bool isGenerated() const { return _generated; }
  bool isPaused() const { return _turn.isPaused(); }
  void setPaused(bool p) { _turn.setPaused(p); }  // prop picking holds the match directly
  bool isOver() const { return _turn.isOver(); }
  bool isBusy() const { return _turn.isBusy(); }
  bool isDrawing() const { return _input.isDrawing(); }
  bool isTracking() const { return _input.isTracking(); }
  int getTrackedId() const { return _input.getTrackedId(); }
  int getLevelIndex() const { return _levelIndex; }
  Level* getLevel() const { return _level; }
  LevelTarget* getTarget() const { return _target; }
  int getScore() const { return _clearing.getScore(); }
  int getMovesMade() const { return _turn.getMovesMade(); }
  bool isTimeMode() const { return _turn.isTimeMode(); }
  int getLimit() const { return _turn.getLimit(); }
  float getRemaining() const { return _turn.getRemaining(); }
  void setRemaining(float r) { _turn.setRemaining(r); }
  float getDescTimer() const { return _turn.getDescTimer(); }
  float getVictoryTimer() const { return _turn.getVictoryTimer(); }
  float getLoseTimer() const { return _turn.getLoseTimer(); }
  float getScoreRate() const { return _clearing.getScoreRate(); }
  bool isAwardClearPending() const { return _award.isClearPending(); }
  int getShuffleCount() const { return _turn.getShuffleCount(); }
  bool hasWon() const { return _turn.hasWon(); }
  bool hasLost() const { return _turn.hasLost(); }
  engine::Vec2 getTiltFilter() const { return _layers.getTiltFilter(); }
  // Anything still to happen: moving, clearing, changing, effects in flight.
  bool isSettled() const;
  // Seconds of match time until the rules next change anything: a countdown
  // of a cell, the turn, the award mode or a flight ending, a jelly's move
  // ending, or (`frameTime`) the next frame while jellies are still being
  // added and dropped. Frames in between only count down, so a match stepped
  // from one such time to the next plays by the same rules as one stepped
  // frame by frame. Where what happens then starts something that the rest
  // of that frame already advances (a score text or goal icon set off by a
  // clear, an award bonus setting off, the award mode beginning, a countdown
  // of a still board), the answer stops one frame short, so that the step
  // onto it is one frame long, as it is when stepping frames. Infinity when
  // nothing is pending.
  float timeToNextEvent(float frameTime) const;
  bool isFilling() const { return _turn.isFilling(); }

  void emitCrackBurst(engine::Vec2 position) { _layers.emitCrackBurst(position); }

  // The parts, for one another.
  MatchBoard& getBoard() { return _board; }
  AwardMode& getAwardMode() { return _award; }
  engine::Vec2 getVisibleOrigin() const { return _visibleOrigin; }
  engine::Size getVisibleSize() const { return _visibleSize; }

 private:
  void _registerAccelerometer();
  void _unregisterAccelerometer();

  bool _initialised = false;
  bool _looks = true;
  bool _generated = false;
  bool _accelRegistered = false;
  engine::Vec2 _visibleOrigin{0, 0};
  engine::Size _visibleSize{0, 0};

  int _levelIndex = -1;
  Level* _level = nullptr;
  LevelTarget* _target = nullptr;
  std::string _layout;

  MatchLayers _layers;
  MatchBoard _board;
  ChainInput _input;
  ChainClearing _clearing;
  AwardMode _award;
  TurnRules _turn;
  engine::RefPtr<engine::EventListenerAcceleration> _accelListener;
};
