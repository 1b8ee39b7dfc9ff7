#include <gtest/gtest.h>

#include <thread>

#include "bridge/AdSdkDesktop.h"
#include "bridge/SocialSdkDesktop.h"
#include "engine/base/MainThreadQueue.h"

namespace {
size_t drain() { return engine::MainThreadQueue::instance().drain(); }
}  // namespace

TEST(SocialSdkDesktop, LoginEndsWith2009UnlessAnIdentitySourceAnswers) {
  SocialSdkDesktop sdk;
  std::vector<std::tuple<int, int, std::map<std::string, std::string>>> calls;
  auto handler = [&](int platform, int status, std::map<std::string, std::string>& data) {
    calls.emplace_back(platform, status, data);
  };
  sdk.getPlatformInfo(SocialSdk::FACEBOOK, handler);
  EXPECT_TRUE(calls.empty());  // answers arrive between frames
  drain();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(std::get<0>(calls[0]), SocialSdk::FACEBOOK);
  EXPECT_EQ(std::get<1>(calls[0]), SocialSdk::STATUS_ENDED);
  EXPECT_TRUE(std::get<2>(calls[0]).empty());

  sdk.setIdentitySource([](int platform) -> std::optional<std::map<std::string, std::string>> {
    if (platform != SocialSdk::WECHAT) return std::nullopt;
    return std::map<std::string, std::string>{{"uid", "u1"}, {"accessToken", "t"}, {"name", "n"},
                                              {"iconurl", ""}, {"gender", "m"}};
  });
  sdk.getPlatformInfo(SocialSdk::WECHAT, handler);
  sdk.getPlatformInfo(SocialSdk::FACEBOOK, handler);
  drain();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(std::get<1>(calls[1]), SocialSdk::STATUS_OK);
  EXPECT_EQ(std::get<2>(calls[1]).at("uid"), "u1");
  EXPECT_EQ(std::get<1>(calls[2]), SocialSdk::STATUS_ENDED);
}

TEST(SocialSdkDesktop, ShareBoardPicksTheFirstTargetThenReportsSuccess) {
  SocialSdkDesktop sdk;
  std::vector<std::string> events;
  sdk.setBoardDismissHandler([&] { events.push_back("dismiss"); });
  auto result = [&](int p, int status, const std::string&) {
    events.push_back("result " + std::to_string(p) + " " + std::to_string(status));
  };
  auto choice = [&](int p) { events.push_back("choice " + std::to_string(p)); };
  sdk.openShare({1, 2, 11, 0}, "text", "title", "assets/share.png", "http://127.0.0.1/x", result, choice);
  EXPECT_TRUE(events.empty());
  drain();
  EXPECT_EQ(events, (std::vector<std::string>{"choice 1", "result 1 200"}));
  ASSERT_TRUE(sdk.lastShare());
  EXPECT_EQ(sdk.lastShare()->imagePath, "assets/share.png");

  events.clear();
  sdk.openShare({}, "text", "title", "", "", result, choice);  // nothing to pick: the board closes
  drain();
  EXPECT_EQ(events, std::vector<std::string>{"dismiss"});
}

TEST(AdSdkDesktop, PlaceholderStateFollowsLoadsShowsAndCloses) {
  AdSdkDesktop sdk;
  std::vector<std::string> events;
  auto done = [&](const char* what) {
    return [&events, what](int code, const std::string&) { events.push_back(std::string(what) + " " + std::to_string(code)); };
  };
  sdk.setInterstitialListener([&](int s) { events.push_back("interstitial state " + std::to_string(s)); });
  sdk.initBanner("banner-id", 280, 43, done("banner init"));
  sdk.showBanner();  // not loaded yet: stays hidden
  EXPECT_FALSE(sdk.state().bannerVisible);
  sdk.loadBanner(AdSdk::Gender::Male, done("banner load"));
  sdk.moveBanner(AdSdk::POSITION_BOTTOM);
  sdk.showBanner();
  EXPECT_TRUE(sdk.state().bannerVisible);
  EXPECT_EQ(sdk.state().bannerUnitId, "banner-id");
  EXPECT_EQ(sdk.state().bannerPosition, AdSdk::POSITION_BOTTOM);
  sdk.hideBanner();
  EXPECT_FALSE(sdk.state().bannerVisible);

  sdk.initInterstitial("inter-id", done("inter init"));
  sdk.loadInterstitial(AdSdk::Gender::Unknown, done("inter load"));
  sdk.showInterstitial();
  EXPECT_TRUE(sdk.state().interstitialVisible);
  sdk.showInterstitial();  // used up
  EXPECT_EQ(sdk.state().interstitialsShown, 1);
  sdk.closeInterstitial();
  EXPECT_FALSE(sdk.state().interstitialVisible);
  drain();
  EXPECT_EQ(events, (std::vector<std::string>{"banner init 0", "banner load 0", "inter init 0", "inter load 0",
                                              "interstitial state 1", "interstitial state 0"}));

  events.clear();
  sdk.setLoadError(3, "no fill");
  sdk.initInterstitial("inter-id", done("inter init"));
  sdk.loadInterstitial(AdSdk::Gender::Female, done("inter load"));
  sdk.showInterstitial();
  EXPECT_FALSE(sdk.state().interstitialVisible);
  drain();
  EXPECT_EQ(events, (std::vector<std::string>{"inter init 0", "inter load 3"}));
}
