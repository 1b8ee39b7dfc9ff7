/*
 * Builds a titled message panel with a yes and a no button and carries out the answer. A release
 * inside a button leads to _answer(), which closes the dialog and then runs the matching callback,
 * if one is set. Subclasses reuse the panel by setting their own title, text and pop style in
 * their constructors.
 */
#include "dialogs/WarningDialog.h"

#include "core/Singleton.h"
#include "dialogs/DialogManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "player/Localization.h"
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
  _panelScale = LayoutUtil::limitWidth(_background.get(), 0.7f, LayoutUtil::LIMIT_SHRINK_ONLY,
                                       LayoutUtil::RELATIVE_TO_VISIBLE);
  Size panel = _background->getContentSize();
  _titlePlate->setPosition(0, 0.45f * _panelScale * panel.height);
  float plateWidth = _titlePlate->getContentSize().width;
  // Skipped for a plate without width, which would divide by zero.
  if (plateWidth > 0) _titlePlate->setScale(0.7f * _panelScale * panel.width / plateWidth);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Warning"));

  _contentLabel = Label::create("", "Verdana-Bold", 50, Size(panel.width * 0.9f, panel.height * 0.8f),
                                TextHAlignment::CENTER, TextVAlignment::CENTER);
  _contentLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _contentLabel->setTextColor(PopupDialog::PANEL_TEXT_COLOUR);
  _contentLabel->setPosition(LayoutUtil::makePos(0.5f, 0.5f, panel));
  _background->addChild(_contentLabel.get());

  _yesButton.reset(new ShrinkButton("btn_yes.png", _background.get()));
  _yesButton->setPosition(LayoutUtil::makePos(0.25f, 0.3f, panel));
  // The callback is also told of releases outside the button, which must not count as an answer.
  _yesButton->addUpCallback(OK_CALLBACK, [this](bool inside) {
    if (inside) _answer(true);
  });
  _noButton.reset(new ShrinkButton("btn_no.png", _background.get()));
  _noButton->setPosition(LayoutUtil::makePos(0.75f, 0.3f, panel));
  _noButton->addUpCallback(NO_CALLBACK, [this](bool inside) {
    if (inside) _answer(false);
  });
}

WarningDialog::~WarningDialog() {
  // The checks allow for buttons that have already been taken away.
  if (_yesButton) _yesButton->removeUpCallback(OK_CALLBACK);
  if (_noButton) _noButton->removeUpCallback(NO_CALLBACK);
}

void WarningDialog::_answer(bool yes) {
  // Cleared first because a subclass may have set it while showing. Closing comes before the
  // callback, so a dialog that the callback opens is not the one closeCurrent() acts on.
  _busy = false;
  Singleton<DialogManager>::getInstance()->closeCurrent();
  auto& callback = yes ? _confirmCallback : _declineCallback;
  if (callback) {
    auto run = callback;  // the callback may replace itself by showing us again
    run();
  }
}

void WarningDialog::setWarningContent(const std::string& text) { _contentLabel->setString(text); }
void WarningDialog::onShow(const Vec2& position) { PopupDialog::onShow(position); }
void WarningDialog::onHide() { PopupDialog::onHide(); }
