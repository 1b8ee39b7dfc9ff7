#pragma once
#include "ui/WarningDialog.h"

// A plain notice without buttons.
class WelcomeDialog : public WarningDialog {
 public:
  WelcomeDialog();
};
