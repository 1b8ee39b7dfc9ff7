/*
 * Counts a label up to a score with a per-frame timer. play starts the timer and step advances the
 * number until the duration has passed, then stops itself. Set score and duration before playing,
 * since step reads both each frame.
 */
#include "match/ScoreBoard.h"

namespace {
constexpr const char* TIMER_KEY = "score_board_schedule_callback";
}

engine::RefPtr<ScoreBoard> ScoreBoard::createWithSystemFont(const std::string& font, float size,
                                                            const engine::Size& dimensions, engine::TextHAlignment h,
                                                            engine::TextVAlignment v) {
  auto board = engine::makeRef<ScoreBoard>();
  board->_label = engine::Label::create("", font, size, dimensions, h, v);
  board->addChild(board->_label);
  return board;
}

ScoreBoard::~ScoreBoard() {
  // The timer's callback holds a bare this, so it must not outlive the board.
  if (_playing) unschedule(TIMER_KEY);
}

std::string ScoreBoard::getString() const { return _label ? _label->getString() : std::string(); }

void ScoreBoard::play() {
  if (!_playing) {
    _playing = true;
    schedule([this](float dt) { step(dt); }, 0.0f, TIMER_KEY);
  }
  // Playing again restarts the count on the timer already running.
  _elapsed = 0.0f;
  _shownNumber = 0;
}

void ScoreBoard::stop() {
  if (_playing) unschedule(TIMER_KEY);
  _playing = false;
}

void ScoreBoard::step(float dt) {
  _elapsed += dt;
  // A duration of 0 ends here, before the division. Otherwise 0.5 s of 2 s with score 500 shows
  // 125.
  if (_elapsed >= _duration) {
    _shownNumber = _score;
    stop();
  } else {
    _shownNumber = static_cast<int>(_elapsed / _duration * static_cast<float>(_score));
  }
  if (_label) _label->setString(_prefix + std::to_string(_shownNumber) + _suffix);
}
