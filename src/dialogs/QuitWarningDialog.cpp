/*
 * Fills a warning dialog with the quit texts and marks it busy on each show.
 */
#include "dialogs/QuitWarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

QuitWarningDialog::QuitWarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = false;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Quit"));
  setWarningContent(texts->getLocalizedString("quit warning"));
}

void QuitWarningDialog::onShow(const engine::Vec2& position) {
  // The base runs first, so that busy is set last.
  WarningDialog::onShow(position);
  // Only its own buttons may close it.
  _busy = true;
}
