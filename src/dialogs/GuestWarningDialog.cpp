#include "dialogs/GuestWarningDialog.h"

#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "player/Localization.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

GuestWarningDialog::GuestWarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;
  auto* texts = Singleton<Localization>::getInstance();
  setTitle(texts->getLocalizedString("Warning"));

  // A longer text than the other notices: a smaller, lighter font placed a little higher.
  Size panel = _background->getContentSize();
  _contentLabel->removeFromParent();
  _contentLabel = Label::create("", "Helvetica", 45, Size(panel.width * 0.9f, panel.height * 0.8f),
                                TextHAlignment::CENTER, TextVAlignment::CENTER);
  _contentLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _contentLabel->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  _contentLabel->setPosition(LayoutUtil::makePos(0.5f, 0.55f, panel));
  _background->addChild(_contentLabel.get());
  setWarningContent(texts->getLocalizedString("Guest Warning Content"));

  _yesButton->setPosition(LayoutUtil::makePos(0.25f, 0.22f, panel));
  _noButton->setPosition(LayoutUtil::makePos(0.75f, 0.22f, panel));
}
