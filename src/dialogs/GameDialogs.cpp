#include "dialogs/GameDialogs.h"

#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/LoseGasWarningDialog.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/PropCarDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "dialogs/ResetWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/ShopDialog.h"
#include "dialogs/UpdateWarningDialog.h"
#include "dialogs/WelcomeDialog.h"
#include "dialogs/WinDialog.h"
#include "ui/DialogManager.h"

namespace GameDialogs {
void registerAll(DialogManager& m) {
  m.registerDialog(DialogManager::PROP_PURCHASE_DIALOG, new PropPurchaseDialog());
  m.registerDialog(DialogManager::PROP_CAR_DIALOG, new PropCarDialog());
  m.registerDialog(DialogManager::SHOP_DIALOG, new ShopDialog());
  m.registerDialog(DialogManager::SETTINGS_DIALOG, new SettingsDialog());
  m.registerDialog(DialogManager::PAUSE_DIALOG, new PauseDialog());
  m.registerDialog(DialogManager::LEVEL_TARGET_DESC_DIALOG, new LevelTargetDescDialog());
  m.registerDialog(DialogManager::WIN_DIALOG, new WinDialog());
  m.registerDialog(DialogManager::LOSE_DIALOG, new LoseDialog());
  m.registerDialog(DialogManager::LOSE_GAS_WARNING_DIALOG, new LoseGasWarningDialog());
  m.registerDialog(DialogManager::GUEST_WARNING_DIALOG, new GuestWarningDialog());
  m.registerDialog(DialogManager::RESET_WARNING_DIALOG, new ResetWarningDialog());
  m.registerDialog(DialogManager::UPDATE_WARNING_DIALOG, new UpdateWarningDialog());
  m.registerDialog(DialogManager::WELCOME_DIALOG, new WelcomeDialog());
  m.registerDialog(DialogManager::QUIT_WARNING_DIALOG, new QuitWarningDialog());
}
}  // namespace GameDialogs
