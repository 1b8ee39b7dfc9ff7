/*
 * Fills a warning dialog with the texts for resetting levels; showing and answering it is left to
 * WarningDialog.
 */
#include "dialogs/ResetWarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

ResetWarningDialog::ResetWarningDialog() {
  _popStyle = POP_ZOOM;
  _fadeOthers = false;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Warning"));
  setWarningContent(texts->getLocalizedString("reset level warning"));
}
