// The advertisements on the desktop ad SDK, with their rates answered by a
// server on 127.0.0.1: when the banner and the interstitials show, what the
// player's ad flags and a failing ad network change, and that every
// continuation given to showInterstitial runs exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/AdSdkDesktop.h"
#include "commerce/AD.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "integration/player/PlayerTestServer.h"
#include "net/HttpHelper.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::pumpUntil;

// The server's answer with both rates as whole percentages; AD turns them into fractions, so 100
// becomes 1.0.
std::string rates(int banner, int interstitial) {
  return R"({"returnCode":"000000","bannerAdRate":)" + std::to_string(banner) + R"(,"interstitialAdRate":)" +
         std::to_string(interstitial) + "}";
}

// Owns the server, the player environment and the AD under test, while the SDK belongs to AdSdk. A
// test that changes the player or the SDK's load result before the AD starts must do so before
// started(), which already runs init() and the loads.
class AdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
    freshSdk();
    // Ends a login left over from an earlier test, so that the guest login starts from none.
    playertest::Env::player()->logout();
    env.loginGuest();  // a first guest start: ads allowed
  }
  void TearDown() override {
    // The AD goes first, while the HTTP client and the SDK it works with still exist.
    ad.reset();
    engine::HttpClient::destroyInstance();
    AdSdk::setInstance(nullptr);
  }
  void freshSdk() {
    auto sdk = std::make_unique<AdSdkDesktop>();
    // Taken before the move, which leaves sdk empty. The pointer doesn't own the SDK and is stale
    // once another instance is set.
    desktop = sdk.get();
    AdSdk::setInstance(std::move(sdk));
  }
  // A new AD, initialised, with the server's answer and the SDK's loads in.
  AD& started(const std::string& answer) {
    // The reply must be in place before init() sends its request.
    server.reply("/config/ad", answer);
    // Destroys the AD of the previous case, if there is one, before building the new one.
    ad.emplace();
    ad->init();
    settle();
    return *ad;
  }
  // Waits for the HTTP answers first, since they can queue work, then drains until a pass runs
  // nothing, because one callback may queue the next, as a retried load does.
  void settle() {
    pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    while (engine::MainThreadQueue::instance().drain() > 0) {
    }
  }
  int requests(const std::string& path) {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise. All requests since the test began are
    // counted.
    for (const auto& s : server.seen()) n += s.path == path;
    return n;
  }

  playertest::TestServer server;
  playertest::Env env;
  AdSdkDesktop* desktop = nullptr;
  // Optional so that it is built after the SDK is in place and can be rebuilt for each case.
  std::optional<AD> ad;
};
}  // namespace

TEST_F(AdTest, TheServersRatesDecideWhetherTheBannerAndTheInterstitialShow) {
  struct Case {
    const char* answer;
    float bannerRate, interstitialRate;
    bool banner, interstitial;
  };
  // Named strings, because the cases keep just their c_str() pointers and these must stay valid
  // through the loop.
  const std::string both = rates(100, 100), none = rates(0, 0), bannerOnly = rates(100, 0), outside = rates(150, -5);
  const Case cases[] = {
      {both.c_str(), 1.0f, 1.0f, true, true},
      {none.c_str(), 0.0f, 0.0f, false, false},
      {bannerOnly.c_str(), 1.0f, 0.0f, true, false},
      {outside.c_str(), 1.0f, 0.0f, true, false},  // percentages beyond 0..100 are cut to it
      // A refusal keeps the rates of the build (10 %).
      {R"({"returnCode":"100001","bannerAdRate":100,"interstitialAdRate":100})", 0.1f, 0.1f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A new SDK starts without the visible ads and counters of the case before.
    freshSdk();
    AD& a = started(c.answer);
    EXPECT_FLOAT_EQ(a.getBannerRate(), c.bannerRate);
    EXPECT_FLOAT_EQ(a.getInterstitialRate(), c.interstitialRate);
    // Only rates of 0 and 1 have a certain result. At 0.1 showing is a matter of chance, so the
    // refusal case checks the rates alone.
    if (c.bannerRate == 1.0f || c.bannerRate == 0.0f) {
      a.showBanner();
      EXPECT_EQ(desktop->state().bannerVisible, c.banner);
      a.hideBanner();
      EXPECT_FALSE(desktop->state().bannerVisible);
    }
    if (c.interstitialRate == 1.0f || c.interstitialRate == 0.0f) {
      int ran = 0;
      a.showInterstitial([&] { ++ran; });
      EXPECT_EQ(desktop->state().interstitialVisible, c.interstitial);
      // With the ad up, the continuation waits for it to close, so the count is still 0; with no
      // ad it has already run.
      EXPECT_EQ(ran, c.interstitial ? 0 : 1) << "without an ad the game goes on at once";
      desktop->closeInterstitial();
      settle();
      // Both ways end at 1: closing runs the waiting continuation, and closing with no ad up must
      // not run it again.
      EXPECT_EQ(ran, 1);
    }
  }
}

TEST_F(AdTest, SetUpOnlyWhileAdsAreAllowedAndNothingShowsOnceTheyAreNot) {
  auto* player = playertest::Env::player();
  // Set before started(), since init() looks at the flag.
  player->setAdAllowed(false);
  AD& a = started(rates(100, 100));
  EXPECT_FALSE(a.isInitialised());
  EXPECT_EQ(requests("/config/ad"), 0);
  EXPECT_TRUE(desktop->state().appId.empty()) << "the SDK was not even set up";
  int ran = 0;
  // The continuation has to run even though the AD was never set up, or the game would stall
  // waiting for it.
  a.showInterstitial([&] { ++ran; });
  EXPECT_EQ(ran, 1);

  // A later login with ads allowed sets it up; one more changes nothing.
  player->setAdAllowed(true);
  a.init();
  // Called while the first request may still be under way; the count of one request below shows
  // that it starts nothing new.
  a.init();
  settle();
  EXPECT_TRUE(a.isInitialised());
  EXPECT_EQ(requests("/config/ad"), 1);
  EXPECT_FALSE(desktop->state().appId.empty());

  // Ads bought away: neither kind shows, whatever the rates.
  player->setAdAllowed(false);
  a.showBanner();
  a.showInterstitial([&] { ++ran; });
  EXPECT_FALSE(desktop->state().bannerVisible);
  // The rates are still 100 % and the ads were set up, so it is the flag, checked at showing time,
  // that holds them back. The continuation runs all the same, taking ran from 1 to 2.
  EXPECT_EQ(desktop->state().interstitialsShown, 0);
  EXPECT_EQ(ran, 2);
}

TEST_F(AdTest, EachContinuationRunsOnceWhenInterstitialsOverlap) {
  AD& a = started(rates(0, 100));
  std::vector<std::string> ran;
  a.showInterstitial([&] { ran.push_back("first"); });
  a.showInterstitial([&] { ran.push_back("second"); });  // the first is still up
  // The second can't be shown, so its continuation runs at once. It must not replace the first
  // one, which is still waiting for its ad to close.
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_EQ(desktop->state().interstitialsShown, 1);

  desktop->closeInterstitial();
  settle();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first"}));
  EXPECT_FALSE(a.isWaitingForInterstitial());

  // Closing made the next one ready, shown once and waited for once.
  a.showInterstitial([&] { ran.push_back("third"); });
  EXPECT_EQ(desktop->state().interstitialsShown, 2);
  desktop->closeInterstitial();
  // There is nothing left to close, and "third" must not run twice.
  desktop->closeInterstitial();
  settle();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "first", "third"}));
}

TEST_F(AdTest, AFailingNetworkIsRetriedForTheInterstitialUntilTheBudgetEnds) {
  // Set before started(), because the first loads already happen during init().
  desktop->setLoadError(AdSdkDesktop::ERROR_NO_FILL, "no fill");
  AD& a = started(rates(100, 100));
  // The first load plus one for each retry. The retries follow one another through the queue, and
  // settle() in started() runs them to the end.
  EXPECT_EQ(desktop->state().interstitialLoads, 1 + AD::INTERSTITIAL_RETRIES);
  EXPECT_EQ(a.getInterstitialRetriesLeft(), 0);
  EXPECT_EQ(desktop->state().bannerLoads, 1) << "a failed banner is not loaded again";

  int ran = 0;
  a.showInterstitial([&] { ++ran; });
  a.showBanner();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(desktop->state().interstitialsShown, 0);
  EXPECT_FALSE(desktop->state().bannerVisible);

  // The budget is for the whole run: a later failure is not retried.
  desktop->setLoadError(0, "");
  // Loads one interstitial, this time with success, while the retry budget stays used up.
  a._initInterstitialAd();
  settle();
  a.showInterstitial([&] { ++ran; });
  EXPECT_EQ(desktop->state().interstitialsShown, 1);
  // Set before the close, because closing triggers the load of the next interstitial.
  desktop->setLoadError(AdSdkDesktop::ERROR_NO_FILL, "no fill");
  desktop->closeInterstitial();
  settle();
  EXPECT_EQ(ran, 2);
  // The two extra loads are the one from _initInterstitialAd() and the one after closing, which
  // fails. A retry would make it three.
  EXPECT_EQ(desktop->state().interstitialLoads, 1 + AD::INTERSTITIAL_RETRIES + 2);
}

TEST_F(AdTest, AdRequestsCarryThePlayersGender) {
  struct Case {
    int gender;
    AdSdk::Gender expected;
  };
  // 0 is female and 1 is male; values outside that pair, below or above, are sent as unknown.
  for (const Case& c : {Case{0, AdSdk::Gender::Female}, Case{1, AdSdk::Gender::Male}, Case{-1, AdSdk::Gender::Unknown},
                        Case{7, AdSdk::Gender::Unknown}}) {
    SCOPED_TRACE(c.gender);
    auto* player = playertest::Env::player();
    player->logout();
    player->login(0, "guest", "", "", "Guest", "", c.gender);
    freshSdk();
    // Rates of 0 keep ads from showing but not from loading, so the gender still reaches the SDK.
    started(rates(0, 0));
    EXPECT_EQ(desktop->state().lastGender, c.expected);
  }
}

TEST(AdDesktopSettings, LoadOutcomeAndRatesBeforeTheServerAnswersComeFromTheEnvironment) {
  struct Case {
    const char* load;
    const char* bannerRate;
    const char* interstitialRate;
    bool loads;
    float banner, interstitial;
  };
  const Case cases[] = {
      {"ok", "100", "0", true, 1.0f, 0.0f},
      {"fail", "25", "75", false, 0.25f, 0.75f},
      {"maybe", "x", "101", true, 0.1f, 0.1f},  // unreadable: loads work, the build's rates
      {nullptr, nullptr, nullptr, true, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    // The last case has null pointers, which must not be streamed into the trace.
    SCOPED_TRACE(c.load ? c.load : "(unset)");
    auto set = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    set("GUMMYRACE_AD_LOAD", c.load);
    set("GUMMYRACE_AD_BANNER_RATE", c.bannerRate);
    set("GUMMYRACE_AD_INTERSTITIAL_RATE", c.interstitialRate);
    // The SDK and the AD are built anew in each round, after the variables are set.
    AdSdkDesktop sdk;
    sdk.initBanner("b", 280, 43, nullptr);
    sdk.loadBanner(AdSdk::Gender::Unknown, nullptr);
    EXPECT_EQ(sdk.state().bannerLoaded, c.loads);
    // No init() here, so no server is asked. "25" becomes 0.25, while "101" is refused in favour
    // of the build's 0.1, unlike the server's 150, which is cut to 1.0.
    AD ad;
    EXPECT_FLOAT_EQ(ad.getBannerRate(), c.banner);
    EXPECT_FLOAT_EQ(ad.getInterstitialRate(), c.interstitial);
  }
  unsetenv("GUMMYRACE_AD_LOAD");
  unsetenv("GUMMYRACE_AD_BANNER_RATE");
  unsetenv("GUMMYRACE_AD_INTERSTITIAL_RATE");
  // Runs what the loads have queued, so that it does not surface in a later test.
  engine::MainThreadQueue::instance().drain();
}
