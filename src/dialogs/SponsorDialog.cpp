/*
 * Feeds the donation dialog a fixed set of sponsor strings and adds no behaviour of its own.
 */
#include "dialogs/SponsorDialog.h"

namespace {
const DonationDialog::Texts TEXTS = {"Sponsor",          "sponsor_desc",        "Sponsor",
                                     "sponsor_callback", "sponsor_dialog_show", "sponsor_btn_click"};
}  // namespace

SponsorDialog::SponsorDialog() : DonationDialog(TEXTS, 1.0f) {}
