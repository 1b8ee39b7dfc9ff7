#include "dialogs/LastLevelDialog.h"

namespace {
const DonationDialog::Texts TEXTS = {
    "Owesome", "donate_desc", "Donate", "donate_callback", "last_level_dialog_show", "last_level_donate_btn_click"};
}  // namespace

// A taller panel than the sponsor offer's: its text is longer.
LastLevelDialog::LastLevelDialog() : DonationDialog(TEXTS, 1.25f) {}
