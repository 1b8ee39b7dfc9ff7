/*
 * Shows one question with one button and turns a press into a purchase of the ad-free item. A
 * press must get past two checks, this dialog's busy flag and the payment's own state, before the
 * purchase starts. The outcome arrives in a callback that clears the flag and, on success, updates
 * the player and closes the dialogs.
 */
#include "dialogs/AdsDialog.h"

#include "commerce/Payment.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

namespace {
const char* const CONFIRM_CALLBACK = "confirm_callback";
const float FONT_SIZE = 50.0f;

std::string localized(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
}  // namespace

AdsDialog::AdsDialog() {
  _background->setSpriteFrame("dialog_bg_middle.png");
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.45f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(localized("Advertise"));

  _questionLabel = Label::create(localized("No more ADs?"), "Verdana-Bold", FONT_SIZE, Size(0, 0),
                                 TextHAlignment::CENTER, TextVAlignment::CENTER);
  _questionLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _questionLabel->setTextColor(PANEL_TEXT_COLOUR);
  DialogText::fitWidth(_questionLabel.get(), FONT_SIZE, panel.width * 0.85f);
  _questionLabel->setPosition(LayoutUtil::makePos(0.0f, 0.1f, panel));
  addChild(_questionLabel.get());

  _confirmButton.reset(new ShrinkButton("btn_confirm.png", this));
  _confirmButton->setPosition(LayoutUtil::makePos(0.0f, -0.2f, panel));
  // The caption is a child of the button, so its place and width are worked out from the button's
  // own size, not the panel's.
  const Size button = _confirmButton->getSprite()->getContentSize();
  RefPtr<Label> caption = Label::create(localized("Block Ads"), "Helvetica", FONT_SIZE, Size(0, 0),
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
  caption->setAnchorPoint(Vec2(0.5f, 0.5f));
  DialogText::fitWidth(caption.get(), FONT_SIZE, button.width * 0.85f);
  caption->setPosition(button.width * 0.5f, button.height * 0.5f);
  _confirmButton->addChild(caption.get());
  _confirmButton->addUpCallback(CONFIRM_CALLBACK, [this](bool inside) {
    if (inside) _onConfirm();
  });
}

// The button's callback holds a bare pointer to this dialog and is removed under the name it was
// added with.
AdsDialog::~AdsDialog() {
  if (_confirmButton) _confirmButton->removeUpCallback(CONFIRM_CALLBACK);
}

void AdsDialog::_onConfirm() {
  if (_busy) return;
  Singleton<Analytics>::getInstance()->onEvent("ad_forbid_btn_click");
  auto* payment = Singleton<Payment>::getInstance();
  // Another purchase holds the payment: this one would be dropped unanswered.
  if (payment->isPurchasing()) return;
  _busy = true;  // until the outcome: a tap outside must not lose it
  // The counted reference keeps the dialog alive until the payment answers. With a bare pointer, a
  // dialog released meanwhile would be written to after its end.
  engine::RefPtr<AdsDialog> self(this);
  // The busy flag is already set here, so even an answer given during this call clears it for
  // good.
  payment->purchase(Payment::ITEM_NO_ADVERTISE, [self](bool success, Payment::Item) {
    self->_busy = false;
    // The dialog stays open with the flag cleared, so the player can try again.
    if (!success) return;  // the payment has said why
    auto* player = Singleton<Player>::getInstance();
    player->setAdPaid(true, true);
    player->setAdAllowed(false);
    // Closing comes last, after both ad settings are stored; the captured reference still holds
    // the dialog while this runs.
    Singleton<DialogManager>::getInstance()->closeAll();
  });
}
