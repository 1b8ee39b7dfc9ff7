// States the level's goal before play starts; the match waits until it closes.
#pragma once
#include "dialogs/PopupDialog.h"

class LevelTargetDescDialog : public PopupDialog {
 public:
  LevelTargetDescDialog();
  void onShow(const engine::Vec2& position) override;
  engine::Label* getDescriptionLabel() const { return _descLabel.get(); }

 protected:
  engine::RefPtr<engine::Label> _descLabel;
  engine::RefPtr<engine::Sprite> _icon;
};
