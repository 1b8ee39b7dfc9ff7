// States the level's goal before play starts; the match waits until it closes.
#pragma once
#include "ui/PopupDialog.h"

class LevelTargetDescDialog : public PopupDialog {
 public:
  LevelTargetDescDialog();
  void onShow(const engine::Vec2& position) override;
  engine::Label* getDescriptionLabel() const { return _descLabel.get(); }

 protected:
  static constexpr float DESC_FONT_SIZE = 50.0f;
  static constexpr float DESC_WIDTH = 430.0f;
  static constexpr float DESC_HEIGHT = 120.0f;
  static constexpr float ICON_SIZE = 100.0f;
  static constexpr float ICON_GAP = 12.0f;

  engine::RefPtr<engine::Label> _descLabel;
  engine::RefPtr<engine::Sprite> _icon;
};
