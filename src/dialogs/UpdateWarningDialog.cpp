/*
 * Sets up the warning dialog as an update notice that drops from the top, and marks it busy once
 * the base class has finished its own onShow().
 */
#include "dialogs/UpdateWarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

UpdateWarningDialog::UpdateWarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = false;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Update"));
  setWarningContent(texts->getLocalizedString("update warning"));
}

void UpdateWarningDialog::onShow(const engine::Vec2& position) {
  WarningDialog::onShow(position);
  // Only its own buttons may close it.
  _busy = true;
}
