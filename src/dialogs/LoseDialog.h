// Shown when a level is lost (the gas point is already spent): a random emoji
// and home / replay.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/PopupDialog.h"

class ShrinkButton;

class LoseDialog : public PopupDialog {
 public:
  static const engine::Color4B TITLE_RIM;
  static constexpr float RIBBON_FADE = 0.3f;  // the ribbon appears as the title rises into it

  LoseDialog();
  ~LoseDialog() override;
  void onShow(const engine::Vec2& position) override;

  // The emoji frames to pick from for the language.
  static const std::vector<std::string>& emojiFrames(bool chinese);
  const std::string& getEmojiFrame() const { return _emojiFrame; }
  ShrinkButton* getHomeButton() const { return _homeButton.get(); }
  ShrinkButton* getReplayButton() const { return _replayButton.get(); }

 protected:
  std::unique_ptr<ShrinkButton> _homeButton;
  std::unique_ptr<ShrinkButton> _replayButton;
  engine::RefPtr<engine::Sprite> _emoji;
  std::string _emojiFrame;
};
