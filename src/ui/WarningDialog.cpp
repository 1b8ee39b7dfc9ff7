/*
 * Lays out the panel in the constructor and brings either button's release to _answer, which
 * closes the dialog and then runs the stored callback. Text and buttons are placed by
 * _placeContent in the panel's own unscaled coordinates. The title plate must be sized and placed
 * before that, because the text's upper edge is measured from it.
 */
#include "ui/WarningDialog.h"

#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
const char* const OK_CALLBACK = "btn_ok_callback";
const char* const NO_CALLBACK = "btn_no_callback";
}  // namespace

WarningDialog::WarningDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;

  _background->setSpriteFrame("dialog_bg_middle.png");
  _panelScale =
      LayoutUtil::limitWidth(_background.get(), 0.7f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  Size panel = _background->getContentSize();
  _titlePlate->setPosition(0, 0.45f * _panelScale * panel.height);
  float plateWidth = _titlePlate->getContentSize().width;
  // Makes the plate 70% of the panel's drawn width: a 1000 wide panel at scale 0.5 and a 500 wide
  // plate give a scale of 0.7.
  if (plateWidth > 0) _titlePlate->setScale(0.7f * _panelScale * panel.width / plateWidth);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Warning"));

  _yesButton.reset(new ShrinkButton("btn_yes.png", _background.get()));
  _yesButton->addUpCallback(OK_CALLBACK, [this](bool inside) {
    if (inside) _answer(true);
  });
  _noButton.reset(new ShrinkButton("btn_no.png", _background.get()));
  _noButton->addUpCallback(NO_CALLBACK, [this](bool inside) {
    if (inside) _answer(false);
  });
  _placeContent("Verdana-Bold", 50, 0.3f);
}

void WarningDialog::_placeContent(const char* font, float size, float buttonsY) {
  Size panel = _background->getContentSize();
  _contentSize = size;
  _yesButton->setPosition(LayoutUtil::makePos(0.25f, buttonsY, panel));
  _noButton->setPosition(LayoutUtil::makePos(0.75f, buttonsY, panel));

  // The text fills the band between the buttons and the title plate, so that
  // a long text (or a wordier language) never runs under the buttons.
  float bottom = 0.1f * panel.height;
  if (_yesButton->getParent()) {
    bottom = buttonsY * panel.height + 0.5f * _yesButton->getSprite()->getContentSize().height + TEXT_GAP;
  }
  // The plate's position counts from the panel's centre in scaled units; dividing by the scale and
  // adding half the height turns it into panel coordinates. For a panel 400 high at scale 0.5 and
  // a plate 80 high at scale 0.5, y is 90, the plate's centre 380, its bottom 340 and the text's
  // top 328.
  const float plateBottom = _titlePlate->getPositionY() / _panelScale + 0.5f * panel.height -
                            0.5f * _titlePlate->getContentSize().height * _titlePlate->getScaleY() / _panelScale;
  const float top = std::min(0.9f * panel.height, plateBottom - TEXT_GAP);
  const float height = std::max(top - bottom, 0.2f * panel.height);

  const std::string text = _contentLabel ? _contentLabel->getString() : std::string();
  if (_contentLabel) _contentLabel->removeFromParent();
  _contentLabel = Label::create(text, font, size, Size(panel.width * TEXT_WIDTH, height), TextHAlignment::CENTER,
                                TextVAlignment::CENTER);
  _contentLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _contentLabel->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  _contentLabel->setPosition(panel.width * 0.5f, bottom + 0.5f * height);
  _background->addChild(_contentLabel.get());
  DialogText::fitArea(_contentLabel.get(), _contentSize);
}

void WarningDialog::_removeButtons() {
  // The buttons leave the scene but are not destroyed, so their getters still return them.
  _yesButton->detachFromParent();
  _noButton->detachFromParent();
  _placeContent(_contentLabel->getSystemFontName().c_str(), _contentSize, 0.3f);
}

WarningDialog::~WarningDialog() {
  if (_yesButton) _yesButton->removeUpCallback(OK_CALLBACK);
  if (_noButton) _noButton->removeUpCallback(NO_CALLBACK);
}

void WarningDialog::_answer(bool yes) {
  _busy = false;
  // Closing comes first, so that a dialog opened by the callback is not the one closed here.
  Singleton<DialogManager>::getInstance()->closeCurrent();
  auto& callback = yes ? _confirmCallback : _declineCallback;
  if (callback) {
    auto run = callback;  // the callback may replace itself by showing us again
    run();
  }
}

void WarningDialog::setWarningContent(const std::string& text) {
  _contentLabel->setString(text);
  // Fits from the size asked for, not the label's current one, so a short text after a long one is
  // not held to the smaller size.
  DialogText::fitArea(_contentLabel.get(), _contentSize);
}
void WarningDialog::onShow(const Vec2& position) { PopupDialog::onShow(position); }
void WarningDialog::onHide() { PopupDialog::onHide(); }
