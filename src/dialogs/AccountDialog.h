// The player's account: the picture and the name of the current login, logout,
// and the reset of every level's stars (after a warning).
#pragma once
#include <memory>

#include "ui/PopupDialog.h"

class ShrinkButton;

class AccountDialog : public PopupDialog {
 public:
  static constexpr float AVATAR_SIZE = 230.0f;  // points, both ways

  AccountDialog();
  ~AccountDialog() override;
  void onShow(const engine::Vec2& position) override;

  engine::Sprite* getAvatar() const { return _avatar.get(); }
  engine::Label* getNameLabel() const { return _nameLabel.get(); }
  ShrinkButton* getLogoutButton() const { return _logoutButton.get(); }
  ShrinkButton* getResetButton() const { return _resetButton.get(); }

 private:
  void _onLogout();
  void _onReset();

  engine::RefPtr<engine::Sprite> _avatar;
  engine::RefPtr<engine::Label> _nameLabel;
  std::unique_ptr<ShrinkButton> _logoutButton;
  std::unique_ptr<ShrinkButton> _resetButton;
  float _nameWidth = 0;
};
