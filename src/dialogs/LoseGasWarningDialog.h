#pragma once
#include "ui/WarningDialog.h"

// Warns that leaving or restarting a match costs a gas point.
class LoseGasWarningDialog : public WarningDialog {
 public:
  LoseGasWarningDialog();
};
