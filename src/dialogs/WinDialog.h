// Shown when a level is won: the stars fly in one by one over the rolling
// score; home, replay and next leave the finished match.
#pragma once
#include <memory>

#include "ui/PopupDialog.h"

class ShrinkButton;
class ScoreBoard;

class WinDialog : public PopupDialog {
 public:
  static constexpr float FIRST_STAR_DELAY = 1.5f;
  static constexpr float STAR_INTERVAL = 0.6f;

  WinDialog();
  ~WinDialog() override;
  void onShow(const engine::Vec2& position) override;

  int getStarCount() const { return _stars; }
  engine::Sprite* getStar(int i) const { return _starSprites[i].get(); }
  engine::Sprite* getStarBase(int i) const { return _bases[i].get(); }
  engine::Node* getHolder(int i) const { return _holders[i].get(); }
  ShrinkButton* getHomeButton() const { return _homeButton.get(); }
  ShrinkButton* getReplayButton() const { return _replayButton.get(); }
  ShrinkButton* getNextButton() const { return _nextButton.get(); }

 protected:
  void _onPoppedIn();

  std::unique_ptr<ShrinkButton> _homeButton;
  std::unique_ptr<ShrinkButton> _replayButton;
  std::unique_ptr<ShrinkButton> _nextButton;
  engine::RefPtr<engine::Node> _holders[3];  // left, middle, right
  engine::RefPtr<engine::Sprite> _bases[3];
  engine::RefPtr<engine::Sprite> _starSprites[3];
  engine::RefPtr<engine::Sprite> _shines[3];
  engine::RefPtr<ScoreBoard> _scoreBoard;
  int _stars = 0;
};
