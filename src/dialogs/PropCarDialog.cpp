/*
 * Shows one car and offers to buy it, to use it, or neither when it is already in use. The
 * constructor builds the nodes with blank texts; setSubject looks the car up and setProp fills
 * them in, before or after onShow. _refreshOwnership then picks the title and at most one of the
 * two buttons. Buying pays first and celebrates afterwards, and the end of the celebration closes
 * the dialog. _car links these steps: while it is null, as after onHide, both button callbacks do
 * nothing.
 */
#include "dialogs/PropCarDialog.h"

#include <climits>

#include "core/JellyType.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/PriceButton.h"
#include "dialogs/PurchaseCelebration.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/PropCar.h"
#include "items/PropsManager.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"

using namespace engine;

namespace {
constexpr float NAME_SIZE = 60.0f;
constexpr float DESC_SIZE = 40.0f;
constexpr const char* PREVIEW_SUFFIX = "_preview";

std::string localized(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
}  // namespace

PropCarDialog::PropCarDialog() {
  _popStyle = POP_FROM_TOP;
  _fadeOthers = true;
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(LayoutUtil::makePos(0.0f, 0.5f, panel));
  setTitle(localized("Purchase"));

  // The shine keeps its default position, the dialog's origin, because the celebration's flight
  // ends there.
  _shine = Sprite::createWithSpriteFrameName("hud_star_shine.png");
  _shine->setScale(3.0f);
  _shine->setOpacity(0);
  addChild(_shine.get());

  _preview = Sprite::createWithSpriteFrameName("");
  _preview->setPosition(LayoutUtil::makePos(0.22f, 0.1f, panel));
  addChild(_preview.get());

  // The texts keep to the left of the preview.
  const float textWidth = panel.width * 0.55f;
  _nameLabel = PriceButton::panelText("", "Verdana-Bold", NAME_SIZE, Size(0, 0), TextHAlignment::LEFT);
  _nameLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
  _nameLabel->setPosition(LayoutUtil::makePos(-0.4f, 0.3f, panel));
  addChild(_nameLabel.get());
  // The box takes 0.55 * 0.85 = 0.4675 of the panel's width and starts at -0.4, so it ends near
  // 0.07, short of the preview's centre at 0.22.
  _descLabel = PriceButton::panelText("", "Helvetica", DESC_SIZE, Size(textWidth * 0.85f, 400), TextHAlignment::LEFT);
  _descLabel->setAnchorPoint(Vec2(0.0f, 1.0f));
  _descLabel->setPosition(LayoutUtil::makePos(-0.4f, 0.25f, panel));
  addChild(_descLabel.get());

  // Both buttons share one position, so _refreshOwnership must not leave the two attached
  // together.
  _buyButton = std::make_unique<ShrinkButton>("btn_confirm.png", this);
  _buyButton->setPosition(LayoutUtil::makePos(0.22f, -0.2f, panel));
  _priceLabel = PriceButton::decorate(_buyButton.get(), 50, 0.7f);
  _useButton = std::make_unique<ShrinkButton>("btn_confirm.png", this);
  _useButton->setPosition(LayoutUtil::makePos(0.22f, -0.2f, panel));
  PriceButton::decorate(_useButton.get(), 50, 0.0f)->setString(localized("Use"));

  _flyingIcon = Sprite::createWithSpriteFrameName("");
  _flyingIcon->setOpacity(0);
  addChild(_flyingIcon.get());

  _buyButton->addUpCallback("confirm_callback", [this](bool inside) {
    if (inside && !_busy && _car) _purchase();
  });
  _useButton->addUpCallback("use_callback", [this](bool inside) {
    if (!inside || _busy || !_car) return;
    _car->use(nullptr, nullptr);
    Singleton<DialogManager>::getInstance()->closeCurrent();
  });
}

PropCarDialog::~PropCarDialog() = default;

// An icon without a dot is taken whole, since find then returns npos: "taxi" becomes
// "taxi_preview.png".
std::string PropCarDialog::previewFrameFor(const std::string& icon) {
  // Every car icon has a larger picture beside it in the sheet.
  const std::string preview = icon.substr(0, icon.find('.')) + PREVIEW_SUFFIX + ".png";
  return SpriteFrameCache::getInstance()->getSpriteFrameByName(preview) ? preview : icon;
}

void PropCarDialog::setSubject(const std::string& carName) {
  Prop* car = Singleton<PropsManager>::getInstance()->getCarProp(carName.c_str());
  // An unknown name or a prop that is no PropCar fails the cast, and the car shown before stays.
  if (auto* c = dynamic_cast<PropCar*>(car)) setProp(c);
}

void PropCarDialog::setProp(const PropCar* car) {
  // For the same car just the ownership is read again, as it may have changed while the texts have
  // not. A null car clears _car but leaves the old texts in place.
  if (car != _car) {
    _car = car;
    if (!car) return;
    _preview->setSpriteFrame(previewFrameFor(car->getIcon()));
    _flyingIcon->setSpriteFrame(car->getIcon());
    _nameLabel->setString(car->getTitle());
    DialogText::fitWidth(_nameLabel.get(), NAME_SIZE, _background->getContentSize().width * 0.8f);
    _descLabel->setString(car->getDesc());
    DialogText::fitArea(_descLabel.get(), DESC_SIZE);
    _priceLabel->setString(std::to_string(car->getPrice() > 0 ? car->getPrice() : 0));
  }
  _refreshOwnership();
}

void PropCarDialog::_refreshOwnership() {
  if (!_car) return;
  Player* player = Singleton<Player>::getInstance();
  if (player->hasProp(_car->getName())) {
    setTitle(localized("My Car"));
    _buyButton->detachFromParent();
    const bool active = player->getActiveCar(static_cast<JellyType>(_car->getAttribute())) == _car->getName();
    if (active)
      _useButton->detachFromParent();
    else
      _useButton->attachToParent();
  } else {
    setTitle(localized("Purchase"));
    _buyButton->attachToParent();
    _useButton->detachFromParent();
  }
}

void PropCarDialog::_purchase() {
  Player* player = Singleton<Player>::getInstance();
  // A negative price counts as 0, as on the price label, so a purchase cannot add diamonds.
  const int price = _car->getPrice() > 0 ? _car->getPrice() : 0;
  const int64_t rest = static_cast<int64_t>(player->getGold()) - price;
  if (rest < 0) {
    Singleton<ToastUtil>::getInstance()->makeToast(localized("Not enough diamonds"), TOAST_SECONDS);
    return;
  }
  const std::string& name = _car->getName();
  {
    // The diamonds paid and the car bought are stored together.
    Player::Transaction together;
    // The cast loses nothing: rest lies between 0 and the gold held. With 100 diamonds and a price
    // of 30 it is 70.
    player->setGold(static_cast<int>(rest), true);
    // Counted in 64 bits, so that one more than INT_MAX is capped instead of overflowing.
    const int64_t owned = static_cast<int64_t>(player->getPropNum(name)) + 1;
    player->setPropNum(name, owned > INT_MAX ? INT_MAX : static_cast<int>(owned), true);
  }

  PurchaseCelebration::Flight flight{_preview->getPosition(), 0.01f, 2.0f, FLIGHT_DURATION};
  PurchaseCelebration::run(this, _flyingIcon.get(), _shine.get(), flight, [this] {
    // Only while it is still the dialog on top: a switch of screens may have
    // closed it during the show.
    auto* dialogs = Singleton<DialogManager>::getInstance();
    if (_shown && dialogs->getCurrent() == this) dialogs->closeCurrent();
  });
}

void PropCarDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  // Stopping an interrupted celebration also drops its last step, which would have cleared modal,
  // so modal is reset by hand below.
  _flyingIcon->stopAllActions();
  _shine->stopAllActions();
  _flyingIcon->setOpacity(0);
  _shine->setOpacity(0);
  _modal = false;
  _refreshOwnership();
}

void PropCarDialog::onHide() {
  PopupDialog::onHide();
  // With the car forgotten, the next setProp fills in everything again, even for the same car.
  _car = nullptr;
}
