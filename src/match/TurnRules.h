#pragma once
// The rules of a turn and the end of a level. Each frame the board is busy
// while anything on it moves, clears or changes; empty cells are refilled; a
// board with no possible chain is reshuffled. A release spends a move (a timed
// level spends seconds instead). The level's target is stated once the board
// first settles; a completed target starts the award mode and then the win,
// and the limit running out first the loss, each with what it records, plays
// and shows. Also the pause and the moves or seconds a prop adds.
class GameLevel;
class Level;

class TurnRules {
 public:
  static constexpr float DESC_DELAY = 0.3f;  // settled board to the target statement
  static constexpr float LOSE_DELAY = 1.3f;  // limit out on a settled board to the loss

  explicit TurnRules(GameLevel& match);

  void begin(const Level& level);
  void reset();

  // One frame of the rules (the match's _update).
  void update(float dt);
  // The last frame added or moved jellies: the next may move more.
  bool isFilling() const { return _filling; }
  // Seconds until one of the turn's countdowns ends: the goal statement, the
  // win and the loss (which count only on a still board, so none of them is
  // due while the board is busy) and a timed level's clock. `stillPending`
  // tells whether one of the three waits for the board to be still.
  float timeToNextEvent(bool& stillPending) const;
  // A released chain: one move spent, the board busy.
  void spendMove();
  // False when a chain is possible; otherwise the board is reshuffled.
  bool checkIfComboExists();
  bool shuffle();
  void startAwardMode();
  void onWin();
  void onLose();
  void showLevelTargetDesc();

  void pause();
  void resume();
  bool addMoves(int n);
  bool addTime(int n);
  int getStarAmount() const;

  bool isPaused() const { return _paused; }
  void setPaused(bool p) { _paused = p; }
  bool isOver() const { return _over; }
  bool isBusy() const { return _busy; }
  bool isTimeMode() const { return _isTimeMode; }
  int getLimit() const { return _limit; }
  int getMovesMade() const { return _movesMade; }
  float getRemaining() const { return _remaining; }
  void setRemaining(float r) { _remaining = r; }
  float getDescTimer() const { return _descTimer; }
  float getVictoryTimer() const { return _victoryTimer; }
  // The award sweep has run: the win follows once the board is still.
  void setVictoryTimer(float seconds) { _victoryTimer = seconds; }
  float getLoseTimer() const { return _loseTimer; }
  int getShuffleCount() const { return _shuffleCount; }
  bool hasWon() const { return _won; }
  bool hasLost() const { return _lost; }

 private:
  GameLevel& _match;
  bool _paused = false;
  bool _over = true;
  bool _busy = false;
  bool _filling = false;
  bool _isTimeMode = false;
  int _limit = 0;
  int _movesMade = 0;
  float _remaining = 0.0f;
  float _descTimer = DESC_DELAY;
  float _victoryTimer = 0.0f;
  float _loseTimer = LOSE_DELAY;
  int _shuffleCount = 0;
  bool _won = false;
  bool _lost = false;
};
