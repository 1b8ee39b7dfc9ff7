/*
 * Builds a popup from the strings of a Texts and runs the donation purchase from its one button.
 * The constructor sets the panel size first, then places the title plate and the button, and sizes
 * the description last, to the band they leave free. A release on the button reaches _onDonate,
 * which holds _busy until the payment answers.
 */
#include "dialogs/DonationDialog.h"

#include <algorithm>

#include "commerce/Payment.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "services/Analytics.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"

using namespace engine;

namespace {
const float DESC_FONT_SIZE = 50.0f;
const float BUTTON_FONT_SIZE = 50.0f;
const float TEXT_GAP = 12.0f;

std::string localized(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
}  // namespace

// _texts copies only the pointers, so the strings must outlive the dialog: the destructor still
// reads callbackName.
DonationDialog::DonationDialog(const Texts& texts, float panelScaleY) : _texts(texts) {
  _background->setSpriteFrame("dialog_bg_middle.png");
  _background->setScaleY(panelScaleY);
  // The content size leaves out the node's scale. The button and the description are children of
  // the dialog, not of the stretched background, so they need the scaled height.
  const Size own = _background->getContentSize();
  const Size panel(own.width, own.height * panelScaleY);  // as drawn
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.45f, panel));
  _titlePlate->setScale(0.9f);
  setTitle(localized(texts.title));

  _button.reset(new ShrinkButton("btn_confirm.png", this));
  _button->setPosition(LayoutUtil::makePos(0.0f, -0.3f, panel));
  const Size button = _button->getSprite()->getContentSize();
  RefPtr<Label> caption = Label::create(localized(texts.button), "Helvetica", BUTTON_FONT_SIZE, Size(0, 0),
                                        TextHAlignment::CENTER, TextVAlignment::CENTER);
  caption->setAnchorPoint(Vec2(0.5f, 0.5f));
  DialogText::fitWidth(caption.get(), BUTTON_FONT_SIZE, button.width * 0.85f);
  caption->setPosition(button.width * 0.5f, button.height * 0.5f);
  _button->addChild(caption.get());
  _button->addUpCallback(texts.callbackName, [this](bool inside) {
    if (inside) _onDonate();
  });

  // The description takes at most 0.9 x 0.8 of the panel around (0, 0.05),
  // and stays clear of the title plate above and the button below.
  const Vec2 centre = LayoutUtil::makePos(0.0f, 0.05f, panel);
  const float plateBottom =
      _titlePlate->getPositionY() - 0.5f * _titlePlate->getContentSize().height * _titlePlate->getScaleY();
  const float buttonTop = _button->getSprite()->getPositionY() + 0.5f * button.height;
  // The label is centred on `centre`, so the nearer neighbour limits both halves. With the plate's
  // bottom at 200, the centre at 25 and the button's top at -90, that is min(175, 115) - 12 = 103,
  // a height of 206. The floor of 0.2 of the panel keeps the height positive when the band is too
  // thin.
  const float halfBand = std::min(plateBottom - centre.y, centre.y - buttonTop) - TEXT_GAP;
  const float height = std::min(panel.height * 0.8f, std::max(2.0f * halfBand, panel.height * 0.2f));
  _descLabel = Label::create(localized(texts.description), "Verdana-Bold", DESC_FONT_SIZE,
                             Size(panel.width * 0.9f, height), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _descLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _descLabel->setTextColor(PANEL_TEXT_COLOUR);
  _descLabel->setPosition(centre);
  addChild(_descLabel.get());
  DialogText::fitArea(_descLabel.get(), DESC_FONT_SIZE);
}

DonationDialog::~DonationDialog() {
  if (_button) _button->removeUpCallback(_texts.callbackName);
}

void DonationDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  Singleton<Analytics>::getInstance()->onEvent(_texts.showEvent);
}

void DonationDialog::_onDonate() {
  if (_busy) return;
  // Recorded before the check below, so a click counts even when no purchase starts.
  Singleton<Analytics>::getInstance()->onEvent(_texts.buttonEvent);
  auto* payment = Singleton<Payment>::getInstance();
  // Another purchase holds the payment: this one would be dropped unanswered.
  if (payment->isPurchasing()) return;
  _busy = true;  // until the outcome: a tap outside must not lose it
  // The callback's copy of this reference keeps the dialog alive until the payment has answered.
  engine::RefPtr<DonationDialog> self(this);
  payment->purchase(Payment::ITEM_DONATE, [self](bool success, Payment::Item) {
    self->_busy = false;
    if (success) Singleton<ToastUtil>::getInstance()->makeToast(localized("Many Thanks!"), THANKS_SECONDS);
  });
}
