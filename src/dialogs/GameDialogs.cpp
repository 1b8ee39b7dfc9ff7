/*
 * Creates the concrete dialogs and hands each to the manager under its id constant. All the
 * constructors run during this one call, and those that set localized titles and sprite frames do
 * it there, so the texts and frames must be loaded beforehand. No pointer is kept here: later
 * access goes through the manager by id.
 */
#include "dialogs/GameDialogs.h"

#include "dialogs/AccountDialog.h"
#include "dialogs/AdsDialog.h"
#include "dialogs/BagDialog.h"
#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LastLevelDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/LoseGasWarningDialog.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/PropCarDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "dialogs/RecoverGasDialog.h"
#include "dialogs/ResetWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/ShopDialog.h"
#include "dialogs/SponsorDialog.h"
#include "dialogs/TaskDialog.h"
#include "dialogs/UpdateWarningDialog.h"
#include "dialogs/WelcomeDialog.h"
#include "dialogs/WinDialog.h"
#include "ui/DialogManager.h"

namespace GameDialogs {
// A new dialog needs a line here besides its id, since show() answers null for an id without a
// dialog.
void registerAll(DialogManager& m) {
  m.registerDialog(DialogManager::RECOVER_GAS_DIALOG, new RecoverGasDialog());
  m.registerDialog(DialogManager::TASK_DIALOG, new TaskDialog());
  m.registerDialog(DialogManager::BAG_DIALOG, new BagDialog());
  m.registerDialog(DialogManager::PROP_PURCHASE_DIALOG, new PropPurchaseDialog());
  m.registerDialog(DialogManager::PROP_CAR_DIALOG, new PropCarDialog());
  m.registerDialog(DialogManager::SHOP_DIALOG, new ShopDialog());
  m.registerDialog(DialogManager::SETTINGS_DIALOG, new SettingsDialog());
  m.registerDialog(DialogManager::PAUSE_DIALOG, new PauseDialog());
  m.registerDialog(DialogManager::LEVEL_TARGET_DESC_DIALOG, new LevelTargetDescDialog());
  m.registerDialog(DialogManager::WIN_DIALOG, new WinDialog());
  m.registerDialog(DialogManager::LOSE_DIALOG, new LoseDialog());
  // PauseDialog shows this id and casts the result to WarningDialog. Registering another kind of
  // dialog here would make its "Quit" and "Restart" do nothing while a match is undecided.
  m.registerDialog(DialogManager::LOSE_GAS_WARNING_DIALOG, new LoseGasWarningDialog());
  m.registerDialog(DialogManager::ACCOUNT_DIALOG, new AccountDialog());
  m.registerDialog(DialogManager::GUEST_WARNING_DIALOG, new GuestWarningDialog());
  m.registerDialog(DialogManager::ADS_DIALOG, new AdsDialog());
  // This and the sponsor dialog share DonationDialog's layout and purchase, yet each is an object
  // with its own _busy flag.
  m.registerDialog(DialogManager::LAST_LEVEL_DIALOG, new LastLevelDialog());
  m.registerDialog(DialogManager::RESET_WARNING_DIALOG, new ResetWarningDialog());
  m.registerDialog(DialogManager::UPDATE_WARNING_DIALOG, new UpdateWarningDialog());
  m.registerDialog(DialogManager::WELCOME_DIALOG, new WelcomeDialog());
  m.registerDialog(DialogManager::SPONSOR_DIALOG, new SponsorDialog());
  m.registerDialog(DialogManager::QUIT_WARNING_DIALOG, new QuitWarningDialog());
}
}  // namespace GameDialogs
