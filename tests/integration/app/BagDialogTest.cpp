// The bag on the map: which tiles it shows and where, what each tile's button
// does (use, refill with the gas flight, purchase, a car), taps against scrolls,
// counts that follow the player, the car dialog and the shop's round trip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameObservers.h"
#include "dialogs/BagDialog.h"
#include "dialogs/BagPropItem.h"
#include "dialogs/PropCarDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "engine/app/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "integration/app/MapDialogsFixture.h"
#include "items/Prop.h"
#include "items/PropCar.h"
#include "items/PropsManager.h"
#include "match/LevelManager.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
// Each test sets what the player owns, opens the real bag and reads it back through its getters.
// The order matters: own() comes before openBag(), because an open bag gives a newly gained prop
// no tile until a dialog above it has closed.
class BagDialogTest : public testutil::MapDialogsTest {
 protected:
  // The player owns exactly these (name and count); everything else is 0.
  void own(const std::vector<std::pair<std::string, int>>& owned) {
    // The names are collected before any count is set, so the walk over getProps() does not depend
    // on what setPropNum does to that container.
    std::vector<std::string> names;
    for (const auto& entry : player()->getProps()) names.push_back(entry.first);
    for (const auto& name : names) player()->setPropNum(name, 0, false);
    for (const auto& entry : owned) player()->setPropNum(entry.first, entry.second, false);
  }
  BagDialog* openBag() { return open<BagDialog>(DialogManager::BAG_DIALOG); }
  // Null when the bag has no tile of that name, so callers check before using it. The pointer is
  // borrowed from the bag's own list, which is emptied when the bag closes.
  static BagPropItem* tile(BagDialog* bag, const std::string& name) {
    for (const auto& item : bag->getItems())
      if (item->getProp()->getName() == name) return item.get();
    return nullptr;
  }
  static std::vector<std::string> names(BagDialog* bag) {
    std::vector<std::string> out;
    for (const auto& item : bag->getItems()) out.push_back(item->getProp()->getName());
    return out;
  }
  // The spot of tile i in the bag's grid, from the inner node.
  static Vec2 slot(BagDialog* bag, int i) {
    // Columns are centred on x = 0: i = 0 to 3 gives -1.5, -0.5, 0.5 and 1.5 column widths. The
    // row is an integer division, so tile 4 starts the second row, one row height lower, and tile
    // 7 ends it.
    return Vec2((static_cast<float>(i % 4) - 1.5f) * bag->getColumnWidth(),
                -static_cast<float>(i / 4) * bag->getRowHeight());
  }
  // Releases a dialog id the game may already fill, for a stand-in to take.
  static void freeIds(std::initializer_list<DialogManager::DialogID> ids) {
    for (auto id : ids) dialogs()->unregisterDialog(id);
  }
};
}  // namespace

TEST_F(BagDialogTest, TilesComeInOrderFourToARowWithThePlusLast) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, int>> owned;
    std::vector<std::string> tiles;
  };
  // The second case hands the props over out of order, so the expected order has to come from the
  // bag: props first, then cars, each by name. The magnet has a count of 0 and must get no tile.
  // The seven tiles fill slots 0 to 6, which puts the "+" in slot 7, the last place of the second
  // row.
  const Case cases[] = {
      {"nothing owned: the \"+\" alone, first", {}, {}},
      {"props by name with a count, then the cars by name",
       {{"swap", 1},
        {"gas_primary", 3},
        {"hammer", 2},
        {"pass_level", 1},
        {"shuffle", 4},
        {"car_taxi", 1},
        {"car_mustang", 1},
        {"magnet", 0}},
       {"gas_primary", "hammer", "pass_level", "shuffle", "swap", "car_mustang", "car_taxi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own(c.owned);
    BagDialog* bag = openBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(names(bag), c.tiles);
    for (size_t i = 0; i < bag->getItems().size(); ++i)
      EXPECT_EQ(bag->getItems()[i]->getSprite()->getPosition(), slot(bag, static_cast<int>(i))) << "tile " << i;
    const int plus = static_cast<int>(c.tiles.size());
    EXPECT_EQ(bag->getPlusButton()->getSprite()->getPosition(), slot(bag, plus)) << "the \"+\" is tile " << plus;
    EXPECT_TRUE(bag->isInView(centreOf(bag->getPlusButton()))) << "the list starts at its top";
    EXPECT_FALSE(bag->getScrollBar()->isVisible()) << "all in the window: nothing to scroll";
    dialogs()->closeAll();
    // The bag is still read after it has closed: the dialog object outlives its time on screen,
    // and only its tiles go.
    advance(0.5f);
    EXPECT_TRUE(bag->getItems().empty()) << "the tiles go with the bag";
  }
}

TEST_F(BagDialogTest, EachTileButtonUsesRefillsOrOpensThePurchase) {
  freeIds({DialogManager::PROP_PURCHASE_DIALOG});
  ShownDialogs shown({DialogManager::PROP_PURCHASE_DIALOG});
  AnalyticsReports reports;
  auto* levels = Singleton<LevelManager>::getInstance();
  const int amount = static_cast<int>(levels->getLevelAmount());
  // Levels 0 to n - 1 get three stars after a reset, which makes n the latest level: passLevels(4)
  // leaves level 4 as the latest, and a skip then moves it to 5.
  auto passLevels = [](int n) {
    player()->resetLevels();
    for (int i = 0; i < n; ++i) player()->updateLevelStars(i, 3);
  };
  struct Case {
    const char* what;
    std::string prop;
    int latestLevel;  // levels passed before
    int energyBefore;
    const char* caption;
    // Out of the two that own() gives in each case.
    int countAfter;
    int latestAfter;
    int energyAfter;
    bool purchase;  // the purchase dialog opens for the prop instead
  };
  // Only a use that takes effect costs a prop. The can lifts the energy from 2 to 5 and leaves one
  // of two, and the skip from level 4 also leaves one. On the last level there is nowhere to go,
  // so both skips remain. The hammer keeps its count too, because its button leads to the purchase
  // dialog.
  const Case cases[] = {
      {"gas: flies to the map, then refills", "gas_intermediate", 1, 2, "Use", 1, 1, 5, false},
      {"level skip", "pass_level", 4, 5, "Use", 1, 5, 5, false},
      {"level skip on the last level does nothing", "pass_level", amount - 1, 5, "Use", 2, amount - 1, 5, false},
      {"a match prop is only bought here", "hammer", 1, 5, "Purchase", 2, 1, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    passLevels(c.latestLevel);
    player()->setEnergy(c.energyBefore, false);
    own({{c.prop, 2}});
    BagDialog* bag = openBag();
    BagPropItem* item = tile(bag, c.prop);
    ASSERT_NE(item, nullptr);
    tapOn(item);
    // The first tap only opens the detail. The action button belongs to it, so it is tapped after
    // the detail is known to be shown.
    advance(0.2f);
    ASSERT_TRUE(item->isDetailShown());
    EXPECT_EQ(item->getActionCaption()->getString(), c.caption);
    const size_t purchasesBefore = shown.ids().size();
    tapOn(item->getActionButton());
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    if (c.prop.rfind("gas_", 0) == 0) {
      EXPECT_TRUE(bag->isBusy()) << "the bag waits for the can to land";
      EXPECT_EQ(player()->getEnergy(), c.energyBefore) << "not yet: the can is in the air";
      // Two cans are owned, so a second use would leave 0. The expected count of 1 shows that the
      // busy bag ignored this press.
      tapOn(item->getActionButton());  // a second press while it flies
    }
    // Long enough for the can to land. The count and the energy change then, not at the press.
    advance(0.6f);
    EXPECT_FALSE(bag->isBusy());
    EXPECT_EQ(player()->getPropNum(c.prop), c.countAfter);
    EXPECT_EQ(player()->getLatestLevelId(), c.latestAfter);
    EXPECT_EQ(player()->getEnergy(), c.energyAfter);
    EXPECT_EQ(item->getCountLabel()->getString(), std::to_string(c.countAfter)) << "the tile follows";
    EXPECT_EQ(shown.ids().size() - purchasesBefore, c.purchase ? 1u : 0u);
    if (c.purchase) {
      EXPECT_EQ(shown.subjects().back(), c.prop);
    }
    dialogs()->closeAll();
    advance(0.5f);
  }
}

TEST_F(BagDialogTest, ATapOpensTheDetailAScrollDoesNot) {
  // Every car and every prop: seven rows, more than the window holds.
  std::vector<std::pair<std::string, int>> owned;
  auto* props = Singleton<PropsManager>::getInstance();
  // Both loops end at the null that comes back for the first index past the last prop.
  for (int i = 0; Prop* p = props->getPropByIndex(i); ++i) owned.emplace_back(p->getName(), 1);
  for (int i = 0; Prop* p = props->getCarPropByIndex(i); ++i) owned.emplace_back(p->getName(), 1);
  own(owned);
  BagDialog* bag = openBag();
  BagPropItem* first = tile(bag, "gas_advance");
  BagPropItem* second = tile(bag, "gas_intermediate");
  ASSERT_TRUE(first && second);
  // Measured while the list stands at its top. Each case below scrolls back there when it is done,
  // or this point would no longer lie on the first tile.
  const Vec2 at = centreOf(first);

  // The scroll bar: at the window's top right corner, then at its bottom.
  engine::ScrollView* list = bag->getScrollView();
  engine::Node* bar = bag->getScrollBar();
  const engine::Size view = list->getViewSize();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_FLOAT_EQ(bar->getPositionX(), view.width - 2 - 4);
  // The bar's position is its lower edge, so its top edge is position plus height, here 2 below
  // the top of the window.
  EXPECT_FLOAT_EQ(bar->getPositionY() + bar->getContentSize().height, view.height - 2);
  // The bar takes the same share of the window as the window takes of the content: content twice
  // as high as the window gives a bar of half the window's height.
  EXPECT_FLOAT_EQ(bar->getContentSize().height,
                  view.height * view.height / list->getContainer()->getContentSize().height);
  // The minimum offset shows the top of the list and the maximum its end, so the bar is at the
  // bottom of the window here and is sent back up afterwards.
  list->setContentOffset(list->getMaxContainerOffset());
  EXPECT_FLOAT_EQ(bar->getPositionY(), 2);
  list->setContentOffset(list->getMinContainerOffset());

  struct Case {
    const char* what;
    float releaseDy;
    bool cancelled;
    bool detail;
  };
  // The first two cases sit on either side of the limit: 10 units still count as a tap, 11 do not.
  // The order matters as well. The first case leaves the detail open, so the false expected in the
  // second also means that it has closed since.
  const Case cases[] = {{"released 10 units off: a tap", 10.0f, false, true},
                        {"released 11 units off: the list was scrolled", 11.0f, false, false},
                        {"taken away where it began", 0.0f, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* touches = engine::Director::getInstance()->getEventDispatcher();
    touches->injectTouchBegan(0, at);
    advance(0.05f);
    if (c.cancelled)
      touches->injectTouchCancelled(0, at);
    else
      touches->injectTouchEnded(0, Vec2(at.x, at.y + c.releaseDy));
    advance(0.1f);
    EXPECT_EQ(first->isDetailShown(), c.detail);
    bag->getScrollView()->setContentOffset(bag->getScrollView()->getMinContainerOffset());
  }
  tapOn(first);
  advance(0.1f);
  ASSERT_TRUE(first->isDetailShown());
  tapOn(second);
  advance(0.1f);
  EXPECT_FALSE(first->isDetailShown()) << "a touch on another tile closes the first detail";
  EXPECT_TRUE(second->isDetailShown());

  BagPropItem* last = bag->getItems().back().get();
  ASSERT_FALSE(bag->isInView(centreOf(last))) << "the last row is below the window";
  auto* touches = engine::Director::getInstance()->getEventDispatcher();
  // The tile keeps its place in the scrolled content even where the window does not show it, so a
  // touch can still land on its rectangle. The bag has to turn it down by checking the point
  // against the window.
  touches->injectTouchBegan(0, centreOf(last));
  advance(0.05f);
  touches->injectTouchEnded(0, centreOf(last));
  advance(0.1f);
  EXPECT_FALSE(last->isDetailShown()) << "a tile out of sight is not touched";
}

TEST_F(BagDialogTest, CountsAndCaptionsFollowThePlayerWhileShown) {
  own({{"gas_primary", 1}, {"car_mustang", 1}, {"car_mini_cooper", 1}});
  // Set before the bag opens, because the in-use mark, unlike a count, does not follow a later
  // change until a dialog above the bag has closed.
  player()->setActiveCar(JELLY_RED, "car_mustang", false);
  BagDialog* bag = openBag();
  BagPropItem* gas = tile(bag, "gas_primary");
  ASSERT_NE(gas, nullptr);
  gas->showDetail(true);
  // Energy is low so that the can has something to refill.
  player()->setEnergy(1, false);
  tapOn(gas->getActionButton());
  advance(0.6f);
  // The tile stays in place at a count of 0 while the bag is open, although a bag opened with that
  // count would not show it at all.
  EXPECT_EQ(gas->getCountLabel()->getString(), "0");
  EXPECT_EQ(gas->getActionCaption()->getString(), "Purchase") << "none left: it can only be bought";
  // No frame runs between this call and the checks, so the tile has to update within the call
  // itself.
  player()->increasePropNum("gas_primary", 3, false);
  EXPECT_EQ(gas->getCountLabel()->getString(), "3");
  EXPECT_EQ(gas->getActionCaption()->getString(), "Use");

  // Cars: the one driven shows the mark and no button.
  BagPropItem* mustang = tile(bag, "car_mustang");
  BagPropItem* mini = tile(bag, "car_mini_cooper");
  ASSERT_TRUE(mustang && mini);
  EXPECT_TRUE(mustang->getInUseMark()->isVisible());
  EXPECT_FALSE(mustang->getActionButton()->getSprite()->isVisible());
  EXPECT_FALSE(mini->getInUseMark()->isVisible());
  EXPECT_TRUE(mini->getActionButton()->getSprite()->isVisible());
}

TEST_F(BagDialogTest, ACarOpensTheCarDialogAndTheTilesRefreshAfter) {
  freeIds({DialogManager::PROP_CAR_DIALOG});
  ShownDialogs shown({DialogManager::PROP_CAR_DIALOG}, true);
  own({{"car_mustang", 1}, {"car_mini_cooper", 1}});
  player()->setActiveCar(JELLY_RED, "car_mustang", false);
  BagDialog* bag = openBag();
  BagPropItem* mini = tile(bag, "car_mini_cooper");
  ASSERT_NE(mini, nullptr);
  tapOn(mini);
  advance(0.1f);
  ASSERT_EQ(shown.ids(), std::vector<int>{DialogManager::PROP_CAR_DIALOG});
  EXPECT_EQ(shown.subjects(), std::vector<std::string>{"car_mini_cooper"});
  EXPECT_FALSE(mini->isDetailShown()) << "a car has the car dialog, not the detail";
  // The car dialog's "Use" makes it the red car; the tile shows it once that dialog goes.
  player()->setActiveCar(JELLY_RED, "car_mini_cooper", false);
  EXPECT_FALSE(mini->getInUseMark()->isVisible());
  dialogs()->closeCurrent();
  advance(0.3f);
  EXPECT_TRUE(mini->getInUseMark()->isVisible());
  EXPECT_FALSE(tile(bag, "car_mustang")->getInUseMark()->isVisible()) << "nor is the red car before it in use";
}

TEST_F(BagDialogTest, ThePlusOpensTheShopAndWhatWasBoughtIsThereAfter) {
  freeIds({DialogManager::SHOP_DIALOG});
  ShownDialogs shown({DialogManager::SHOP_DIALOG}, true);
  AnalyticsReports reports;
  own({{"car_mustang", 1}});
  BagDialog* bag = openBag();
  tapOn(bag->getPlusButton());
  advance(0.1f);
  EXPECT_EQ(shown.ids(), std::vector<int>{DialogManager::SHOP_DIALOG});
  EXPECT_EQ(reports.events, std::vector<std::string>{"bag_plus_btn_click"});
  player()->increasePropNum("shuffle", 2, false);  // bought in the shop
  // The shop is still up, so the new prop has no tile yet. After it closes, shuffle goes in ahead
  // of the car, since props precede cars, and the "+" moves from slot 1 to slot 2.
  EXPECT_EQ(names(bag), std::vector<std::string>{"car_mustang"});
  dialogs()->closeCurrent();
  advance(0.3f);
  EXPECT_EQ(names(bag), (std::vector<std::string>{"shuffle", "car_mustang"}));
  EXPECT_EQ(bag->getPlusButton()->getSprite()->getPosition(), slot(bag, 2));
}

// With the game's own car and purchase dialogs: each comes up for its tile.
TEST_F(BagDialogTest, TheCarAndPurchaseDialogsComeUpForTheirTile) {
  own({{"hammer", 1}, {"car_taxi", 1}});
  BagDialog* bag = openBag();
  tapOn(tile(bag, "car_taxi"));
  advance(0.5f);
  // The cast gives null for a dialog of another class, so the check that follows covers the type
  // as well as the presence of a dialog.
  auto* car = dynamic_cast<PropCarDialog*>(topDialog());
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->getProp(), nullptr);
  EXPECT_EQ(car->getProp()->getName(), "car_taxi");
  dialogs()->closeCurrent();
  advance(0.5f);

  BagPropItem* hammer = tile(bag, "hammer");
  tapOn(hammer);
  advance(0.2f);
  tapOn(hammer->getActionButton());
  advance(0.5f);
  auto* purchase = dynamic_cast<PropPurchaseDialog*>(topDialog());
  ASSERT_NE(purchase, nullptr);
  ASSERT_NE(purchase->getProp(), nullptr);
  EXPECT_EQ(purchase->getProp()->getName(), "hammer");
}
