/*
 * Draws one owned prop as a tile and, for ordinary props, a bubble with its texts and an action
 * button. A touch that begins in the list's window makes the bag close open details; if it ends
 * without a scroll, the tile opens its bubble, or the car dialog for a car. The button then leads
 * to the purchase dialog, to a flying gas can or straight to the prop's use. The tile listens to
 * the player's prop counts, so its number and caption follow changes made elsewhere. The bubble is
 * a child of the bag, not of the tile, and has to be removed separately.
 */
#include "dialogs/BagPropItem.h"

#include <cmath>

#include "core/JellyType.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/BagDialog.h"
#include "dialogs/GasFlight.h"
#include "engine/app/Director.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropCar.h"
#include "services/Audio.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/StretchSprite.h"

using namespace engine;

namespace {
const Color4B DETAIL_TEXT_COLOUR(74, 42, 128, 255);
const Color4B COUNT_OUTLINE(110, 60, 30, 255);
const Color4B CAPTION_OUTLINE(20, 70, 120, 255);
// The height before the texts are measured. The tail's band is worked out from it as well: 0.16 x
// 400 = 64 points, however tall the bubble becomes.
const float DETAIL_START_HEIGHT = 400.0f;
const float BUTTON_Y = 80.0f;
const float BUTTON_SCALE = 0.8f;
const float DESC_WIDTH = 280.0f;
const float DESC_GAP = 40.0f;   // between the button's top and the description
const float TITLE_GAP = 12.0f;  // between the description's top and the title
const float TOP_MARGIN = 110.0f;
const float TAIL_BAND = 0.16f;  // of the bubble picture's height: the tail, clear around it

Player* player() { return Singleton<Player>::getInstance(); }
std::string text(const char* key) { return Singleton<Localization>::getInstance()->getLocalizedString(key); }
}  // namespace

BagPropItem::BagPropItem(Prop* prop, int count, BagDialog* bag, Node* parent)
    : ClickableSpriteObject(parent), _bag(bag), _prop(prop), _count(count) {
  _sprite->setSpriteFrame("item_bg.png");
  _sprite->setCascadeOpacityEnabled(true);
  setSwallowTouches(false);  // the list under the tile still scrolls
  const Size size = _sprite->getContentSize();
  const Vec2 centre(size.width * 0.5f, size.height * 0.5f);

  if (_prop->isCar()) {
    // The car drives on the tile as a jelly; the tile itself takes the touches.
    _carButton.reset(new JellyButton(_prop->getIcon(), _sprite.get()));
    _carButton->setPosition(centre);
    _carButton->setClickEnabled(false);
  } else {
    RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName(_prop->getIcon());
    icon->setPosition(centre);
    _sprite->addChild(icon.get());
  }
  _inUseMark = Sprite::createWithSpriteFrameName("mark_in_use.png");
  // Built for every prop, but refresh() shows it for cars only.
  _inUseMark->setPosition(LayoutUtil::makePos(0.82f, 0.83f, size));
  _inUseMark->setVisible(false);
  _sprite->addChild(_inUseMark.get());

  // The "0" stands until the first refresh(), which the constructor leaves to the bag.
  _countLabel = Label::create("0", "Verdana-Bold", 40, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _countLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _countLabel->enableOutline(COUNT_OUTLINE, 3);
  _countLabel->setPosition(LayoutUtil::makePos(0.8f, 0.2f, size));
  _sprite->addChild(_countLabel.get());

  _buildDetail();
  // Registered last, because a count change calls refresh(), which writes to the labels and the
  // button built above.
  player()->addPropListener(this);
}

// Undoes what reaches outside the tile: the player's listener list, the event dispatcher and the
// bubble on the bag. The first two would otherwise call into a destroyed tile.
BagPropItem::~BagPropItem() {
  // Tiles on the scene when the game ends outlive the record.
  if (Player* record = Singleton<Player>::getInstanceIfExists()) record->removePropListener(this);
  if (_detailListener) Director::getInstance()->getEventDispatcher()->removeEventListener(_detailListener.get());
  if (_detailNode && _detailNode->getParent()) _detailNode->removeFromParent();
}

// Stacks the bubble from the bottom up: button, description, title. Each place depends on the
// measured height of the part below, so the order matters. The node has no parent until
// showDetail() adds it.
void BagPropItem::_buildDetail() {
  _detailNode = Node::create();
  _detailNode->setCascadeOpacityEnabled(true);
  _detailBackground = StretchSprite::create("prop_desc_bg.png", 0.3f, 0.2f);
  _detailBackground->setAnchorPoint(Vec2(0.5f, 0.1f));
  _detailBackground->setHeight(DETAIL_START_HEIGHT);
  _detailNode->addChild(_detailBackground.get());

  _actionButton.reset(new ShrinkButton("prop_btn.png", _detailNode.get()));
  _actionButton->setPosition(0, BUTTON_Y);
  _actionButton->setScale(BUTTON_SCALE);
  const Size button = _actionButton->getSprite()->getContentSize();
  _actionCaption =
      Label::create(text("Use"), "Helvetica", 30, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _actionCaption->setAnchorPoint(Vec2(0.5f, 0.5f));
  _actionCaption->enableOutline(CAPTION_OUTLINE, 2);
  _actionCaption->setPosition(button.width * 0.5f, button.height * 0.5f);
  _actionButton->addChild(_actionCaption.get());
  _actionButton->addUpCallback("prop_btn_callback", [this](bool inside) {
    if (inside) _onAction();
  });

  // The button is centred on BUTTON_Y, so half its drawn height is added: a picture 100 high ends
  // at 80 + 40 = 120, and the description starts at 160.
  const float buttonTop = BUTTON_Y + button.height * BUTTON_SCALE * 0.5f;
  // The width is fixed and the height left open, so a long text wraps and makes the label taller.
  // The anchor at the lower edge lets it grow upwards, away from the button.
  _descLabel = Label::create(_prop->getDesc(), "Helvetica", 30, Size(DESC_WIDTH, 0), TextHAlignment::CENTER,
                             TextVAlignment::TOP);
  _descLabel->setAnchorPoint(Vec2(0.5f, 0.0f));
  _descLabel->setTextColor(DETAIL_TEXT_COLOUR);
  _descLabel->setPosition(0, buttonTop + DESC_GAP);
  _detailNode->addChild(_descLabel.get());

  _titleLabel =
      Label::create(_prop->getTitle(), "Helvetica", 40, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _titleLabel->setAnchorPoint(Vec2(0.5f, 0.0f));
  _titleLabel->setTextColor(DETAIL_TEXT_COLOUR);
  // Leaves 20 points free on either side of the centred title.
  DialogText::fitWidth(_titleLabel.get(), 40, _detailBackground->getContentSize().width - 40);
  const float descTop = _descLabel->getPositionY() + _descLabel->getContentSize().height;
  _titleLabel->setPosition(0, descTop + TITLE_GAP);
  _detailNode->addChild(_titleLabel.get());

  // The bubble grows to hold the texts; its anchor keeps the tail on the tile.
  const float titleTop = _titleLabel->getPositionY() + _titleLabel->getContentSize().height;
  _detailBackground->setHeight(titleTop + TOP_MARGIN);

  // Touches on the bubble stay on it: they must not reach the tiles under it.
  // Beside the tail the tile under it shows, and takes its touches.
  _detailListener = EventListenerTouchOneByOne::create();
  _detailListener->setSwallowTouches(true);
  const float tail = TAIL_BAND * DETAIL_START_HEIGHT;
  _detailListener->onTouchBegan = [this, tail](Touch* touch, Event*) {
    // The listener stays registered while the bubble is hidden, so it must let touches pass by
    // itself.
    if (!_detailShown) return false;
    // The test is made in the bubble's own space, so the panel's scale needs no correction here.
    const Vec2 p = _detailBackground->convertToNodeSpace(touch->getLocation());
    const Size size = _detailBackground->getContentSize();
    return p.x >= 0 && p.x <= size.width && p.y >= tail && p.y <= size.height;
  };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_detailListener,
                                                                                        _detailBackground.get());
}

// The player keeps one active car per colour, so the car's attribute picks the colour and the
// names are compared. For an ordinary prop the cast gives null and the answer is false.
bool BagPropItem::_isActiveCar() const {
  auto* car = dynamic_cast<PropCar*>(_prop);
  return car && player()->getActiveCar(static_cast<JellyType>(car->getAttribute())) == _prop->getName();
}

void BagPropItem::refresh() {
  _count = player()->getPropNum(_prop->getName());
  _countLabel->setString(std::to_string(_count));
  // _onAction() makes the same test, so the caption matches what a press will do.
  const bool usable = _count > 0 && _prop->hasFlag(Prop::FLAG_IN_BAG);
  _actionCaption->setString(text(usable ? "Use" : "Purchase"));
  // Back to the full size before fitting, or "Use" would keep the smaller size a long "Purchase"
  // had needed.
  _actionCaption->setSystemFontSize(30);
  const Size button = _actionButton->getSprite()->getContentSize();
  DialogText::fitWidth(_actionCaption.get(), 30, button.width * 0.85f);
  if (_prop->isCar()) {
    const bool active = _isActiveCar();
    _inUseMark->setVisible(active);
    // A car already in use has nothing left to do, so its button is hidden.
    _actionButton->setVisible(!active);
  }
}

// The count passed in is ignored; refresh() reads the current one from the player.
void BagPropItem::onPropNumChanged(const std::string& name, int) {
  if (name == _prop->getName()) refresh();
}

// Opens or closes the bubble. For a car, opening shows the car dialog instead and returns before
// _detailShown is set, so a car's tile never counts as having an open detail.
void BagPropItem::showDetail(bool show) {
  if (show && _prop->isCar()) {
    BagDialog* bag = _bag;  // kept for the whole run; this tile may be gone when the car dialog closes
    const std::string name = _prop->getName();
    // Using the car there changes the marks of two tiles: the bag refreshes whole.
    Dialog* carDialog =
        Singleton<DialogManager>::getInstance()->show(DialogManager::PROP_CAR_DIALOG, Vec2(0, 0), [bag]() {
          if (bag->isShown()) bag->refresh();
        });
    // The dialog learns its car only after it is up; when none was shown, there is nothing to
    // tell.
    if (carDialog) carDialog->setSubject(name);
    return;
  }
  _detailShown = show;
  if (!show) {
    if (_detailNode->getParent()) _detailNode->removeFromParent();
    return;
  }
  // Brings the count and caption up to date before the bubble is seen.
  refresh();
  const Size size = _sprite->getContentSize();
  // The point is 70% up the tile, on its middle line. It goes through world space because tile and
  // bubble have different parents, so the list's scroll and scale are taken into account.
  const Vec2 world = _sprite->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.7f));
  _detailNode->setScale(_bag->getPanelScale());
  _detailNode->setPosition(_bag->convertToNodeSpace(world));
  // A second call while the bubble is up only moves it; adding it twice is avoided.
  if (!_detailNode->getParent()) _bag->addChild(_detailNode.get());
}

// Stops the wobble under way and keeps a new one from starting. Tiles of ordinary props have no
// car and are left alone.
void BagPropItem::disableJelly() {
  if (!_carButton) return;
  _carButton->stop();
  _carButton->setJellyEnabled(false);
}

bool BagPropItem::_onTouchBegan(Touch* touch) {
  // A tile scrolled out of the list's window is not there to touch.
  if (!_bag->isInView(touch->getLocation())) return false;
  return ClickableSpriteObject::_onTouchBegan(touch);
}

void BagPropItem::onTouchDown() { _bag->_onPropItemTouchDown(this); }

// Acts only on a touch this tile accepted. The flag is cleared before the distance test, so a
// touch that turned into a scroll is finished as well.
void BagPropItem::_onTouchEnded(Touch* touch) {
  if (!_clickEnabled || !_touching) return;
  _touching = false;
  _touchUpPos = touch->getLocation();
  // Only the vertical way counts, as the list moves in that direction alone.
  if (std::fabs(_touchUpPos.y - _touchDownPos.y) > SCROLL_DISTANCE) return;  // the list was scrolled
  Singleton<Audio>::getInstance()->playBtnUp();
  showDetail(true);
}

// A touch taken away (another finger, the app leaving) opens nothing.
void BagPropItem::_onTouchCancelled(Touch*) { _touching = false; }

// Decides among purchase, gas flight and direct use. A prop that is used up loses one only if
// use() returned true, so a refused use costs nothing.
void BagPropItem::_onAction() {
  if (_bag->isBusy()) return;  // a gas can is still on its way
  const std::string name = _prop->getName();
  const int owned = player()->getPropNum(name);
  // A prop that is owned but lacks the bag flag also goes to the purchase dialog.
  if (owned < 1 || !_prop->hasFlag(Prop::FLAG_IN_BAG)) {
    Dialog* purchase = Singleton<DialogManager>::getInstance()->show(
        DialogManager::PROP_PURCHASE_DIALOG, LayoutUtil::worldPosition(_actionButton->getSprite()), nullptr);
    if (purchase) purchase->setSubject(name);
    return;
  }
  // The flight's callback gets this pointer and the bag instead of the tile, because the tiles may
  // be built anew before the can lands.
  Prop* prop = _prop;
  if (_prop->hasFlag(Prop::FLAG_CONSUMABLE) && _prop->hasFlag(Prop::FLAG_GAS)) {
    BagDialog* bag = _bag;
    // Set before the flight and cleared when it lands; until then the check at the top turns away
    // presses on every tile's button.
    bag->setBusy(true);
    const Size size = _sprite->getContentSize();
    GasFlight::fly(_sprite->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)), prop->getIcon(),
                   [bag, prop]() {
                     if (prop->use(nullptr, nullptr)) player()->decreasePropNum(prop->getName(), 1, true);
                     bag->setBusy(false);
                   });
    // The prop is used only on landing, so the refresh below would come too early for this branch.
    return;
  }
  if (_prop->hasFlag(Prop::FLAG_CONSUMABLE)) {
    if (prop->use(nullptr, nullptr)) player()->decreasePropNum(name, 1, true);
  } else {
    prop->use(nullptr, nullptr);  // a car: it becomes the one driven on its colour
  }
  // The whole bag is refreshed, since one use can change another tile too, such as its in-use
  // mark.
  _bag->refresh();
}
