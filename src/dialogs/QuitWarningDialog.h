#pragma once
#include "ui/WarningDialog.h"

// Asks before closing the app.
class QuitWarningDialog : public WarningDialog {
 public:
  QuitWarningDialog();
  void onShow(const engine::Vec2& position) override;
};
