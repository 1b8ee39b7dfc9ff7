/*
 * Sells a chosen number of one prop, or a single car, for diamonds. setSubject finds the prop and
 * setProp fills in the texts and resets the quantity to 1; the plus and minus buttons then go
 * through setQuantity, which keeps the number and the total on the confirm button in step. confirm
 * reports the press and hands over to _purchase, which checks the diamonds, books the purchase and
 * starts the celebration. _prop must be set for a purchase to happen; onHide clears it.
 */
#include "dialogs/PropPurchaseDialog.h"

#include <algorithm>
#include <climits>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/PriceButton.h"
#include "dialogs/PurchaseCelebration.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"

using namespace engine;

namespace {
constexpr float NAME_SIZE = 60.0f;
constexpr float DESC_SIZE = 40.0f;

std::string localized(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
}  // namespace

PropPurchaseDialog::PropPurchaseDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.5f, panel));
  setTitle(localized("Purchase"));

  _shine = Sprite::createWithSpriteFrameName("hud_star_shine.png");
  _shine->setScale(3.0f);
  _shine->setOpacity(0);
  addChild(_shine.get());

  _icon = Sprite::createWithSpriteFrameName("");
  _icon->setScale(2.0f);
  _icon->setPosition(LayoutUtil::makePos(-0.3f, 0.2f, panel));
  addChild(_icon.get());

  // The title has a box of fixed size, so setProp fits it by area and not by width alone.
  _nameLabel = PriceButton::panelText("", "Verdana-Bold", NAME_SIZE, Size(500, 200), TextHAlignment::LEFT);
  _nameLabel->setVerticalAlignment(TextVAlignment::CENTER);
  _nameLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  _nameLabel->setPosition(LayoutUtil::makePos(-0.15f, 0.3f, panel));
  addChild(_nameLabel.get());
  // Up to 600 points wide, but inside the panel's border.
  _descLabel = PriceButton::panelText("", "Helvetica", DESC_SIZE, Size(std::min(600.0f, 0.57f * panel.width), 400),
                                      TextHAlignment::LEFT);
  _descLabel->setVerticalAlignment(TextVAlignment::CENTER);
  _descLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  // Starting at -0.15, a box at most 0.57 of the panel wide ends at 0.42 or before, while the
  // panel's edge is at 0.5.
  _descLabel->setPosition(LayoutUtil::makePos(-0.15f, 0.15f, panel));
  addChild(_descLabel.get());

  _quantityRow = Sprite::createWithSpriteFrameName("purchase_quantity_bg.png");
  // The buttons and the number are children of the row; cascading lets them fade together with it.
  _quantityRow->setCascadeOpacityEnabled(true);
  _quantityRow->setPosition(LayoutUtil::makePos(0.0f, -0.05f, panel));
  addChild(_quantityRow.get());
  // Positions inside the row count from its lower left corner, so 0.5 is the middle here, whereas
  // on the panel the middle is 0.
  const Size row = _quantityRow->getContentSize();
  _minusButton = std::make_unique<ShrinkButton>("purchase_quantity_minus.png", _quantityRow.get());
  _minusButton->setPosition(LayoutUtil::makePos(0.18f, 0.5f, row));
  _plusButton = std::make_unique<ShrinkButton>("purchase_quantity_plus.png", _quantityRow.get());
  _plusButton->setPosition(LayoutUtil::makePos(0.82f, 0.5f, row));
  _quantityLabel = PriceButton::panelText("1", "Helvetica", 50, Size(0, 0), TextHAlignment::CENTER);
  _quantityLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _quantityLabel->setPosition(LayoutUtil::makePos(0.5f, 0.5f, row));
  _quantityRow->addChild(_quantityLabel.get());

  _confirmButton = std::make_unique<ShrinkButton>("btn_confirm.png", this);
  _confirmButton->setScale(1.5f);
  _confirmButton->setPosition(LayoutUtil::makePos(0.0f, -0.3f, panel));
  _totalLabel = PriceButton::decorate(_confirmButton.get(), 50, 0.7f);

  _flyingIcon = Sprite::createWithSpriteFrameName("");
  _flyingIcon->setOpacity(0);
  addChild(_flyingIcon.get());

  // Neither quantity button looks at _busy: a change during the celebration affects the next
  // purchase, as the running one is already booked.
  _minusButton->addUpCallback("minus_up_callback", [this](bool inside) {
    if (inside && _quantity > 1) setQuantity(_quantity - 1);
  });
  _plusButton->addUpCallback("plus_up_callback", [this](bool inside) {
    // No upper limit but the counter's own: the total is checked against the
    // diamonds when buying.
    if (inside && _quantity < INT_MAX) setQuantity(_quantity + 1);
  });
  _confirmButton->addUpCallback("confirm_callback", [this](bool inside) {
    if (inside) confirm();
  });
}

PropPurchaseDialog::~PropPurchaseDialog() = default;

void PropPurchaseDialog::confirm() {
  if (_busy || !_prop) return;
  Singleton<Analytics>::getInstance()->onEvent("prop_purchase_btn_click_" + _prop->getName());
  _purchase();
}

void PropPurchaseDialog::setSubject(const std::string& propName) {
  auto* props = Singleton<PropsManager>::getInstance();
  const Prop* prop = props->getProp(propName.c_str());
  // Cars are looked up second, so a name found in both catalogues gives the ordinary prop. An
  // unknown name leaves the dialog as it was.
  if (!prop) prop = props->getCarProp(propName.c_str());
  if (prop) setProp(prop);
}

void PropPurchaseDialog::setProp(const Prop* prop) {
  // The same prop keeps the quantity already chosen.
  if (prop == _prop) return;
  _prop = prop;
  if (!prop) return;
  _icon->setSpriteFrame(prop->getIcon());
  _flyingIcon->setSpriteFrame(prop->getIcon());
  _nameLabel->setString(prop->getTitle());
  DialogText::fitArea(_nameLabel.get(), NAME_SIZE);
  _descLabel->setString(prop->getDesc());
  DialogText::fitArea(_descLabel.get(), DESC_SIZE);
  // A car is sold singly: without the row its quantity stays at the 1 set below. _prop is already
  // the new prop by then, which setQuantity needs for the total.
  _quantityRow->setVisible(!prop->isCar());
  setQuantity(1);
}

int64_t PropPurchaseDialog::totalCost(int price, int quantity) {
  if (price <= 0 || quantity <= 0) return 0;
  // Both factors are widened first: 2,000,000,000 * 3 gives 6,000,000,000, which would not fit an
  // int.
  return static_cast<int64_t>(price) * static_cast<int64_t>(quantity);
}

void PropPurchaseDialog::setQuantity(int quantity) {
  // Zero and negative numbers become 1. Without a prop the price is taken as 0, so the total reads
  // "0".
  _quantity = quantity < 1 ? 1 : quantity;
  _quantityLabel->setString(std::to_string(_quantity));
  _totalLabel->setString(std::to_string(totalCost(_prop ? _prop->getPrice() : 0, _quantity)));
}

void PropPurchaseDialog::_purchase() {
  Player* player = Singleton<Player>::getInstance();
  const std::string& name = _prop->getName();
  // With 100 diamonds and a price of 30, three units leave 10, while four give -20 and are refused
  // before anything is changed.
  const int64_t rest = static_cast<int64_t>(player->getGold()) - totalCost(_prop->getPrice(), _quantity);
  if (rest < 0) {
    Singleton<Analytics>::getInstance()->onEvent("prop_purchased_fail_" + name);
    Singleton<ToastUtil>::getInstance()->makeToast(localized("Not enough diamonds"), TOAST_SECONDS);
    return;
  }
  Singleton<Analytics>::getInstance()->onPropPurchase(name, _quantity);
  {
    // The diamonds paid and the props bought are stored together.
    Player::Transaction together;
    // At this point rest is neither negative nor more than the gold held, so it fits an int.
    player->setGold(static_cast<int>(rest), true);
    // The sum may pass INT_MAX, so it is made in 64 bits and capped.
    const int64_t owned = static_cast<int64_t>(player->getPropNum(name)) + _quantity;
    player->setPropNum(name, owned > INT_MAX ? INT_MAX : static_cast<int>(owned), true);
  }

  // The flight starts at the icon's own place and scale of 2, so the picture seems to lift off
  // from it.
  PurchaseCelebration::Flight flight{_icon->getPosition(), 2.0f, 3.0f, FLIGHT_DURATION};
  PurchaseCelebration::run(this, _flyingIcon.get(), _shine.get(), flight, nullptr);
}

void PropPurchaseDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  // A celebration cut short no longer reaches the step that clears modal; that is why it is reset
  // here along with the sprites.
  _flyingIcon->stopAllActions();
  _shine->stopAllActions();
  _flyingIcon->setOpacity(0);
  _shine->setOpacity(0);
  _modal = false;
}

void PropPurchaseDialog::onHide() {
  PopupDialog::onHide();
  // Clearing the prop makes the next setProp start afresh at quantity 1, even for the same prop.
  _prop = nullptr;
}
