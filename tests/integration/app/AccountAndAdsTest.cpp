// The whole game, its server a loopback one on 127.0.0.1: the account dialog
// for each kind of login, resetting the levels and logging out from it, and
// the advertisements as the player meets them (the desktop's placeholder
// banner with the dialogs off the match, the placeholder interstitial before
// the ads offer).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameObservers.h"
#include "app/GameManager.h"
#include "bridge/AdSdkDesktop.h"
#include "bridge/BillingSandbox.h"
#include "commerce/AD.h"
#include "core/Singleton.h"
#include "dialogs/AccountDialog.h"
#include "dialogs/AdsDialog.h"
#include "dialogs/LastLevelDialog.h"
#include "dialogs/ResetWarningDialog.h"
#include "dialogs/SettingsDialog.h"
#include "dialogs/SponsorDialog.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "integration/app/OfflineGameTest.h"
#include "integration/player/PlayerTestServer.h"
#include "match/LevelManager.h"
#include "menus/MapMenu.h"
#include "menus/MenuManager.h"
#include "player/Player.h"
#include "player/PlayerLogin.h"
#include "ui/DialogEnvironment.h"
#include "ui/LayoutUtil.h"
#include "ui/LevelEntryButton.h"
#include "ui/ShrinkButton.h"

using engine::Vec2;

namespace {
// Opens in binary so the picture's bytes arrive unchanged. A file that cannot be opened gives an
// empty string, not an error, so a missing fixture shows up later as an avatar that failed to
// load.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the whole game on stepped time against a loopback server. A test sets any replies of its
// own, then calls launch(), then login(), and only then opens dialogs. advance() moves the game's
// clock, while the server and the billing sandbox answer in real time, so waits on them need more
// than stepped frames.
class AccountAndAdsTest : public testutil::OfflineGameTest {
 protected:
  void SetUp() override {
    OfflineGameTest::SetUp();
    // The address is kept in two places, and both must name this test's server. They are set after
    // the base set-up, so whatever it left there is replaced.
    BuildSettings::setServerUrl(server.url());
    Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
    // Both ad rates are zero by default, so tests about other things meet no ads. A test that
    // wants ads replies to this path again before launch().
    server.reply("/config/ad", R"({"returnCode":"000000","bannerAdRate":0,"interstitialAdRate":0})");
    server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":7,"energy":5})");
    server.reply("/avatar.png", fileText(std::string(GR_TEST_SOURCE_DIR) + "/fixtures/foundations/avatar.png"));
  }
  // Runs before the fixture's members are destroyed, so the HTTP client is gone while the server
  // it talks to still exists.
  void TearDown() override { engine::HttpClient::destroyInstance(); }

  void launch() {
    GameManager::launch();
    // Gives the start at most 600 x 0.02 = 12 seconds of game time. Running out is not reported
    // here; the checks that follow would fail instead.
    for (int i = 0; i < 600 && !Singleton<GameManager>::getInstance()->isStarted(); ++i) advance(0.02f);
    advance(1.0f);
  }
  // Logs in and waits for the map (an account's record comes from the server).
  void login(int type, const std::string& nick, const std::string& avatarUrl = "") {
    auto* player = Singleton<Player>::getInstance();
    // Type 0 is the guest, who needs no credentials. Other types log in as the fixed account "li",
    // the name the tests later look for in the login cache.
    if (type == 0)
      player->loginWithGuest();
    else
      player->login(type, "li", "pw", "tok", nick, avatarUrl, 1);
    // Waits at most 200 x 0.05 = 10 seconds of game time and reports no failure, so a test that
    // depends on the map checks state() itself. If the state is already "map", the loop ends at
    // once.
    for (int i = 0; i < 200 && state() != "map"; ++i) advance(0.05f);
    advance(0.5f);
  }
  void press(ButtonObject* button) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr);
    tapAt(LayoutUtil::worldPosition(button->getSprite()));
    advance(0.4f);  // the press animation and what it opens
  }
  Dialog* showFromMap(DialogManager::DialogID id) {
    Dialog* d = Singleton<DialogManager>::getInstance()->show(id, Vec2(0, 0), nullptr);
    advance(0.4f);
    return d;
  }
  // Goes through the settings dialog as a player would, so two dialogs are open afterwards. Gives
  // null when the settings did not open or something else is on top. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  AccountDialog* openAccount() {
    auto* settings = dynamic_cast<SettingsDialog*>(showFromMap(DialogManager::SETTINGS_DIALOG));
    EXPECT_NE(settings, nullptr);
    if (!settings) return nullptr;
    tapAt(LayoutUtil::worldPosition(settings->getAccountButton()->getSprite()));
    advance(0.5f);
    return dynamic_cast<AccountDialog*>(topDialog());
  }
  AdSdkDesktop* desktop() { return dynamic_cast<AdSdkDesktop*>(AdSdk::getInstance()); }
  BillingSandbox* sandbox() { return dynamic_cast<BillingSandbox*>(Billing::getInstance()); }
  // The sandbox answers from its own thread; the payment hands the outcome
  // to the main thread half a second later.
  void awaitPayment() {
    // The real-time wait comes first: frames stepped before the sandbox has answered would pass
    // with nothing to deliver. The second of game time then covers the half-second hand-over.
    sandbox()->waitForPending();
    advance(1.0f);
  }
  MapMenu* map() {
    return dynamic_cast<MapMenu*>(Singleton<MenuManager>::getInstance()->getMenu(MenuManager::MENU_MAP));
  }
  int requests(const std::string& path) {
    int n = 0;
    // Counts exact path matches since the server was made, which is since the start of the test;
    // the comparison adds 0 or 1.
    for (const auto& s : server.seen()) n += s.path == path;
    return n;
  }

  playertest::TestServer server;
  AnalyticsReports reports;
  Toasts toasts;
};
}  // namespace

TEST_F(AccountAndAdsTest, TheAccountDialogShowsTheCurrentLoginsNameAndPicture) {
  struct Case {
    int type;
    const char* nick;
    const char* avatar;
    const char* name;
    bool ownPicture;
  };
  // The order matters: Ann follows Li, whose picture did load, so a picture left over from the
  // previous login would be caught as her own.
  const Case cases[] = {
      {0, "Guest", "", "Guest", false},
      {2, "Li", "/avatar.png", "Li (WeChat)", true},
      {1, "Ann", "/missing.png", "Ann (Facebook)", false},  // the picture did not come
  };
  launch();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The request succeeds but its body cannot be decoded as an image, which tests the fallback
    // picture rather than a failed download.
    server.reply("/missing.png", "not a picture");
    // An empty path stays empty instead of turning into the bare server address.
    login(c.type, c.nick, c.avatar[0] ? server.url() + c.avatar : "");
    ASSERT_EQ(state(), "map");
    AccountDialog* account = openAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->getNameLabel()->getString(), c.name);
    engine::Sprite* avatar = account->getAvatar();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->getParent(), account);
    // Checks the size on screen, not the texture's: a picture 115 wide needs a scale of 2 to reach
    // 230, one 460 wide a scale of 0.5.
    EXPECT_NEAR(avatar->getContentSize().width * avatar->getScaleX(), 230.0f, 0.01f);
    EXPECT_NEAR(avatar->getContentSize().height * avatar->getScaleY(), 230.0f, 0.01f);
    // The null check keeps a missing texture and a missing avatar from comparing equal and passing
    // for the player's own picture.
    const bool own = avatar->getTexture() == Singleton<Player>::getInstance()->getAvatar() &&
                     Singleton<Player>::getInstance()->getAvatar() != nullptr;
    EXPECT_EQ(own, c.ownPicture);
    Singleton<Player>::getInstance()->logout();  // closes every dialog
    // Gives the menu time to leave the map; otherwise login() in the next round would return
    // before logging in.
    advance(1.0f);
    EXPECT_EQ(topDialog(), nullptr);
  }
}

TEST_F(AccountAndAdsTest, ResetClearsEveryStarAfterTheWarningAndTheMapShowsIt) {
  launch();
  login(0, "Guest");
  auto* player = Singleton<Player>::getInstance();
  // Levels 0, 1 and 2 get 3, 2 and 1 stars, the total of 6 checked after declining.
  for (int level = 0; level < 3; ++level) player->updateLevelStars(level, 3 - level);
  // The stars went straight into the player's record, so the map has to be told to redraw. The
  // check below makes sure the buttons really were passed before the reset locks them.
  map()->refreshLevelBtns();
  ASSERT_EQ(map()->getLevelButtons()[2]->getStatus(), LevelEntryButton::STATUS_PASSED);

  AccountDialog* account = openAccount();
  ASSERT_NE(account, nullptr);
  // Declining only closes the warning.
  press(account->getResetButton());
  auto* warning = dynamic_cast<ResetWarningDialog*>(topDialog());
  ASSERT_NE(warning, nullptr);
  press(warning->getNoButton());
  EXPECT_EQ(topDialog(), account);
  EXPECT_EQ(player->getStars(), 6);

  press(account->getResetButton());
  // Fetched again, because declining closed the first warning.
  warning = dynamic_cast<ResetWarningDialog*>(topDialog());
  ASSERT_NE(warning, nullptr);
  press(warning->getYesButton());
  advance(0.5f);
  // Three dialogs were open: the settings, the account and the warning.
  EXPECT_EQ(Singleton<DialogManager>::getInstance()->getShownCount(), 0u) << "every dialog closes";
  EXPECT_EQ(player->getStars(), 0);
  EXPECT_EQ(player->getLatestLevelId(), 0);
  const auto& buttons = map()->getLevelButtons();
  EXPECT_EQ(buttons[0]->getStatus(), LevelEntryButton::STATUS_CURRENT);
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(buttons[i]->getStatus(), LevelEntryButton::STATUS_LOCKED) << i;
  EXPECT_EQ(map()->getStarsLabel()->getString(), "0");
  // A guest's levels live on the device: the next start reads them empty.
  EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("levels"), "");
  // Reset was pressed twice but confirmed once, and one report is expected.
  EXPECT_EQ(std::count(reports.events.begin(), reports.events.end(), "account_reset_btn_click"), 1);
}

TEST_F(AccountAndAdsTest, LogoutReturnsToTheLoginMenuAndTheNextLaunchDoesNotLogIn) {
  launch();
  login(2, "Li");
  ASSERT_EQ(state(), "map");
  // Makes sure there is a cached account to lose; without it the empty name after logout would
  // prove nothing.
  ASSERT_EQ(Singleton<Player>::getInstance()->getLastLoginUser(), "li");

  AccountDialog* account = openAccount();
  ASSERT_NE(account, nullptr);
  press(account->getLogoutButton());
  advance(1.0f);
  EXPECT_EQ(state(), "login");
  EXPECT_EQ(topDialog(), nullptr);
  EXPECT_FALSE(Singleton<Player>::getInstance()->isLoggedIn());
  EXPECT_EQ(Singleton<Player>::getInstance()->getLastLoginUser(), "");
  EXPECT_NE(std::find(reports.events.begin(), reports.events.end(), "account_logout_btn_click"), reports.events.end());

  // What the next launch runs after its update check: no cached account, no login.
  PlayerLogin::autoLogin();
  advance(1.0f);
  // The count covers the whole test, so the login at the start must not have used this path
  // either.
  EXPECT_EQ(requests("/login/pwdLogin"), 0);
  EXPECT_EQ(state(), "login");
}

TEST_F(AccountAndAdsTest, AtFullRateEveryDialogOffTheMatchShowsThePlaceholderBanner) {
  server.reply("/config/ad", R"({"returnCode":"000000","bannerAdRate":100,"interstitialAdRate":0})");
  launch();
  login(0, "Guest");
  ASSERT_TRUE(Singleton<AD>::getInstance()->isInitialised());
  // The rates come with the server's answer, which takes real time to arrive
  // however fast the frames are stepped.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The server's 100 is a percentage, held as the fraction 1.0, which a float stores exactly, so
  // the comparison can end the loop. The deadline is in real time and stops a lost answer from
  // hanging the test.
  while (Singleton<AD>::getInstance()->getBannerRate() != 1.0f && std::chrono::steady_clock::now() < deadline) {
    advance(0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FLOAT_EQ(Singleton<AD>::getInstance()->getBannerRate(), 1.0f);
  auto* dialogs = Singleton<DialogManager>::getInstance();
  int tried = 0;
  for (int id = 1; id <= 21; ++id) {
    auto did = static_cast<DialogManager::DialogID>(id);
    // Ids without a dialog are skipped; the minimum of 15 after the loop keeps a broken lookup
    // from passing with hardly any dialog tried.
    if (!dialogs->getDialog(did)) continue;
    SCOPED_TRACE(id);
    ++tried;
    ASSERT_NE(showFromMap(did), nullptr);
    EXPECT_TRUE(desktop()->state().bannerVisible);
    engine::Node* banner = desktop()->getBannerView();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    // The banner belongs to the game's top layer, not to the dialog, and is hidden rather than
    // destroyed. That is why the pointer can still be read after closeAll().
    EXPECT_EQ(banner->getParent(), Singleton<GameManager>::getInstance()->getTopLayer());
    dialogs->closeAll();
    advance(0.5f);
    EXPECT_FALSE(desktop()->state().bannerVisible);
    EXPECT_FALSE(banner->isVisible());
  }
  EXPECT_GE(tried, 15);

  // At the bottom of the screen, 280 x 43 units of a phone 360 units wide.
  const engine::Rect r = desktop()->bannerRect();
  // The screen is 1228 units wide, so a phone unit is 1228 / 360, about 3.41. The banner is then
  // about 955.1 x 146.7, centred on 1228 / 2 = 614.
  EXPECT_NEAR(r.size.width, 280.0f * 1228 / 360, 0.5f);
  EXPECT_NEAR(r.size.height, 43.0f * 1228 / 360, 0.5f);
  EXPECT_NEAR(r.getMidX(), 614.0f, 0.5f);
  EXPECT_NEAR(r.getMinY(), 0.0f, 0.5f);

  // A tap on the banner is the banner's: the dialog above the map stays.
  showFromMap(DialogManager::SETTINGS_DIALOG);
  tapAt(Vec2(r.getMidX(), r.getMidY()));
  advance(0.5f);
  EXPECT_NE(topDialog(), nullptr);

  // In a match the dialogs come without it.
  dialogs->closeAll();
  // The level has to be chosen before the switch to "gaming", which loads it.
  Singleton<LevelManager>::getInstance()->setLevelIdToLoad(1);
  menu()->switchToState("gaming", false);
  advance(3.0f);
  // A dialog must be open here, or the hidden banner would say nothing about dialogs in a match.
  ASSERT_NE(topDialog(), nullptr) << "the level's target description";
  EXPECT_FALSE(desktop()->state().bannerVisible);
}

TEST_F(AccountAndAdsTest, ThePlaceholderInterstitialComesBeforeTheAdsOfferAndGoesOnATapOrByItself) {
  server.reply("/config/ad", R"({"returnCode":"000000","bannerAdRate":0,"interstitialAdRate":100})");
  launch();
  login(0, "Guest");
  advance(0.5f);
  // Both ways run in one game, so the second round also shows that the ad comes again after being
  // dismissed.
  for (bool tapIt : {true, false}) {
    SCOPED_TRACE(tapIt ? "tapped" : "left alone");
    auto* settings = dynamic_cast<SettingsDialog*>(showFromMap(DialogManager::SETTINGS_DIALOG));
    ASSERT_NE(settings, nullptr);
    tapAt(LayoutUtil::worldPosition(settings->getAdsButton()->getSprite()));
    advance(0.3f);
    ASSERT_TRUE(desktop()->state().interstitialVisible);
    engine::Node* view = desktop()->getInterstitialView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(topDialog(), settings) << "the offer waits for the ad";
    if (tapIt) {
      // Outside the settings panel: had the tap gone through, it would close it.
      tapAt(Vec2(100, 1900));
      // About 0.8 seconds after the ad was asked for, well before it would go by itself, so its
      // absence is the tap's doing.
      advance(0.5f);
    } else {
      // Together with the 0.3 seconds above, the ad is still up after about 1.8 seconds and gone
      // after about 2.3.
      advance(1.5f);
      EXPECT_TRUE(desktop()->state().interstitialVisible);
      advance(0.5f);
    }
    EXPECT_FALSE(desktop()->state().interstitialVisible);
    EXPECT_FALSE(view->isVisible());
    EXPECT_NE(dynamic_cast<AdsDialog*>(topDialog()), nullptr);
    // The settings and the offer on top of them.
    EXPECT_EQ(Singleton<DialogManager>::getInstance()->getShownCount(), 2u);
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.5f);
  }
  EXPECT_EQ(desktop()->state().interstitialsShown, 2);
}

TEST_F(AccountAndAdsTest, BlockAdsBoughtMarksThemPaidSwitchesThemOffAndClosesEveryDialog) {
  server.reply("/config/ad", R"({"returnCode":"000000","bannerAdRate":100,"interstitialAdRate":100})");
  launch();
  login(0, "Guest");
  advance(0.5f);
  auto* player = Singleton<Player>::getInstance();
  auto* settings = dynamic_cast<SettingsDialog*>(showFromMap(DialogManager::SETTINGS_DIALOG));
  ASSERT_NE(settings, nullptr);
  tapAt(LayoutUtil::worldPosition(settings->getAdsButton()->getSprite()));
  advance(2.5f);  // the interstitial goes by itself
  auto* offer = dynamic_cast<AdsDialog*>(topDialog());
  ASSERT_NE(offer, nullptr);

  // Cancelled: nothing changes, and while it was open a tap outside could not lose it.
  sandbox()->setOutcome(Billing::CANCELLED);
  press(offer->getConfirmButton());
  EXPECT_TRUE(offer->isBusy());
  // The tap below falls between the sandbox's answer and its delivery to the main thread, while
  // the offer is still busy.
  sandbox()->waitForPending();
  tapAt(Vec2(100, 1900));
  advance(0.1f);
  EXPECT_EQ(topDialog(), offer);
  advance(1.0f);
  EXPECT_FALSE(offer->isBusy());
  EXPECT_FALSE(player->isAdPaid());
  EXPECT_TRUE(player->isAdAllowed());
  EXPECT_EQ(topDialog(), offer);

  sandbox()->setOutcome(Billing::PAID);
  press(offer->getConfirmButton());
  awaitPayment();
  EXPECT_TRUE(player->isAdPaid());
  EXPECT_FALSE(player->isAdAllowed());
  EXPECT_EQ(Singleton<DialogManager>::getInstance()->getShownCount(), 0u) << "the offer and the settings close";
  EXPECT_FALSE(desktop()->state().bannerVisible);
  auto* store = engine::UserDefault::getInstance();
  EXPECT_EQ(store->getIntegerForKey("adPaid"), 1);
  // The default is true, so a key that was not written would fail the check: false must really
  // have been stored.
  EXPECT_FALSE(store->getBoolForKey("guestadAllowed", true));
  // The cancelled attempt counts as well as the paid one.
  EXPECT_EQ(std::count(reports.events.begin(), reports.events.end(), "ad_forbid_btn_click"), 2);

  // No ad of either kind afterwards; the settings' ads button is now the switch.
  const int shownBefore = desktop()->state().interstitialsShown;
  settings = dynamic_cast<SettingsDialog*>(showFromMap(DialogManager::SETTINGS_DIALOG));
  ASSERT_NE(settings, nullptr);
  EXPECT_FALSE(desktop()->state().bannerVisible);
  EXPECT_TRUE(settings->getAdsOverlay()->isVisible());
  int ran = 0;
  // The callback has to run even when no ad is shown, or whatever waits behind the ad would not
  // open. No frame is stepped before the check, so it must run at once.
  DialogEnvironment::get().showInterstitial([&] { ++ran; });
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(desktop()->state().interstitialsShown, shownBefore);
}

TEST_F(AccountAndAdsTest, DonationsAreThankedOnlyWhenThePaymentGoesThrough) {
  launch();
  login(0, "Guest");
  struct Case {
    const char* name;
    // A function rather than a dialog, because each offer can be opened only once the game runs
    // and the previous case has closed its own.
    std::function<DonationDialog*()> open;
    const char* showEvent;
    const char* buttonEvent;
  };
  const Case cases[] = {
      {"sponsor",
       [this] {
         auto* settings = dynamic_cast<SettingsDialog*>(showFromMap(DialogManager::SETTINGS_DIALOG));
         // The casts give all returns the same type, which the lambda's deduced return type
         // requires.
         if (!settings) return static_cast<DonationDialog*>(nullptr);
         tapAt(LayoutUtil::worldPosition(settings->getSponsorButton()->getSprite()));
         advance(0.5f);
         return static_cast<DonationDialog*>(dynamic_cast<SponsorDialog*>(topDialog()));
       },
       "sponsor_dialog_show", "sponsor_btn_click"},
      {"last level",
       [this] {
         // Level ids start at 0, so with 100 levels the last is 99.
         const int amount = static_cast<int>(Singleton<LevelManager>::getInstance()->getLevelAmount());
         map()->_onLevelTapped(amount - 1, Vec2(600, 900));
         advance(0.5f);
         return static_cast<DonationDialog*>(dynamic_cast<LastLevelDialog*>(topDialog()));
       },
       "last_level_dialog_show", "last_level_donate_btn_click"},
  };
  const std::string thanks = "Many thanks!@3";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reports.events.clear();
    toasts.all.clear();
    DonationDialog* offer = c.open();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(std::count(reports.events.begin(), reports.events.end(), c.showEvent), 1);
    // PAID comes last because the toasts are not cleared between outcomes: thanks shown earlier
    // would still be found for the codes after it.
    for (int code : {Billing::CANCELLED, 5, Billing::PAID}) {
      sandbox()->setOutcome(code);
      press(offer->getButton());
      awaitPayment();
      const bool thanked = std::find(toasts.all.begin(), toasts.all.end(), thanks) != toasts.all.end();
      EXPECT_EQ(thanked, code == Billing::PAID) << code;
      EXPECT_EQ(topDialog(), offer) << "the offer stays";
    }
    // Three presses, three reports: the click is counted whatever the payment's outcome.
    EXPECT_EQ(std::count(reports.events.begin(), reports.events.end(), c.buttonEvent), 3);
    Singleton<DialogManager>::getInstance()->closeAll();
    advance(0.5f);
  }
}
