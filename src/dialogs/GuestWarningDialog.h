#pragma once
#include "ui/WarningDialog.h"

// Tells a player about to play as a guest that the record stays on this device.
class GuestWarningDialog : public WarningDialog {
 public:
  GuestWarningDialog();
};
