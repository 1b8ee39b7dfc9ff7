// Opened by the map's entry after the last level: more levels are coming, and
// a donation is welcome.
#pragma once
#include "dialogs/DonationDialog.h"

class LastLevelDialog : public DonationDialog {
 public:
  LastLevelDialog();
};
