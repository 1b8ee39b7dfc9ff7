#pragma once
#include "ui/WarningDialog.h"

// Asks before erasing every level's stars.
class ResetWarningDialog : public WarningDialog {
 public:
  ResetWarningDialog();
};
