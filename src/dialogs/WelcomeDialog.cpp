#include "dialogs/WelcomeDialog.h"

#include "core/Singleton.h"
#include "player/Localization.h"
#include "ui/ShrinkButton.h"

WelcomeDialog::WelcomeDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = false;
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Welcome"));
  setWarningContent("notification");
  _yesButton->detachFromParent();
  _noButton->detachFromParent();
}
