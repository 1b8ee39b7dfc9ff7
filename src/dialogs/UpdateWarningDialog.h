#pragma once
#include "ui/WarningDialog.h"

// Offers the upgrade to a newer version of the app.
class UpdateWarningDialog : public WarningDialog {
 public:
  UpdateWarningDialog();
  void onShow(const engine::Vec2& position) override;
};
