/*
 * Reduces the warning dialog to a notice with its own title and text, without answer buttons.
 */
#include "dialogs/WelcomeDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

WelcomeDialog::WelcomeDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = false;
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Welcome"));
  _removeButtons();
  setWarningContent("notification");
}
