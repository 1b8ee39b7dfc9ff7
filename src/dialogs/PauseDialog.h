// The in-match pause window: the settings plus "Quit" and "Restart". The match
// is paused while it is up and resumed when it closes.
#pragma once
#include "dialogs/SettingsDialog.h"

class PauseDialog : public SettingsDialog {
 public:
  PauseDialog();
  ~PauseDialog() override;

  void onShow(const engine::Vec2& position) override;
  ShrinkButton* getQuitButton() const { return _quitButton.get(); }
  ShrinkButton* getRestartButton() const { return _restartButton.get(); }

 protected:
  void _leave(bool restart);

  std::unique_ptr<ShrinkButton> _quitButton;
  std::unique_ptr<ShrinkButton> _restartButton;
  engine::RefPtr<engine::Sprite> _strip;
};
