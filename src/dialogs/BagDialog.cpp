/*
 * Shows the player's belongings as tiles in a vertical list, with the "+" tile after the last of
 * them. Each show builds the tiles anew from the player's counts and then refreshes them; they are
 * dropped when the bag has popped off. The tiles hang on one inner node inside the scroll view's
 * container, so a scroll moves them together, while the scroll bar is placed again from the
 * offset. Tiles call back into the bag to close open details and to ask whether a touch lies in
 * the window.
 */
#include "dialogs/BagDialog.h"

#include <algorithm>

#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/BagPropItem.h"
#include "engine/scene/Sprite.h"
#include "items/Prop.h"
#include "items/PropsManager.h"
#include "player/Player.h"
#include "services/Analytics.h"
#include "ui/ClippedShrinkButton.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"

using namespace engine;

namespace {
// The list's window sits a little below the panel's middle, clear of the title.
const float VIEW_CENTRE_Y = -0.02f;

Player* player() { return Singleton<Player>::getInstance(); }
}  // namespace

BagDialog::BagDialog() {
  _popStyle = POP_ZOOM;
  _panelScale =
      LayoutUtil::limitWidth(_background.get(), 0.8f, LayoutUtil::LIMIT_SHRINK_ONLY, LayoutUtil::RELATIVE_TO_VISIBLE);
  // This size is unscaled. What sits directly on the dialog is therefore multiplied by
  // _panelScale, while the contents of the scroll view use plain panel units, as the view itself
  // is scaled.
  const Size panel = _background->getContentSize();
  _titlePlate->setPosition(0, 0.5f * _panelScale * panel.height);  // on the panel's upper edge
  const float plateWidth = _titlePlate->getContentSize().width;
  // The plate ends up 70% as wide as the drawn panel: panel 1000 at scale 0.8 and plate 700 give
  // 0.8, so 560 of 800.
  if (plateWidth > 0) _titlePlate->setScale(0.7f * _panelScale * panel.width / plateWidth);
  setTitle(Singleton<Localization>::getInstance()->getLocalizedString("Bag"));

  const Size view(panel.width * VIEW_WIDTH, panel.height * VIEW_HEIGHT);
  _scrollView = ScrollView::create(view);
  _scrollView->setDirection(ScrollView::Direction::VERTICAL);
  _scrollView->setScale(_panelScale);
  // The view is placed by its lower left corner, hence the half sizes. With a panel 1000 high and
  // a view of 800, the corner is at -420 times the scale.
  _scrollView->setPosition(-0.5f * view.width * _panelScale,
                           (VIEW_CENTRE_Y * panel.height - 0.5f * view.height) * _panelScale);
  _scrollView->setDelegate(this);
  addChild(_scrollView.get());
  _innerNode = Node::create();
  _innerNode->setCascadeOpacityEnabled(true);
  _scrollView->getContainer()->setCascadeOpacityEnabled(true);
  _scrollView->getContainer()->addChild(_innerNode.get());

  // The bar shows where the window is in the list; it stays put as the list moves.
  _scrollBar = LayerColor::create(Color4B(255, 255, 255, 255), SCROLL_BAR_WIDTH, view.height);
  _scrollBar->setVisible(false);
  _scrollView->addChild(_scrollBar.get());

  _plusButton.reset(new ClippedShrinkButton("item_bg.png", _innerNode.get(), _scrollView.get()));
  _plusButton->getSprite()->setCascadeOpacityEnabled(true);
  const Size tile = _plusButton->getSprite()->getContentSize();
  RefPtr<Sprite> plus = Sprite::createWithSpriteFrameName("item_plus.png");
  plus->setPosition(tile.width * 0.5f, tile.height * 0.5f);
  _plusButton->addChild(plus.get());
  _plusButton->addShrinkCallback("item_plus_cb", [this]() { _onPlus(); });

  // The tiles live only while the bag is up.
  setPopOffCallback([this]() { _clearPropItems(); }, false);
}

// The view is counted and may outlive the bag, so it must forget its delegate. The tiles point
// back at the bag and go while it is still whole.
BagDialog::~BagDialog() {
  _scrollView->setDelegate(nullptr);
  _clearPropItems();
}

// Four columns of 0.225 make 0.9, exactly the window's width; the window's height of 0.8 shows
// about three and a half rows.
float BagDialog::getColumnWidth() const { return TILE_FRACTION * _background->getContentSize().width; }
float BagDialog::getRowHeight() const { return TILE_FRACTION * _background->getContentSize().height; }

void BagDialog::onShow(const Vec2& position) {
  PopupDialog::onShow(position);
  _initPropItems();
  // New tiles carry a placeholder count until they are refreshed.
  refresh();
}

void BagDialog::onHide() {
  PopupDialog::onHide();
  _stopCarWobble();
}

void BagDialog::refresh() {
  for (auto& item : _items) item->refresh();
}

// Closes the touched tile's own detail too; that tile opens it again when the touch ends on it.
void BagDialog::_onPropItemTouchDown(BagPropItem*) { _hideAllItemDetails(); }

void BagDialog::_hideAllItemDetails() {
  for (auto& item : _items)
    if (item->isDetailShown()) item->showDetail(false);
}

void BagDialog::_stopCarWobble() {
  for (auto& item : _items) item->disableJelly();
}

void BagDialog::_clearPropItems() { _items.clear(); }

// Splits the props into two lists and joins them, so each half keeps its order: counts a 0, b 2, c
// 1 give b, c, a. The index loop stops at the first null.
std::vector<Prop*> BagDialog::_getOrderedProps() const {
  auto* props = Singleton<PropsManager>::getInstance();
  std::vector<Prop*> owned, rest;
  for (int i = 0; Prop* prop = props->getPropByIndex(i); ++i)
    (player()->getPropNum(prop->getName()) > 0 ? owned : rest).push_back(prop);
  owned.insert(owned.end(), rest.begin(), rest.end());
  return owned;
}

void BagDialog::_initPropItems() {
  _clearPropItems();
  const float column = getColumnWidth();
  const float row = getRowHeight();
  auto place = [column, row](int i) {
    // Column centres lie at -1.5, -0.5, 0.5 and 1.5 widths around the middle, and rows go down
    // from zero. Tile 5 is in column 1 of row 1, at (-0.5 x column, -row).
    return Vec2((static_cast<float>(i % COLUMNS) - 1.5f) * column, -static_cast<float>(i / COLUMNS) * row);
  };

  for (Prop* prop : _getOrderedProps()) {
    const int count = player()->getPropNum(prop->getName());
    // Drops the props the player does not own, which the ordered list puts at its end.
    if (count < 1) continue;
    _items.emplace_back(new BagPropItem(prop, count, this, _innerNode.get()));
  }
  auto* props = Singleton<PropsManager>::getInstance();
  for (int i = 0; Prop* car = props->getCarPropByIndex(i); ++i) {
    const int count = player()->getPropNum(car->getName());
    if (count < 1) continue;
    _items.emplace_back(new BagPropItem(car, count, this, _innerNode.get()));
  }
  for (size_t i = 0; i < _items.size(); ++i) _items[i]->setPosition(place(static_cast<int>(i)));
  // The "+" tile takes the first free index, which also gives the row count: 7 tiles make 2 rows,
  // 8 make 3.
  const int plus = static_cast<int>(_items.size());
  _plusButton->setPosition(place(plus));

  // Rows in use: the "+" tile is on the last one.
  const Size view = _scrollView->getViewSize();
  // Never less than the window, so that a short list still starts at the top.
  const float inner = std::max(view.height, row * static_cast<float>(plus / COLUMNS + 1));
  _scrollView->setContentSize(Size(view.width, inner));
  // The grid's zero point is the centre of the first row, half a row below the content's upper
  // edge.
  _innerNode->setPosition(view.width * 0.5f, inner - row * 0.5f);
  _scrollView->setContentOffset(_scrollView->getMinContainerOffset());
  _updateScrollBar();
}

void BagDialog::_updateScrollBar() {
  // The constructor sets the delegate before it makes the bar, so a scroll notice could come
  // without one.
  if (!_scrollBar) return;
  const Size view = _scrollView->getViewSize();
  const float inner = _scrollView->getContainer()->getContentSize().height;
  _scrollBar->setVisible(inner > view.height);
  // Past this point the list is taller than the window, so the division by -top below is not by
  // zero.
  if (inner <= view.height) return;
  // The bar is to the window as the window is to the list: a window of 800 over a list of 1600
  // gives 400.
  const float length = view.height * view.height / inner;
  const float top = _scrollView->getMinContainerOffset().y;  // the list's top in the window
  // Runs from 0 at the list's top to 1 at its end: with top -800, an offset of -600 gives 0.25.
  // The clamp holds the bar in place when the list is pulled past an end.
  const float shown = std::clamp((_scrollView->getContentOffset().y - top) / -top, 0.0f, 1.0f);
  _scrollBar->changeHeight(length);
  // Continuing that example, the bar can travel 800 - 4 - 400 = 396, and 2 + 396 x 0.75 puts its
  // lower end at 299.
  _scrollBar->setPosition(view.width - SCROLL_BAR_MARGIN - SCROLL_BAR_WIDTH,
                          SCROLL_BAR_MARGIN + (view.height - 2 * SCROLL_BAR_MARGIN - length) * (1.0f - shown));
}

bool BagDialog::isInView(const Vec2& world) const { return ClippedShrinkButton::isInWindow(_scrollView.get(), world); }

void BagDialog::scrollViewDidScroll(ScrollView*) {
  _updateScrollBar();
  // A detail is pinned to the tile it opened from; it does not follow the list.
  if (_scrollView->isDragging()) _hideAllItemDetails();
}

void BagDialog::_onPlus() {
  Singleton<Analytics>::getInstance()->onEvent("bag_plus_btn_click");
  _hideAllItemDetails();
  _stopCarWobble();
  Singleton<DialogManager>::getInstance()->show(DialogManager::SHOP_DIALOG,
                                                LayoutUtil::worldPosition(_plusButton->getSprite()), [this]() {
                                                  // Whatever was bought shows in the bag at once.
                                                  if (!isShown()) return;
                                                  // A refresh alone would not do, as a newly bought
                                                  // prop has no tile yet. Building anew also takes the
                                                  // list back to its top.
                                                  _initPropItems();
                                                  refresh();
                                                });
}
