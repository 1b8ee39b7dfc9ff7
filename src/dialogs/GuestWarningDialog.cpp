#include "dialogs/GuestWarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"

GuestWarningDialog::GuestWarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Warning"));

  // A longer text than the other notices: a smaller, lighter font, and the
  // buttons a little lower to leave it room.
  _placeContent("Helvetica", 45, 0.22f);
  setWarningContent(texts->getLocalizedString("Guest Warning Content"));
}
