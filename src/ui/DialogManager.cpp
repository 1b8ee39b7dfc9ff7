#include "ui/DialogManager.h"

#include "app/GameManager.h"
#include "core/Singleton.h"
#include "ui/Dialog.h"
#include "dialogs/GuestWarningDialog.h"
#include "dialogs/LevelTargetDescDialog.h"
#include "dialogs/LoseDialog.h"
#include "dialogs/LoseGasWarningDialog.h"
#include "dialogs/PauseDialog.h"
#include "dialogs/QuitWarningDialog.h"
#include "dialogs/ResetWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/UpdateWarningDialog.h"
#include "dialogs/WelcomeDialog.h"
#include "dialogs/WinDialog.h"
#include "engine/action/Actions.h"
#include "engine/scene/LayerColor.h"

DialogManager::~DialogManager() = default;

void DialogManager::init() {
  // Ids 1-6, 13, 15, 16 and 20 belong to dialogs not built yet; show() of them answers null.
  registerDialog(SETTINGS_DIALOG, new SettingsDialog());
  registerDialog(PAUSE_DIALOG, new PauseDialog());
  registerDialog(LEVEL_TARGET_DESC_DIALOG, new LevelTargetDescDialog());
  registerDialog(WIN_DIALOG, new WinDialog());
  registerDialog(LOSE_DIALOG, new LoseDialog());
  registerDialog(LOSE_GAS_WARNING_DIALOG, new LoseGasWarningDialog());
  registerDialog(GUEST_WARNING_DIALOG, new GuestWarningDialog());
  registerDialog(RESET_WARNING_DIALOG, new ResetWarningDialog());
  registerDialog(UPDATE_WARNING_DIALOG, new UpdateWarningDialog());
  registerDialog(WELCOME_DIALOG, new WelcomeDialog());
  registerDialog(QUIT_WARNING_DIALOG, new QuitWarningDialog());
}

bool DialogManager::registerDialog(DialogID id, Dialog* dialog) {
  engine::RefPtr<Dialog> held(dialog);  // takes the reference; frees a refused dialog
  if (!dialog || id == NONE_DIALOG || _dialogs.count(id)) return false;
  dialog->setCascadeOpacityEnabled(true);
  _dialogs[id] = held;
  return true;
}

Dialog* DialogManager::getDialog(DialogID id) const {
  auto it = _dialogs.find(id);
  return it == _dialogs.end() ? nullptr : it->second.get();
}

Dialog* DialogManager::show(DialogID id, const engine::Vec2& position,
                            std::function<void()> onHide) {
  Dialog* dialog = getDialog(id);
  if (!dialog) {
    // No dialog under this id (NONE_DIALOG is never registered): nothing will
    // ever close, so whatever waits for the hide (a match held meanwhile) goes
    // on at once.
    if (onHide) onHide();
    return nullptr;
  }
  if (dialog->getParent()) return dialog;
  _shown.push_back(dialog);
  dialog->setOnHideCallback(std::move(onHide));
  dialog->onShow(position);
  _fadeBackdrop(BACKDROP_OPACITY);
  return dialog;
}

void DialogManager::closeCurrent() {
  if (_shown.empty()) return;
  Dialog* top = _shown.back();
  _shown.pop_back();
  top->onHide();
  if (_shown.empty()) _fadeBackdrop(0);
}

void DialogManager::closeAll() {
  while (!_shown.empty()) closeCurrent();
}

void DialogManager::forEachDialog(const std::function<void(Dialog*)>& fn) const {
  for (auto& entry : _dialogs) fn(entry.second.get());
}

void DialogManager::_fadeBackdrop(int opacity) {
  engine::LayerColor* backdrop = Singleton<GameManager>::getInstance()->getDialogBackdrop();
  if (!backdrop) return;
  backdrop->stopAllActions();
  backdrop->runAction(
      engine::FadeTo::create(BACKDROP_FADE_DURATION, static_cast<uint8_t>(opacity)));
}
