#pragma once
// A text that counts a number up from 0 to a final value over a set time
// (the win dialog's final score).
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class ScoreBoard : public engine::Node {
 public:
  static engine::RefPtr<ScoreBoard> createWithSystemFont(const std::string& font, float size,
                                                         const engine::Size& dimensions, engine::TextHAlignment h,
                                                         engine::TextVAlignment v);
  ScoreBoard() = default;
  ~ScoreBoard() override;

  void setScore(int score) { _score = score; }
  void setDuration(float seconds) { _duration = seconds; }
  void play();
  void stop();
  // One frame of counting (the per-frame timer calls it).
  void step(float dt);

  int getShownNumber() const { return _shownNumber; }
  bool isPlaying() const { return _playing; }
  engine::Label* getLabel() const { return _label.get(); }
  std::string getString() const;

  int _score = 0;
  float _duration = 0.0f;
  bool _playing = false;
  int _shownNumber = 0;
  float _elapsed = 0.0f;
  std::string _prefix;
  std::string _suffix;

 private:
  engine::RefPtr<engine::Label> _label;
};
