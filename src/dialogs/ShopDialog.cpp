/*
 * Builds the shop's panel, tabs and three lists, and turns taps on their buttons into dialogs or
 * payments. The constructor creates the lists without attaching them; switchType puts one at a
 * time under the content node, refreshing it first. Table rows are filled by index through the
 * data source methods, while the car buttons are made once and moved by _refreshCars according to
 * what the player owns. The buttons let touches through to the lists, so their callbacks ask
 * isTapInList whether a release was a tap or part of a scroll.
 */
#include "dialogs/ShopDialog.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/PriceButton.h"
#include "dialogs/PropCarDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "engine/app/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropCar.h"
#include "items/PropsManager.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/DialogManager.h"
#include "ui/DialogText.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"

using namespace engine;

// Joined directly to the localized "owned" text, so the leading space is what keeps the two apart.
const char* const ShopDialog::OWNED_RULE = " ——————————————————————————";

namespace {
std::string localized(const std::string& key) {
  return Singleton<Localization>::getInstance()->getLocalizedString(key);
}
void report(const std::string& event) { Singleton<Analytics>::getInstance()->onEvent(event); }

// One diamond pack. Its index in TIERS is the tier number and also the row index in the diamond
// table.
struct Tier {
  int amount;
  Payment::Item item;
  const char* priceKey;
  const char* icon;
};
// The order here is the order of the rows. The count 6 is repeated in getNumberOfCells and in the
// range checks of the four lookups, so adding or removing a pack means changing all of them
// together.
const Tier TIERS[6] = {
    {100, Payment::ITEM_DIAMOND_100, "price_diamond100", "player_gold.png"},
    {320, Payment::ITEM_DIAMOND_320, "price_diamond320", "player_gold2.png"},
    {550, Payment::ITEM_DIAMOND_550, "price_diamond550", "player_gold2.png"},
    {1200, Payment::ITEM_DIAMOND_1200, "price_diamond1200", "player_gold3.png"},
    {3000, Payment::ITEM_DIAMOND_3000, "price_diamond3000", "player_gold4.png"},
    {8000, Payment::ITEM_DIAMOND_8000, "price_diamond8000", "player_gold4.png"},
};

// The row picture of a list, centred in its cell.
RefPtr<Sprite> makeRow(TableViewCell* cell, const Size& size) {
  RefPtr<Sprite> row = Sprite::createWithSpriteFrameName("dialog_row.png");
  row->setPosition(size.width * 0.5f, size.height * 0.5f);
  cell->addChild(row.get());
  return row;
}

// A node that skip accepts is left out with its whole subtree, because the return comes before the
// walk over its children.
void enableCascade(Node* node, const std::function<bool(Node*)>& skip) {
  if (skip(node)) return;
  node->setCascadeOpacityEnabled(true);
  for (auto& child : node->getChildren()) enableCascade(child.get(), skip);
}
}  // namespace

// --- rows ------------------------------------------------------------------------

ShopDialog::PropsTableViewCell::PropsTableViewCell(ShopDialog* shop, const Size& size) {
  setContentSize(size);
  RefPtr<Sprite> row = makeRow(this, size);
  const Size r = row->getContentSize();
  _icon = Sprite::createWithSpriteFrameName("");
  _icon->setPosition(LayoutUtil::makePos(0.12f, 0.5f, r));
  row->addChild(_icon.get());
  _title = PriceButton::panelText("", "Helvetica", 35, Size(0, 0), TextHAlignment::LEFT);
  // Anchored at its left edge, so titles of different lengths all start at the same x and grow
  // towards the button.
  _title->setAnchorPoint(Vec2(0.0f, 0.5f));
  _title->setPosition(LayoutUtil::makePos(0.25f, 0.5f, r));
  row->addChild(_title.get());
  _button = std::make_unique<ShrinkButton>("btn_confirm.png", row.get());
  _button->setPosition(LayoutUtil::makePos(0.8f, 0.5f, r));
  _button->setScale(0.75f);
  // Lets the list underneath receive the same touch, so a drag that starts on the button can still
  // scroll the rows.
  _button->setSwallowTouches(false);
  _price = PriceButton::decorate(_button.get(), 60, 1.0f);
  ShrinkButton* button = _button.get();
  // The prop is read from the cell at release time, not captured, because a reused cell shows
  // different props over its life. The button pointer is valid here since the cell owns the button
  // that holds this callback.
  _button->addUpCallback("purchase_callback", [this, shop, button](bool inside) {
    if (!inside || !_prop || !isTapInList(shop->getPropsView(), button->getTouchDownPos())) return;
    report("shop_prop_btn_click_" + _prop->getName());
    const Vec2 from = LayoutUtil::worldPosition(button->getSprite());
    // The cast yields null if show() gives back nothing or a dialog of another kind, and then no
    // prop is set.
    if (auto* dialog = dynamic_cast<PropPurchaseDialog*>(
            Singleton<DialogManager>::getInstance()->show(DialogManager::PROP_PURCHASE_DIALOG, from, nullptr)))
      dialog->setProp(_prop);
  });
}

ShopDialog::PropsTableViewCell::~PropsTableViewCell() = default;

// Called each time the row is handed out, so it must overwrite everything that depends on the
// prop. A null prop leaves the old picture and texts in place, but the buy callback then does
// nothing.
void ShopDialog::PropsTableViewCell::setProp(const Prop* prop) {
  _prop = prop;
  if (!prop) return;
  _icon->setSpriteFrame(prop->getIcon());
  _title->setString(prop->getTitle());
  // Up to the buy button.
  DialogText::fitWidth(_title.get(), 35, CELL_WIDTH * 0.42f);
  // A negative price is shown as 0; the prop itself is not changed.
  _price->setString(std::to_string(std::max(0, prop->getPrice())));
}

ShopDialog::DiamondTableViewCell::DiamondTableViewCell(ShopDialog* shop, const Size& size) {
  setContentSize(size);
  RefPtr<Sprite> row = makeRow(this, size);
  const Size r = row->getContentSize();
  _icon = Sprite::createWithSpriteFrameName("player_gold.png");
  _icon->setPosition(LayoutUtil::makePos(0.15f, 0.5f, r));
  row->addChild(_icon.get());
  _amount = PriceButton::panelText("", "Verdana-Bold", 60, Size(0, 0), TextHAlignment::CENTER);
  _amount->setAnchorPoint(Vec2(0.5f, 0.5f));
  _amount->setPosition(LayoutUtil::makePos(0.4f, 0.5f, r));
  row->addChild(_amount.get());
  _button = std::make_unique<ShrinkButton>("btn_confirm.png", row.get());
  _button->setPosition(LayoutUtil::makePos(0.8f, 0.5f, r));
  _button->setScale(0.75f);
  _button->setSwallowTouches(false);
  _price = PriceButton::decorate(_button.get(), 60, 0.0f);
  ShrinkButton* button = _button.get();
  // Reads _tier when the button is released, so a reused row buys the pack it shows now and not
  // the one it was built with.
  _button->addUpCallback("purchase_callback", [this, shop, button](bool inside) {
    if (inside && isTapInList(shop->getDiamondView(), button->getTouchDownPos())) purchase(_tier);
  });
}

ShopDialog::DiamondTableViewCell::~DiamondTableViewCell() = default;

// The four lookups accept any number and fall back to a neutral value outside 0 to 5: tier 3 gives
// 1200 diamonds, tier 6 gives 0.
int ShopDialog::DiamondTableViewCell::amountFor(int tier) { return tier >= 0 && tier < 6 ? TIERS[tier].amount : 0; }
Payment::Item ShopDialog::DiamondTableViewCell::itemFor(int tier) {
  return tier >= 0 && tier < 6 ? TIERS[tier].item : Payment::ITEM_NONE;
}
const char* ShopDialog::DiamondTableViewCell::priceKeyFor(int tier) {
  return tier >= 0 && tier < 6 ? TIERS[tier].priceKey : "";
}
const char* ShopDialog::DiamondTableViewCell::iconFor(int tier) {
  return tier >= 0 && tier < 6 ? TIERS[tier].icon : "";
}

// Static, so it needs no row. True means the purchase was requested, not that it was paid.
bool ShopDialog::DiamondTableViewCell::purchase(int tier) {
  const Payment::Item item = itemFor(tier);
  if (item == Payment::ITEM_NONE) return false;
  report("shop_diamond_btn_click_" + std::to_string(static_cast<int>(item)));
  const int amount = amountFor(tier);
  // The amount is copied into the callback and the cell is not, so the row may be reused or
  // destroyed before the payment answers. Tier 2 requests ITEM_DIAMOND_550 and credits 550 on
  // success; a failure credits nothing.
  Singleton<Payment>::getInstance()->purchase(item, [amount](bool success, Payment::Item) {
    if (success) Singleton<Player>::getInstance()->increaseGold(amount, true);
  });
  return true;
}

// An index outside the table still overwrites _tier and _item, so purchase() refuses it, while the
// picture and texts stay as they were.
void ShopDialog::DiamondTableViewCell::setTier(int tier) {
  _tier = tier;
  _item = itemFor(tier);
  if (_item == Payment::ITEM_NONE) return;
  _icon->setSpriteFrame(iconFor(tier));
  _amount->setString(std::to_string(amountFor(tier)));
  _price->setString(localized(priceKeyFor(tier)));
  // Has to follow setString, as the fit depends on the new text. Localized prices differ in
  // length, so each is held to 85% of the button's width.
  DialogText::fitWidth(_price.get(), 60, _button->getSprite()->getContentSize().width * 0.85f);
}

// --- the shop --------------------------------------------------------------------

ShopDialog::ShopDialog() {
  Director* director = Director::getInstance();
  const Size visible = director->getVisibleSize();
  // Measured once here. The later layout uses fractions of this box, with the dialog's origin at
  // its centre.
  _box = Size(visible.width * BOX_WIDTH, visible.height * BOX_HEIGHT);

  // The panel fills the box; widths follow its horizontal scale.
  const Size bg = _background->getContentSize();
  // Guards the divisions against a picture without a size; _panelScale then keeps its initial 1.
  if (bg.width > 0 && bg.height > 0) {
    _panelScale = _box.width / bg.width;
    _background->setScaleX(_panelScale);
    _background->setScaleY(_box.height / bg.height);
  }
  _titlePlate->setPosition(0, 0.45f * _box.height);
  const float plateWidth = _titlePlate->getContentSize().width;
  if (plateWidth > 0) _titlePlate->setScale(0.7f * _box.width / plateWidth);
  setTitle(localized("Shop"));

  _contentNode = Node::create();
  addChild(_contentNode.get());

  // Tabs.
  _tabStrip = Sprite::createWithSpriteFrameName("group_btn_base.png");
  _tabStrip->setCascadeOpacityEnabled(true);
  // Uniform scaling by the panel's horizontal factor keeps the tab pictures in proportion even
  // when the panel is stretched unevenly.
  _tabStrip->setScale(_panelScale);
  _tabStrip->setPosition(LayoutUtil::makePos(0.0f, -0.4f, _box));
  addChild(_tabStrip.get());
  const Size strip = _tabStrip->getContentSize();
  // Capturing by reference is fine for makeTab because it is called just within this constructor.
  // The click callback inside it lives on with the tab, so it copies the event name and the type
  // instead.
  auto makeTab = [&](const char* frame, float x, const char* caption, const char* callback, const char* event,
                     Type type) {
    auto tab = std::make_unique<ShrinkButton>(frame, _tabStrip.get());
    tab->setPosition(LayoutUtil::makePos(x, 0.5f, strip));
    const Size size = tab->getSprite()->getContentSize();
    RefPtr<Label> label =
        Label::create(localized(caption), "Helvetica", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(size.width * 0.5f, size.height * 0.55f);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(90, 50, 120, 255), 3);
    DialogText::fitWidth(label.get(), 50, size.width * 0.85f);
    tab->addChild(label.get());
    std::string ev = event;
    tab->addShrinkCallback(callback, [this, ev, type] {
      report(ev);
      switchType(type);
    });
    return tab;
  };
  _carsTab = makeTab("group3_btn_left_unselected.png", 0.18f, "Cars", "btn_package_callback", "shop_cars_btn_click",
                     TYPE_CARS);
  _propsTab = makeTab("group3_btn_middle_unselected.png", 0.5f, "Props", "btn_props_callback", "shop_props_btn_click",
                      TYPE_PROPS);
  _diamondTab = makeTab("group3_btn_right_unselected.png", 0.82f, "Diamond", "btn_diamond_callback",
                        "shop_diamonds_btn_click", TYPE_DIAMOND);

  // The lists fill the space between the tabs and the title.
  const float listHeight = 0.75f * _box.height;
  // The list starts at the tab strip's centre line, plus half the scaled strip, plus a gap of 1%
  // of the box. With a box 1000 high and a strip 100 high at scale 1 that is -400 + 50 + 10 =
  // -340, and the list, 750 high, ends at 410, below the title plate's centre at 450.
  const float listBottom = -0.4f * _box.height + 0.5f * strip.height * _panelScale + 0.01f * _box.height;

  // The tag must be set before reloadData, since the data source methods tell the two tables apart
  // by it. The member reference keeps the table alive while it has no parent.
  _propsView = TableView::create(this, Size(_box.width, listHeight));
  _propsView->setTag(PROPS_TAG);
  _propsView->setDelegate(this);
  _propsView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  _propsView->setPosition(-0.5f * _box.width, listBottom);
  _propsView->reloadData();

  _diamondView = TableView::create(this, Size(_box.width, listHeight));
  _diamondView->setTag(DIAMOND_TAG);
  _diamondView->setDelegate(this);
  _diamondView->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  _diamondView->setPosition(-0.5f * _box.width, listBottom);
  _diamondView->reloadData();

  const Size carsSize(0.9f * _box.width, listHeight);
  _carsInner = Node::create();
  _carsInner->setContentSize(carsSize);
  _carsView = ScrollView::create(carsSize, _carsInner.get());
  _carsView->setTag(CARS_TAG);
  _carsView->setDirection(ScrollView::Direction::VERTICAL);
  _carsView->setDelegate(this);
  _carsView->setPosition(-0.45f * _box.width, listBottom);
  _scrollBar = LayerColor::create(Color4B(255, 255, 255, 255), SCROLL_BAR_WIDTH, carsSize.height);
  _scrollBar->setPosition(carsSize.width - SCROLL_BAR_MARGIN - SCROLL_BAR_WIDTH, SCROLL_BAR_MARGIN);
  _carsView->addChild(_scrollBar.get());
  _ownedCaption =
      PriceButton::panelText(localized("owned") + OWNED_RULE, "Helvetica", 50, Size(0, 0), TextHAlignment::LEFT);
  _ownedCaption->setAnchorPoint(Vec2(0.0f, 0.5f));
  _carsInner->addChild(_ownedCaption.get());
  // Comes last because the car buttons are added to _carsInner, which has to exist by then.
  _initCars();
}

// Drops the car buttons while the other members, among them the node they were built on, are still
// alive.
ShopDialog::~ShopDialog() { _carButtons.clear(); }

ShrinkButton* ShopDialog::getTabButton(Type type) const {
  switch (type) {
    case TYPE_CARS:
      return _carsTab.get();
    case TYPE_PROPS:
      return _propsTab.get();
    case TYPE_DIAMOND:
      return _diamondTab.get();
    default:
      return nullptr;
  }
}

// Runs once and fills _carButtons and _carNames in step; _carPlacedOwned and _carPlaces are then
// sized to match. One index serves all four vectors, so they must never be reordered singly.
void ShopDialog::_initCars() {
  PropsManager* props = Singleton<PropsManager>::getInstance();
  for (int i = 0; i < props->getCarPropCount(); ++i) {
    const Prop* car = props->getCarPropByIndex(i);
    if (!car) continue;
    auto button = std::make_unique<JellyButton>(car->getIcon(), _carsInner.get());
    button->setScale(1.2f);
    // Touches pass on to the scroll view, so the cars can be dragged by their buttons.
    button->setSwallowTouches(false);
    const Size picture = button->getSprite()->getContentSize();
    RefPtr<Label> title =
        Label::create(car->getTitle(), "Helvetica", 30, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setTextColor(PANEL_TEXT_COLOUR);
    title->setPosition(LayoutUtil::makePos(0.5f, -0.2f, picture));
    button->addChild(title.get());
    // Counts the buttons made so far and not the catalogue position: if car 1 is missing, car 2
    // gets index 1. Using i would point past the right entry.
    const size_t index = _carButtons.size();
    JellyButton* raw = button.get();
    button->addUpCallback("car_callback", [this, index, raw](bool inside) {
      if (inside && isTapInList(_carsView.get(), raw->getTouchDownPos())) _openCar(index);
    });
    _carButtons.push_back(std::move(button));
    _carNames.push_back(car->getName());
  }
  _carPlacedOwned.assign(_carButtons.size(), false);
  _carPlaces.assign(_carButtons.size(), Vec2(0, 0));
}

Vec2 ShopDialog::carPlace(size_t carIndex) const {
  return carIndex < _carPlaces.size() ? _carPlaces[carIndex] : Vec2(0, 0);
}

// Splits the cars by ownership, gives each a place in units of the box, sizes the content to fit
// the lowest row and then converts the places to points. The buttons are moved, not rebuilt, so
// their indices stay valid.
void ShopDialog::_refreshCars() {
  Player* player = Singleton<Player>::getInstance();
  std::vector<size_t> fresh, owned;
  for (size_t i = 0; i < _carButtons.size(); ++i) (player->hasProp(_carNames[i]) ? owned : fresh).push_back(i);

  // Three columns around the centre: n = 0, 1, 2 give -0.25, 0 and 0.25 of the box width, and n =
  // 3 starts again at -0.25.
  auto column = [](size_t n) { return static_cast<float>(n % 3 + 1) * 0.25f - 0.5f; };
  float lastY = 0.0f;
  bool placed = false;
  for (size_t n = 0; n < fresh.size(); ++n) {
    const size_t i = fresh[n];
    _carPlaces[i] = Vec2(column(n), -0.15f * static_cast<float>(n / 3));
    _carPlacedOwned[i] = false;
    lastY = _carPlaces[i].y;
    placed = true;
  }
  // With 4 cars not owned, the rows lie at 0 and -0.15 and the caption goes to -0.30. The owned
  // rows then start 0.1 lower, at -0.40.
  const float captionY = -0.15f * static_cast<float>(fresh.size() / 3 + 1);
  for (size_t j = 0; j < owned.size(); ++j) {
    const size_t i = owned[j];
    _carPlaces[i] = Vec2(column(j), captionY - 0.1f - 0.15f * static_cast<float>(j / 3));
    _carPlacedOwned[i] = true;
    lastY = _carPlaces[i].y;
    placed = true;
  }
  if (!placed) lastY = 0.0f;

  const Size view = _carsView->getViewSize();
  // Never shorter than the view. The 0.25 covers the 0.06 above the first row and leaves 0.19
  // below the centre of the last. A lowest row at -0.40 needs 0.65 of the box, less than the
  // list's 0.75, so nothing scrolls; a row at -0.55 needs 0.80 and does.
  const float height = std::max(view.height, (0.25f - lastY) * _box.height);
  _carsView->setContentSize(Size(view.width, height));
  // The places count downwards from here while y grows upwards, so this point must be worked out
  // from the new height.
  const Vec2 top(view.width * 0.5f, height - 0.06f * _box.height);
  for (size_t i = 0; i < _carButtons.size(); ++i)
    _carButtons[i]->setPosition(top.x + _carPlaces[i].x * _box.width, top.y + _carPlaces[i].y * _box.height);
  _ownedCaption->setPosition(top.x - 0.45f * _box.width, top.y + captionY * _box.height);
  // The minimum offset shows the top of the content. It depends on the content size, so it is set
  // after setContentSize, and the bar is updated last.
  _carsView->setContentOffset(_carsView->getMinContainerOffset());
  _updateScrollBar();
}

// The index refers to the parallel car vectors. Ownership in the event name comes from the last
// layout, which is what the player saw when tapping.
void ShopDialog::_openCar(size_t index) {
  const std::string& name = _carNames[index];
  report((_carPlacedOwned[index] ? "shop_car_btn_click_owned_" : "shop_car_btn_click_new_") + name);
  // Taken before the list is detached, while the button's sprite still has its place on the
  // screen.
  const Vec2 from = LayoutUtil::worldPosition(_carButtons[index]->getSprite());
  // The cars leave the shop while one of them is shown, and come back laid
  // out anew: a purchase moves a car among the owned ones.
  RefPtr<ScrollView> keep = _carsView;
  if (_carsView->getParent()) _carsView->removeFromParent();
  Dialog* shown = Singleton<DialogManager>::getInstance()->show(DialogManager::PROP_CAR_DIALOG, from, [this] {
    // The parent check avoids adding the list twice, and the type check keeps the cars from
    // appearing over another tab.
    if (!_carsView->getParent() && _type == TYPE_CARS) _contentNode->addChild(_carsView.get());
    _refreshCars();
  });
  if (auto* dialog = dynamic_cast<PropCarDialog*>(shown))
    dialog->setProp(dynamic_cast<const PropCar*>(Singleton<PropsManager>::getInstance()->getCarProp(name.c_str())));
}

// Derives the bar's length and place from the current offset and content size, so it must run
// after either changes.
void ShopDialog::_updateScrollBar() {
  const Size view = _carsView->getViewSize();
  const float content = _carsView->getContentSize().height;
  // Half a point of slack keeps rounding from showing a bar for content that fits.
  if (content <= view.height + 0.5f) {
    _scrollBar->setVisible(false);
    return;
  }
  _scrollBar->setVisible(true);
  const float track = view.height - 2 * SCROLL_BAR_MARGIN;
  // The bar takes the share of the track that the view takes of the content: a view of 750 over
  // 1000 gives 746 * 0.75 = 559.5. The floor of 40 keeps it visible for very long content.
  const float length = std::max(40.0f, track * view.height / content);
  // Offset runs from (view - content) at the top to 0 at the bottom.
  const float range = content - view.height;
  // Despite its name, this equals range at the top and 0 at the bottom, and the next line turns it
  // round so that down runs from 0 to 1. With range 250, an offset of -250 gives down = 0 and the
  // bar sits highest. The clamp holds the bar inside the track if the list is pulled past an end.
  const float fromTop = std::min(std::max(-_carsView->getContentOffset().y, 0.0f), range);
  const float down = range > 0 ? 1.0f - fromTop / range : 0.0f;
  _scrollBar->changeHeight(length);
  _scrollBar->setPositionY(SCROLL_BAR_MARGIN + (track - length) * (1.0f - down));
}

void ShopDialog::scrollViewDidScroll(ScrollView* view) {
  // The tables share this delegate and have no such bar, so their scrolling is ignored.
  if (view == _carsView.get()) _updateScrollBar();
}

// Choosing the current tab again does nothing, which keeps its scroll position. Otherwise all
// lists are detached first, so at most one is attached afterwards; the members still hold the
// others.
void ShopDialog::switchType(Type type) {
  if (type == _type) return;
  for (Node* list : {static_cast<Node*>(_carsView.get()), static_cast<Node*>(_propsView.get()),
                     static_cast<Node*>(_diamondView.get())})
    if (list->getParent()) list->removeFromParent();
  _carsTab->setSpriteFrame(type == TYPE_CARS ? "group3_btn_left_selected.png" : "group3_btn_left_unselected.png");
  _propsTab->setSpriteFrame(type == TYPE_PROPS ? "group3_btn_middle_selected.png" : "group3_btn_middle_unselected.png");
  _diamondTab->setSpriteFrame(type == TYPE_DIAMOND ? "group3_btn_right_selected.png"
                                                   : "group3_btn_right_unselected.png");
  _type = type;
  switch (type) {
    case TYPE_CARS:
      // Ownership may have changed since the last visit, so the cars are laid out before they are
      // shown.
      _refreshCars();
      _contentNode->addChild(_carsView.get());
      break;
    case TYPE_PROPS:
      _propsView->reloadData();
      _contentNode->addChild(_propsView.get());
      break;
    case TYPE_DIAMOND:
      _diamondView->reloadData();
      _contentNode->addChild(_diamondView.get());
      break;
    default:
      break;
  }
}

// An unknown name leaves the current tab alone. It has to be called after onShow, which always
// selects the props tab.
void ShopDialog::setSubject(const std::string& tab) {
  if (tab == "cars")
    switchType(TYPE_CARS);
  else if (tab == "props")
    switchType(TYPE_PROPS);
  else if (tab == "diamond")
    switchType(TYPE_DIAMOND);
}

void ShopDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  // Clearing the type gets switchType past its same-tab check, so a shop shown again reloads its
  // props even if that tab was the last one open.
  _type = TYPE_NONE;
  switchType(TYPE_PROPS);
  // Fading the shop fades all of it, but the cars' own button sprites, which
  // stay transparent so that only their jelly bodies show.
  std::vector<Node*> jellySprites;
  for (auto& b : _carButtons) jellySprites.push_back(b->getSprite());
  enableCascade(this,
                [&](Node* n) { return std::find(jellySprites.begin(), jellySprites.end(), n) != jellySprites.end(); });
}

// --- table views -------------------------------------------------------------------

Size ShopDialog::tableCellSizeForIndex(TableView* table, ssize_t) {
  // As wide as the list, so that the 800-point rows sit in its middle.
  return Size(table ? table->getViewSize().width : CELL_WIDTH, CELL_HEIGHT);
}

// The tag decides which count applies; a null table or an unknown tag has no rows.
ssize_t ShopDialog::numberOfCellsInTableView(TableView* table) {
  if (!table) return 0;
  PropsManager* props = Singleton<PropsManager>::getInstance();
  switch (table->getTag()) {
    case CARS_TAG:
      return props->getCarPropCount();
    case PROPS_TAG:
      return props->getPropCount();
    case DIAMOND_TAG:
      return DiamondTableViewCell::getNumberOfCells();
    default:
      return 0;
  }
}

// Reuses a dequeued row if it is of the right class, otherwise builds one. The cast gives null
// both for no cell and for a cell of the other kind, so one check covers both. Either way the row
// is filled for idx before it is returned, since a reused one still carries its earlier content.
RefPtr<TableViewCell> ShopDialog::tableCellAtIndex(TableView* table, ssize_t idx) {
  RefPtr<TableViewCell> cell = table->dequeueCell();
  const Size size = tableCellSizeForIndex(table, idx);
  if (table->getTag() == DIAMOND_TAG) {
    auto* diamond = dynamic_cast<DiamondTableViewCell*>(cell.get());
    if (!diamond) {
      cell = makeRef<DiamondTableViewCell>(this, size);
      diamond = static_cast<DiamondTableViewCell*>(cell.get());
    }
    diamond->setTier(static_cast<int>(idx));
    return cell;
  }
  auto* row = dynamic_cast<PropsTableViewCell*>(cell.get());
  if (!row) {
    cell = makeRef<PropsTableViewCell>(this, size);
    row = static_cast<PropsTableViewCell*>(cell.get());
  }
  row->setProp(Singleton<PropsManager>::getInstance()->getPropByIndex(static_cast<int>(idx)));
  return cell;
}

// Takes the point where the touch began, since a finger may start outside the list and be released
// over a button. A list without a parent is off the screen and accepts no tap.
bool ShopDialog::isTapInList(ScrollView* list, const Vec2& touchDown) {
  if (!list || !list->getParent() || list->isTouchMoved()) return false;
  // In the list's own space the visible window runs from 0 to the view size, however far the
  // content is scrolled. In a view 750 high, a touch at y = 760 is refused even if a button's
  // hidden part lies there.
  const Vec2 local = list->convertToNodeSpace(touchDown);
  const Size view = list->getViewSize();
  return local.x >= 0 && local.y >= 0 && local.x <= view.width && local.y <= view.height;
}
