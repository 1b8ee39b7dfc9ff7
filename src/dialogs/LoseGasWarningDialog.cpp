/*
 * Fills in the title and text of a warning window; PauseDialog sets its button callbacks at each
 * use.
 */
#include "dialogs/LoseGasWarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

LoseGasWarningDialog::LoseGasWarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Warning"));
  setWarningContent(texts->getLocalizedString("You will lose 1 gas point!"));
}
