// The shop and the two purchase dialogs, driven by touches as a player would:
// what a purchase costs and grants, the quantity, the cars' layout, the tabs
// each way in lands on, the car dialog's buttons, and the diamond packs
// through the desktop billing sandbox.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameObservers.h"
#include "app/GameManager.h"
#include "bridge/Billing.h"
#include "bridge/BillingSandbox.h"
#include "bridge/Exports.h"
#include "commerce/Payment.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "dialogs/PropCarDialog.h"
#include "dialogs/PropPurchaseDialog.h"
#include "dialogs/ShopDialog.h"
#include "engine/app/Director.h"
#include "engine/device/Device.h"
#include "engine/io/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "integration/app/OfflineGameTest.h"
#include "items/PropCar.h"
#include "items/PropsManager.h"
#include "menus/MapMenu.h"
#include "net/HttpHelper.h"
#include "player/Player.h"
#include "ui/DialogManager.h"
#include "ui/JellyButton.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"

using engine::Vec2;

namespace {
// Five starter cars (a new player owns them all), one car for sale and two props.
const char* SMALL_CATALOGUE = R"({"version":1,"props":[
{"name":"car_mustang","class":"PropCar","icon":"car_mustang.png","price":100,"title_cn":"野马","title_en":"Mustang","desc_cn":"红","desc_en":"Red","attribute1":"1","attribute2":"","usage":"0"},
{"name":"car_alfa_romeo","class":"PropCar","icon":"car_alfa_romeo.png","price":100,"title_cn":"阿尔法","title_en":"Alfa","desc_cn":"黄","desc_en":"Yellow","attribute1":"2","attribute2":"","usage":"0"},
{"name":"car_jeep_wrangler","class":"PropCar","icon":"car_jeep_wrangler.png","price":100,"title_cn":"吉普","title_en":"Jeep","desc_cn":"蓝","desc_en":"Blue","attribute1":"3","attribute2":"","usage":"0"},
{"name":"car_volkswagen_beetle","class":"PropCar","icon":"car_volkswagen_beetle.png","price":100,"title_cn":"甲壳虫","title_en":"Beetle","desc_cn":"白","desc_en":"White","attribute1":"4","attribute2":"","usage":"0"},
{"name":"car_maserati_gts","class":"PropCar","icon":"car_maserati_gts.png","price":100,"title_cn":"玛莎拉蒂","title_en":"Maserati","desc_cn":"橙","desc_en":"Orange","attribute1":"5","attribute2":"","usage":"0"},
{"name":"hammer","class":"PropHammer","icon":"prop_hammer.png","price":150,"title_cn":"锤子","title_en":"Hammer","desc_cn":"砸","desc_en":"Smash","attribute1":"0","attribute2":"","usage":"1"},
{"name":"shuffle","class":"PropShuffle","icon":"prop_shuffle.png","price":20,"title_cn":"洗牌","title_en":"Shuffle","desc_cn":"洗","desc_en":"Mix","attribute1":"0","attribute2":"","usage":"0"}
]})";

// Builds just enough of the game for the shop's dialogs to take real touches. SetUp prepares what
// does not depend on the test: sprites, English texts, a refused server address and the billing
// sandbox. Each test must then call begin, which loads a catalogue, logs a guest in and creates
// the dialogs, and only after it use show and press. Toasts and analytics reports are recorded
// from the start and emptied at the end of begin, so a test sees only what it caused itself.
class ShopTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    auto* director = engine::Director::getInstance();
    // The scale, the sprite frames and the texts are in place before begin creates the dialogs
    // that draw with them.
    director->setContentScaleFactor(GameManager::contentScaleFor(director->getFrameSize().width));
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    engine::Device::setLanguageOverride("en");
    auto* texts = Singleton<Localization>::getInstance();
    texts->prepareLocal(true);
    texts->init();
    // Connections to a port without a listener are refused at once, so the guest login ends
    // without a real server.
    Singleton<HttpHelper>::getInstance()->setBaseUrl("http://127.0.0.1:" + std::to_string(testutil::closedPort()));
    // Billing takes ownership; the raw pointer is kept so that tests can wait for a payment's
    // answer. The instance is installed before Payment is initialised.
    sandbox = new BillingSandbox();
    Billing::setInstance(std::unique_ptr<Billing>(sandbox));
    Singleton<Payment>::getInstance()->init();
  }
  void TearDown() override {
    Singleton<DialogManager>::getInstance()->closeAll();
    // Has to come before the instance is replaced: Billing owns the sandbox, and this pointer must
    // not be used after that.
    sandbox->waitForPending();
    Billing::setInstance(nullptr);
    engine::Device::setLanguageOverride("");
    AppFixture::TearDown();
  }
  // The catalogue (the game's own, or a text), a guest's first record, every dialog.
  void begin(const char* catalogue = nullptr) {
    // The order matters: the local catalogue first, then the test's own text if there is one, and
    // init last, so that the player and the dialogs set up below find the final list of props.
    auto* props = Singleton<PropsManager>::getInstance();
    props->prepareLocal(true);
    if (catalogue) props->updateFromServer(catalogue);
    props->init();
    player()->init();
    player()->login(0, "guest", "", "", "Guest", "", -1);
    auto* gm = Singleton<GameManager>::getInstance();
    dialogs()->init(gm->getDialogLayer(), gm->getDialogBackdrop());
    // The guest login's exchange with the (absent) server ends first: its
    // spinner holds every touch off.
    for (int i = 0; i < 400 && Singleton<ToastUtil>::getInstance()->isSpinning(); ++i) {
      // Frames alone are not enough, since the refused request completes in real time; the short
      // sleep gives it that. 400 rounds allow about 20 s of game time and at least 2 s of real
      // time.
      advance(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal check leaves only begin itself; the calling test goes on, with the records below not
    // emptied.
    ASSERT_FALSE(Singleton<ToastUtil>::getInstance()->isSpinning());
    advance(ToastUtil::SPINNER_FADE_DURATION + 0.1f);  // its backdrop fades out before it goes
    // The login may have left toasts and reports of its own.
    toasts.all.clear();
    reports.all.clear();
    reports.events.clear();
  }
  static Player* player() { return Singleton<Player>::getInstance(); }
  static DialogManager* dialogs() { return Singleton<DialogManager>::getInstance(); }
  template <class D>
  D* show(DialogManager::DialogID id) {
    // The cast gives null when the id belongs to a dialog of another type, which is why tests
    // check the result. The advance lets the dialog finish appearing before it is touched.
    auto* d = dynamic_cast<D*>(dialogs()->show(id, Vec2(0, 0), nullptr));
    advance(0.3f);
    return d;
  }
  // A finger down on the button's middle and up again.
  void press(ButtonObject* button, float hold = 0.1f) {
    // The point is taken once, before the touch, so the finger comes up where it went down even if
    // the button shrinks or moves under it.
    const Vec2 at = LayoutUtil::worldPosition(button->getSprite());
    touchDown(at);
    advance(hold);
    touchUp(at);
    advance(0.1f);
  }
  PropPurchaseDialog* purchaseDialogFor(const char* prop) {
    auto* d = show<PropPurchaseDialog>(DialogManager::PROP_PURCHASE_DIALOG);
    // The prop is named after the dialog is shown, so price, total and quantity row are read only
    // once this call has returned.
    d->setSubject(prop);
    return d;
  }

  BillingSandbox* sandbox = nullptr;
  Toasts toasts;
  AnalyticsReports reports;
};
}  // namespace

// With 1000 diamonds and hammers at 150, six cost 900 and leave 100 diamonds and 2 + 6 = 8
// hammers; seven cost 1050 and are refused. The total is shown in full in both cases, even when it
// exceeds a 32-bit integer.
TEST_F(ShopTest, APropCostsItsPriceTimesTheQuantityAndNeverMoreThanThePlayerHas) {
  begin(SMALL_CATALOGUE);
  struct Case {
    int quantity;
    bool bought;
    const char* total;
  };
  // 150 x 14316558 does not fit 32 bits: it must not turn into a negative cost.
  const Case cases[] = {
      {7, false, "1050"}, {6, true, "900"}, {14316558, false, "2147483700"}, {INT_MAX, false, "322122547050"}};
  // 14316558 x 150 is 2147483700, which is 53 above INT_MAX. Held in 32 bits it would come out
  // negative, pass the check against the player's gold and add diamonds instead of taking them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quantity);
    // Gold, hammers and records are set afresh in each round, because the round that buys would
    // change what the next one starts from.
    player()->setGold(1000, true);
    player()->setPropNum("hammer", 2, true);
    toasts.all.clear();
    reports.all.clear();
    reports.events.clear();
    auto* d = purchaseDialogFor("hammer");
    ASSERT_NE(d, nullptr);
    d->setQuantity(c.quantity);
    EXPECT_EQ(d->getTotalLabel()->getString(), c.total);
    press(d->getConfirmButton());
    if (c.bought) {
      EXPECT_EQ(player()->getGold(), 100);
      EXPECT_EQ(player()->getPropNum("hammer"), 8);
      EXPECT_TRUE(toasts.all.empty());
      // The full list also fixes the order: the click is reported before the purchase. A refused
      // purchase reports a click and a failure, both as events.
      EXPECT_EQ(reports.all,
                (std::vector<std::string>{"event:prop_purchase_btn_click_hammer", "prop_purchase:hammer"}));
      // The dialog celebrates, ignores taps outside meanwhile, and stays open.
      EXPECT_TRUE(d->isBusy());
      // A point near the screen's corner, outside the dialog: such a tap must not close it while
      // it celebrates.
      tap(Vec2(20, 20));
      advance(2.0f);
      EXPECT_FALSE(d->isBusy());
      EXPECT_FALSE(d->isModal());
      // The tap was ignored and not merely delayed: two seconds later the dialog is still the
      // current one.
      EXPECT_EQ(dialogs()->getCurrent(), d);
      EXPECT_EQ(d->getFlyingIcon()->getOpacity(), 0);
    } else {
      EXPECT_EQ(player()->getGold(), 1000);
      EXPECT_EQ(player()->getPropNum("hammer"), 2);
      EXPECT_EQ(toasts.all, std::vector<std::string>{"Not enough diamonds@3"});
      EXPECT_EQ(reports.events,
                (std::vector<std::string>{"prop_purchase_btn_click_hammer", "prop_purchased_fail_hammer"}));
      EXPECT_EQ(dialogs()->getCurrent(), d);
    }
    dialogs()->closeAll();
    advance(0.3f);
  }
}

// Presses the real plus and minus buttons and compares the number kept, the number shown and the
// total after each press, so that none of the three can drift from the others.
TEST_F(ShopTest, QuantityStaysAtLeastOneFollowsItsButtonsAndStartsAtOneOnEveryOpening) {
  begin(SMALL_CATALOGUE);
  auto* d = purchaseDialogFor("hammer");
  ASSERT_NE(d, nullptr);
  struct Step {
    ShrinkButton* button;
    int quantity;
  };
  // The first minus, at 1, has no effect; three pluses reach 4, three minuses return to 1, and the
  // last minus again stays there.
  const Step steps[] = {{d->getMinusButton(), 1}, {d->getPlusButton(), 2},  {d->getPlusButton(), 3},
                        {d->getPlusButton(), 4},  {d->getMinusButton(), 3}, {d->getMinusButton(), 2},
                        {d->getMinusButton(), 1}, {d->getMinusButton(), 1}};
  for (const Step& s : steps) {
    press(s.button);
    EXPECT_EQ(d->getQuantity(), s.quantity);
    EXPECT_EQ(d->getQuantityLabel()->getString(), std::to_string(s.quantity));
    EXPECT_EQ(d->getTotalLabel()->getString(), std::to_string(150 * s.quantity));
  }
  // One more than INT_MAX is undefined for a signed int, so the button has to stop at the limit
  // and not add first.
  d->setQuantity(INT_MAX);
  press(d->getPlusButton());
  EXPECT_EQ(d->getQuantity(), INT_MAX) << "the counter does not wrap round";
  press(d->getPlusButton());
  press(d->getPlusButton());
  // The dialog closes while it holds INT_MAX, so the 1 checked next can only come from opening it
  // again for the prop.
  dialogs()->closeCurrent();
  advance(0.3f);
  d = purchaseDialogFor("hammer");
  EXPECT_EQ(d->getQuantity(), 1);
  EXPECT_EQ(d->getTotalLabel()->getString(), "150");
  EXPECT_TRUE(d->getQuantityRow()->isVisible());
  dialogs()->closeCurrent();
  advance(0.3f);
  // A car is bought one at a time.
  d = purchaseDialogFor("car_mustang");
  EXPECT_EQ(d->getProp()->getName(), "car_mustang");
  // The row is hidden, leaving a player no buttons to ask for a second car.
  EXPECT_FALSE(d->getQuantityRow()->isVisible());
}

// The shop is entered in three ways and its tabs are pressed in between. The tab in front is
// recognised both by the type and by whose view hangs in the content node.
TEST_F(ShopTest, TheShopLandsOnPropsAndFromTheMapsDiamondCounterOnDiamonds) {
  begin();
  auto* shop = show<ShopDialog>(DialogManager::SHOP_DIALOG);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_PROPS);
  EXPECT_EQ(shop->getPropsView()->getParent(), shop->getContentNode());
  press(shop->getTabButton(ShopDialog::TYPE_CARS));
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_CARS);
  // A tab that is left has its view taken out of the node tree, not just hidden, so its parent is
  // null.
  EXPECT_EQ(shop->getPropsView()->getParent(), nullptr);
  EXPECT_EQ(shop->getCarsView()->getParent(), shop->getContentNode());
  press(shop->getTabButton(ShopDialog::TYPE_DIAMOND));
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_DIAMOND);
  // Two events for two presses: landing on the props tab when the shop opens reports nothing.
  EXPECT_EQ(reports.events, (std::vector<std::string>{"shop_cars_btn_click", "shop_diamonds_btn_click"}));
  dialogs()->closeCurrent();
  advance(0.3f);
  // Again from the map's shop button: props; from its diamond counter: diamonds.
  auto map = std::make_unique<MapMenu>();
  // This map is made by the test and not shown through the MenuManager, so onShow is called by
  // hand before its buttons are pressed.
  map->onShow();
  advance(0.1f);
  reports.events.clear();
  press(map->getShopButton());
  advance(0.3f);
  ASSERT_EQ(dialogs()->getCurrent(), shop);
  // It is the same dialog object that was closed on its diamond tab, so the props tab here proves
  // that each way in chooses the tab anew.
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_PROPS);
  dialogs()->closeCurrent();
  advance(0.3f);
  press(map->getGoldSlot());
  advance(0.3f);
  ASSERT_EQ(dialogs()->getCurrent(), shop);
  EXPECT_EQ(shop->getType(), ShopDialog::TYPE_DIAMOND);
  EXPECT_EQ(reports.events, (std::vector<std::string>{"map_shop_btn_click", "map_diamond_btn_click"}));
}

// One expected layout of the cars tab. Positions are fractions of the dialog's box, measured from
// a line near the top of the content; y grows upwards, so places further down are more negative.
// In both layouts the first owned row lies 0.10 below the caption and the next row 0.15 below
// that.
struct CarsLayout {
  const char* name;
  const char* catalogue;  // null: the game's
  float captionY;
  Vec2 firstOwned[4];  // places of the first four owned cars, in name order
  // The y of the last row of cars, from which the content's height follows: 0.25 + 0.40 = 0.65 of
  // a box with the small catalogue and 0.25 + 0.70 = 0.95 with the game's, unless the view is
  // taller.
  float lastY;
};
// GoogleTest finds this overload through the argument's type and prints the case's name in place
// of the struct's bytes.
void PrintTo(const CarsLayout& c, std::ostream* os) { *os << c.name; }

class ShopCarsTest : public ShopTest, public ::testing::WithParamInterface<CarsLayout> {};

TEST_P(ShopCarsTest, CarsNotOwnedComeFirstThenTheOwnedCaptionAndTheOwnedCars) {
  const CarsLayout& k = GetParam();
  begin(k.catalogue);
  auto* shop = show<ShopDialog>(DialogManager::SHOP_DIALOG);
  press(shop->getTabButton(ShopDialog::TYPE_CARS));
  const engine::Size box = shop->getBox();
  engine::ScrollView* view = shop->getCarsView();
  // The positions checked below are in the container's coordinates, whose height depends on the
  // number of rows, so they are worked out from its measured height.
  const float height = view->getContainer()->getContentSize().height;
  const float top = height - 0.06f * box.height;
  const float middle = view->getViewSize().width * 0.5f;
  EXPECT_NEAR(shop->getOwnedCaption()->getPositionY(), top + k.captionY * box.height, 0.01f);
  EXPECT_NEAR(shop->getOwnedCaption()->getPositionX(), middle - 0.45f * box.width, 0.01f);
  // Alphabetical order, the order in which the owned cars must appear. The small catalogue lists
  // the mustang first, yet it is expected fourth.
  const char* owned[] = {"car_alfa_romeo", "car_jeep_wrangler", "car_maserati_gts", "car_mustang"};
  auto* props = Singleton<PropsManager>::getInstance();
  for (size_t j = 0; j < 4; ++j) {
    SCOPED_TRACE(owned[j]);
    size_t i = 0;
    // Button i belongs to car i of the catalogue, wherever it is drawn, so the car is looked up by
    // name. The bound keeps a missing car from running past the buttons, and the check after the
    // loop reports it.
    while (i < shop->getCarButtons().size() && props->getCarPropByIndex(static_cast<int>(i))->getName() != owned[j])
      ++i;
    ASSERT_LT(i, shop->getCarButtons().size());
    engine::Sprite* sprite = shop->getCarButtons()[i]->getSprite();
    EXPECT_NEAR(sprite->getPositionX(), middle + k.firstOwned[j].x * box.width, 0.01f);
    EXPECT_NEAR(sprite->getPositionY(), top + k.firstOwned[j].y * box.height, 0.01f);
  }
  // The content reaches a quarter box below the last car, and is never
  // shorter than the view; the list starts at its top.
  EXPECT_NEAR(height, std::max(view->getViewSize().height, (0.25f - k.lastY) * box.height), 0.01f);
  // At the top of the list the offset is the view's height minus the content's: negative when the
  // content is longer, zero when the two are equal.
  EXPECT_NEAR(view->getContentOffset().y, view->getViewSize().height - height, 0.01f);
  // The half unit keeps rounding from calling for a scroll bar when the content just fills the
  // view.
  EXPECT_EQ(shop->getScrollBar()->isVisible(), height > view->getViewSize().height + 0.5f);
}

// Five starter cars a new player owns: the caption comes first. The game's
// catalogue has 13 cars, 8 for sale: three rows of them, then the caption.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, ShopCarsTest,
    ::testing::Values(CarsLayout{"AllOwned",
                                 SMALL_CATALOGUE,
                                 -0.15f,
                                 {Vec2(-0.25f, -0.25f), Vec2(0, -0.25f), Vec2(0.25f, -0.25f), Vec2(-0.25f, -0.40f)},
                                 -0.40f},
                      CarsLayout{"GameCatalogue",
                                 nullptr,
                                 -0.45f,
                                 {Vec2(-0.25f, -0.55f), Vec2(0, -0.55f), Vec2(0.25f, -0.55f), Vec2(-0.25f, -0.70f)},
                                 -0.70f}),
    [](const ::testing::TestParamInfo<CarsLayout>& info) { return std::string(info.param.name); });

// One car goes through its whole life in the shop: too dear, bought, made active, then active
// already. At each stage the dialog must offer the matching button: buy, use or none.
TEST_F(ShopTest, TheCarDialogBuysAnUnownedCarAndMakesAnOwnedOneActiveUnlessItIs) {
  begin();
  auto* shop = show<ShopDialog>(DialogManager::SHOP_DIALOG);
  press(shop->getTabButton(ShopDialog::TYPE_CARS));
  auto* props = Singleton<PropsManager>::getInstance();
  // Buttons are stored in catalogue order, so the index of the car found is also that of its
  // button. An unknown name gives null.
  auto carButton = [&](const std::string& name) -> JellyButton* {
    for (int i = 0; i < props->getCarPropCount(); ++i)
      if (props->getCarPropByIndex(i)->getName() == name) return shop->getCarButtons()[i].get();
    return nullptr;
  };
  // Fetched from the manager without being shown, so that each later opening can be compared with
  // this same object.
  auto* carDialog = dynamic_cast<PropCarDialog*>(dialogs()->getDialog(DialogManager::PROP_CAR_DIALOG));
  ASSERT_NE(carDialog, nullptr);
  // The dialog removes a button it does not offer from the node tree, so having a parent tells
  // whether it is offered.
  auto attached = [](ButtonObject* b) { return b->getSprite()->getParent() != nullptr; };

  // Not owned, too dear: the toast, nothing changes, the dialog stays.
  player()->setGold(99, true);
  press(carButton("car_taxi"));
  advance(0.3f);
  ASSERT_EQ(dialogs()->getCurrent(), carDialog);
  EXPECT_EQ(shop->getCarsView()->getParent(), nullptr) << "the cars leave the shop meanwhile";
  EXPECT_EQ(carDialog->getProp()->getName(), "car_taxi");
  EXPECT_EQ(carDialog->getTitleLabel()->getString(), "Purchase");
  EXPECT_EQ(carDialog->getPriceLabel()->getString(), "260");
  EXPECT_TRUE(carDialog->getPreview()->isFrameDisplayed(
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("car_taxi_preview.png")));
  EXPECT_TRUE(attached(carDialog->getBuyButton()));
  EXPECT_FALSE(attached(carDialog->getUseButton()));
  press(carDialog->getBuyButton());
  EXPECT_EQ(toasts.all, std::vector<std::string>{"Not enough diamonds@3"});
  EXPECT_EQ(player()->getGold(), 99);
  EXPECT_FALSE(player()->hasProp("car_taxi"));
  EXPECT_EQ(dialogs()->getCurrent(), carDialog);

  // Enough: bought, celebrated, closed; the shop shows it among the owned cars.
  player()->setGold(300, true);
  // The dialog stayed open after the refusal, so the same button is pressed again: 300 - 260
  // leaves 40.
  press(carDialog->getBuyButton());
  EXPECT_EQ(player()->getGold(), 40);
  EXPECT_EQ(player()->getPropNum("car_taxi"), 1);
  EXPECT_TRUE(carDialog->isBusy());
  // Long enough for the celebration and for the dialog to close by itself; a prop's purchase
  // dialog, by contrast, stays open.
  advance(2.5f);
  EXPECT_EQ(dialogs()->getCurrent(), shop);
  EXPECT_EQ(shop->getCarsView()->getParent(), shop->getContentNode());
  const float captionY = shop->getOwnedCaption()->getPositionY();
  // y grows upwards, so a smaller y than the caption's means that the car has moved down to the
  // owned ones.
  EXPECT_LT(carButton("car_taxi")->getSprite()->getPositionY(), captionY);

  // Owned and not active: "Use" makes it the yellow car and closes. The
  // owned cars are at the end of the list.
  shop->getCarsView()->setContentOffset(shop->getCarsView()->getMaxContainerOffset());
  advance(0.1f);
  press(carButton("car_taxi"));
  advance(0.3f);
  ASSERT_EQ(dialogs()->getCurrent(), carDialog);
  EXPECT_EQ(carDialog->getTitleLabel()->getString(), "My Car");
  EXPECT_FALSE(attached(carDialog->getBuyButton()));
  ASSERT_TRUE(attached(carDialog->getUseButton()));
  press(carDialog->getUseButton());
  advance(0.3f);
  EXPECT_EQ(player()->getActiveCar(static_cast<JellyType>(2)), "car_taxi");
  EXPECT_EQ(dialogs()->getCurrent(), shop);

  // The active car is not offered to use again.
  shop->getCarsView()->setContentOffset(shop->getCarsView()->getMaxContainerOffset());
  advance(0.1f);
  press(carButton("car_taxi"));
  advance(0.3f);
  ASSERT_EQ(dialogs()->getCurrent(), carDialog);
  EXPECT_FALSE(attached(carDialog->getUseButton()));
  EXPECT_FALSE(attached(carDialog->getBuyButton()));
  // The name reported depends on ownership at the moment of the press: "new" for the first visit,
  // "owned" for the two after the purchase.
  EXPECT_EQ(reports.events,
            (std::vector<std::string>{"shop_cars_btn_click", "shop_car_btn_click_new_car_taxi",
                                      "shop_car_btn_click_owned_car_taxi", "shop_car_btn_click_owned_car_taxi"}));
}

// One pack is pressed three times, with the sandbox told each time how to answer; the gold may
// grow only after "paid".
TEST_F(ShopTest, ADiamondPackIsCreditedOnlyWhenPaid) {
  begin();
  auto* shop = show<ShopDialog>(DialogManager::SHOP_DIALOG);
  press(shop->getTabButton(ShopDialog::TYPE_DIAMOND));
  engine::TableView* list = shop->getDiamondView();
  ASSERT_EQ(list->getUsedCellCount(), 6u);
  // Cells count from 0, so index 2 is the third pack; the event checked below numbers it 3.
  auto* tier2 = dynamic_cast<ShopDialog::DiamondTableViewCell*>(list->cellAtIndex(2));
  ASSERT_NE(tier2, nullptr);
  EXPECT_EQ(tier2->getAmountLabel()->getString(), "550");
  EXPECT_EQ(tier2->getPriceLabel()->getString(), "$4.99");
  EXPECT_EQ(tier2->getItem(), Payment::ITEM_DIAMOND_550);

  struct Case {
    const char* answer;
    int credited;
  };
  const Case cases[] = {{"paid", 550}, {"cancelled", 0}, {"failed", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ::setenv("GUMMYRACE_BILLING_SANDBOX", c.answer, 1);
    // Read afresh in each round, since the 550 of the paid round stay on the account.
    const int before = player()->getGold();
    reports.events.clear();
    press(tier2->getButton());
    // The sandbox's answer is waited for first, and the frames after it let the game act on it
    // before the gold is compared.
    sandbox->waitForPending();
    advance(0.6f);
    EXPECT_EQ(player()->getGold(), before + c.credited);
    // While the spinner or its backdrop is up it holds touches off, and the next round's press
    // would be lost.
    advance(ToastUtil::SPINNER_FADE_DURATION + 0.1f);
    ASSERT_FALSE(reports.events.empty());
    // Only the first event is fixed, as the click comes before the answer whatever the answer is.
    EXPECT_EQ(reports.events.front(), "shop_diamond_btn_click_3");
  }
  ::unsetenv("GUMMYRACE_BILLING_SANDBOX");
  // The gold is the record's: a guest's next start reads it back.
  const int gold = player()->getGold();
  // A second init and login stand for a restart: the gold has to come back from the stored record
  // and not fall back to a new player's amount.
  player()->init();
  player()->login(0, "guest", "", "", "Guest", "", -1);
  EXPECT_EQ(player()->getGold(), gold);
}

// The list makes cells for the rows in sight and gives them to other rows as it scrolls, so both
// the number of cells and the prop behind the last one are checked.
TEST_F(ShopTest, PropRowsAreReusedAsTheListScrollsAndOpenThePurchaseForTheirProp) {
  begin();
  auto* shop = show<ShopDialog>(DialogManager::SHOP_DIALOG);
  engine::TableView* list = shop->getPropsView();
  auto* props = Singleton<PropsManager>::getInstance();
  ASSERT_EQ(shop->numberOfCellsInTableView(list), props->getPropCount());
  const size_t inSight = list->getUsedCellCount();
  ASSERT_LT(inSight, static_cast<size_t>(props->getPropCount())) << "the list is longer than its view";
  list->setContentOffset(list->getMaxContainerOffset());  // to the last row
  advance(0.1f);
  // Cells in use and cells kept for reuse are counted together. One more than at the start is
  // allowed, because a scrolled view can cut a row at each edge.
  EXPECT_LE(list->getUsedCellCount() + list->getFreeCellCount(), inSight + 1) << "rows are reused, not added";
  const int last = props->getPropCount() - 1;
  auto* row = dynamic_cast<ShopDialog::PropsTableViewCell*>(list->cellAtIndex(last));
  ASSERT_NE(row, nullptr);
  // The same prop object and not just an equal name: a reused cell must have been given its new
  // row's prop.
  EXPECT_EQ(row->getProp(), props->getPropByIndex(last));
  EXPECT_EQ(row->getTitleLabel()->getString(), props->getPropByIndex(last)->getTitle());
  press(row->getButton());
  advance(0.3f);
  auto* purchase = dynamic_cast<PropPurchaseDialog*>(dialogs()->getCurrent());
  ASSERT_NE(purchase, nullptr);
  EXPECT_EQ(purchase->getProp(), props->getPropByIndex(last));
  EXPECT_EQ(reports.events, std::vector<std::string>{"shop_prop_btn_click_" + props->getPropByIndex(last)->getName()});
  // A drag that starts on a row's button scrolls the list and buys nothing.
  dialogs()->closeCurrent();
  advance(0.3f);
  reports.events.clear();
  // The cell is asked for again because the earlier pointer may by now serve another row.
  row = dynamic_cast<ShopDialog::PropsTableViewCell*>(list->cellAtIndex(last));
  const Vec2 at = LayoutUtil::worldPosition(row->getButton()->getSprite());
  touchDown(at);
  // Ten moves of 20 units, one for each frame, up to 200 units away: far enough to count as a
  // drag.
  for (int i = 1; i <= 10; ++i) {
    touchMove(at + Vec2(0, 20.0f * i));
    advance(1.0f / 60);
  }
  // The finger returns to where it started, so the release is on the button. By position alone
  // this would be a press; only the drag in between may cancel it.
  touchMove(at);
  touchUp(at);
  advance(0.5f);
  EXPECT_EQ(dialogs()->getCurrent(), shop);
  EXPECT_TRUE(reports.events.empty());
}

// The diamonds paid and what they bought reach the store in one commit: a
// stop of the game between the two can neither take the diamonds without the
// props nor give the props for nothing.
TEST_F(ShopTest, APurchaseIsStoredInOneCommit) {
  // The numbers used below: three hammers at 150 cost 450, so 1000 diamonds become 550 and 2
  // hammers become 5.
  begin(SMALL_CATALOGUE);
  player()->setGold(1000, true);
  player()->setPropNum("hammer", 2, true);
  auto* d = purchaseDialogFor("hammer");
  ASSERT_NE(d, nullptr);
  d->setQuantity(3);
  engine::UserDefault* store = engine::UserDefault::getInstance();
  // Read after the gold and hammers are set up, so that only commits made by the purchase are
  // counted.
  const int before = store->getCommitCount();
  press(d->getConfirmButton());
  EXPECT_EQ(player()->getGold(), 550);
  // Exactly one more, even though press also runs the frames after the touch: a second commit a
  // little later would be caught as well.
  EXPECT_EQ(store->getCommitCount(), before + 1);
  // Read from the store and not from the player, to show that the single commit holds both halves
  // of the purchase.
  EXPECT_EQ(store->getIntegerForKey("gold"), 550);
  EXPECT_NE(store->getStringForKey("props").find("{\"hammer\":5}"), std::string::npos)
      << store->getStringForKey("props");
}
