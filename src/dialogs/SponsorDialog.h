// Opened by the settings dialog's sponsor button: an offer to sponsor the team.
#pragma once
#include "dialogs/DonationDialog.h"

class SponsorDialog : public DonationDialog {
 public:
  SponsorDialog();
};
