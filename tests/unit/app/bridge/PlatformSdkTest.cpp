#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <thread>

#include "bridge/AdSdkDesktop.h"
#include "bridge/BuildSettings.h"
#include "bridge/SocialSdkDesktop.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/io/FileUtils.h"

namespace {
size_t drain() { return engine::MainThreadQueue::instance().drain(); }
}  // namespace

// The stand-in's sign-ins, each test in its own writable directory and
// without the scripted answer unless it sets one.
class SocialSignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gr_social_XXXXXX";
    dir = std::string(mkdtemp(tmpl)) + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    unsetenv(SocialSdkDesktop::SANDBOX_ENV);
  }
  void TearDown() override {
    SocialSdkDesktop::setSignInSheet(nullptr);
    unsetenv(SocialSdkDesktop::SANDBOX_ENV);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Asks for the identity on `platform` and returns what the handler got.
  std::pair<int, std::map<std::string, std::string>> ask(int platform) {
    std::vector<std::pair<int, std::map<std::string, std::string>>> calls;
    sdk.getPlatformInfo(platform, [&](int p, int status, std::map<std::string, std::string>& data) {
      EXPECT_EQ(p, platform);
      calls.emplace_back(status, data);
    });
    drain();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? std::make_pair(-1, std::map<std::string, std::string>()) : calls[0];
  }
  // A sheet that answers `typed` (nothing: "Cancel") and records what it was shown.
  void sheetAnswers(std::optional<SocialSdkDesktop::SignIn> typed) {
    SocialSdkDesktop::setSignInSheet(
        [this, typed](int platform, const SocialSdkDesktop::SignIn& last, SocialSdkDesktop::SignInAnswer answer) {
          shown.emplace_back(platform, last.name);
          answer(typed);
        });
  }

  std::string dir;
  SocialSdkDesktop sdk;
  std::vector<std::pair<int, std::string>> shown;  // platform, name filled in
};

TEST_F(SocialSignIn, WithoutASheetOrOnCancelTheLoginEndsWith2009) {
  EXPECT_EQ(ask(SocialSdk::FACEBOOK).first, SocialSdk::STATUS_ENDED);
  sheetAnswers(std::nullopt);
  auto cancelled = ask(SocialSdk::WECHAT);
  EXPECT_EQ(cancelled.first, SocialSdk::STATUS_ENDED);
  EXPECT_TRUE(cancelled.second.empty());
  sheetAnswers(SocialSdkDesktop::SignIn{"   ", false});  // nothing but spaces typed
  EXPECT_EQ(ask(SocialSdk::WECHAT).first, SocialSdk::STATUS_ENDED);
  // A share target is no login platform: the sheet is not shown.
  EXPECT_EQ(ask(SocialSdk::SHARE_TARGET_2).first, SocialSdk::STATUS_ENDED);
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(SocialSignIn, ANameKeepsItsUidPerPlatformAndIsFilledInNextTime) {
  sheetAnswers(SocialSdkDesktop::SignIn{" Ann ", true});
  auto first = ask(SocialSdk::FACEBOOK);
  ASSERT_EQ(first.first, SocialSdk::STATUS_OK);
  const std::string uid = first.second.at("uid");
  EXPECT_EQ(first.second.at("name"), "Ann");
  EXPECT_EQ(first.second.at("gender"), "female");
  EXPECT_EQ(first.second.at("accessToken"), SocialSdkDesktop::accessTokenFor(1, uid));
  EXPECT_EQ(first.second.at("iconurl"), BuildSettings::serverUrl() + "/avatar/" + uid + ".png");

  // The same name again, even in a new SDK object: the same uid; on the other
  // platform or under another name: another identity, with WeChat's type.
  SocialSdkDesktop again;
  std::map<std::string, std::string> second;
  again.getPlatformInfo(SocialSdk::FACEBOOK, [&](int, int, std::map<std::string, std::string>& d) { second = d; });
  drain();
  EXPECT_EQ(second.at("uid"), uid);
  auto wechat = ask(SocialSdk::WECHAT);
  EXPECT_NE(wechat.second.at("uid"), uid);
  EXPECT_EQ(wechat.second.at("accessToken"), SocialSdkDesktop::accessTokenFor(2, wechat.second.at("uid")));
  sheetAnswers(SocialSdkDesktop::SignIn{"Bo", false});
  EXPECT_NE(ask(SocialSdk::FACEBOOK).second.at("uid"), uid);

  // The sheet was filled in with the name last used on its platform.
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{SocialSdk::FACEBOOK, ""},
                                                             {SocialSdk::FACEBOOK, "Ann"},
                                                             {SocialSdk::WECHAT, ""},
                                                             {SocialSdk::FACEBOOK, "Ann"}}));
  EXPECT_EQ(SocialSdkDesktop::lastSignIn(SocialSdk::FACEBOOK).name, "Bo");
}

TEST_F(SocialSignIn, TheTokenIsTheDevelopmentServersDerivation) {
  // HMAC-SHA256 with the development key over "1:alice", as the server checks it.
  EXPECT_EQ(SocialSdkDesktop::accessTokenFor(1, "alice"),
            "f550532b551b31a25a6cff4abe17970f965a6f4ed05d198657d7b6c8da763b91");
}

TEST_F(SocialSignIn, ScriptedRunsAnswerWithoutTheSheet) {
  sheetAnswers(SocialSdkDesktop::SignIn{"never", false});
  struct Case {
    const char* env;
    int status;
    const char* name;
    const char* gender;
  } cases[] = {
      {"cancel", SocialSdk::STATUS_ENDED, nullptr, nullptr},
      {"Robot", SocialSdk::STATUS_OK, "Robot", "male"},
      {"Robot,female", SocialSdk::STATUS_OK, "Robot", "female"},
      {"A, B", SocialSdk::STATUS_OK, "A, B", "male"},  // not a gender: part of the name
      {" ,female", SocialSdk::STATUS_ENDED, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    setenv(SocialSdkDesktop::SANDBOX_ENV, c.env, 1);
    auto got = ask(SocialSdk::WECHAT);
    EXPECT_EQ(got.first, c.status);
    if (c.name) {
      EXPECT_EQ(got.second.at("name"), c.name);
      EXPECT_EQ(got.second.at("gender"), c.gender);
    }
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(SocialSignIn, NamesAreCleanedAndTheKeptFileSurvivesDamage) {
  struct Case {
    std::string typed, kept;
  } cases[] = {
      {"  Ann  ", "Ann"},
      {"A\tn\nn", "Ann"},                                        // control characters go
      {"\xE5\xB0\x8F\xE6\x98\x8E", "\xE5\xB0\x8F\xE6\x98\x8E"},  // Chinese kept whole
      {"ab\xE5\xB0", "ab"},                                      // a cut character goes
      {std::string(40, 'x'), std::string(24, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(SocialSdkDesktop::cleanName(c.typed), c.kept) << c.typed;

  engine::FileUtils::getInstance()->writeStringToFile(
      "account\t11\tAnn\tbad uid!\tmale\ngarbage\nlast\t1\tZoe\tfemale\n", dir + SocialSdkDesktop::FILE_NAME);
  EXPECT_EQ(SocialSdkDesktop::lastSignIn(SocialSdk::WECHAT).name, "Zoe");
  EXPECT_TRUE(SocialSdkDesktop::lastSignIn(SocialSdk::WECHAT).female);
  sheetAnswers(SocialSdkDesktop::SignIn{"Ann", false});
  auto got = ask(SocialSdk::FACEBOOK);
  ASSERT_EQ(got.first, SocialSdk::STATUS_OK);
  EXPECT_NE(got.second.at("uid"), "bad uid!");
}

// Nothing is posted from a desktop: the link goes on the clipboard, and the
// result says whether it got there, never that a share completed.
TEST(SocialSdkDesktop, ShareBoardPicksTheFirstTargetAndPutsTheLinkOnTheClipboard) {
  SocialSdkDesktop sdk;
  std::vector<std::string> events;
  sdk.setBoardDismissHandler([&] { events.push_back("dismiss"); });
  auto result = [&](int p, int status, const std::string&) {
    events.push_back("result " + std::to_string(p) + " " + std::to_string(status));
  };
  auto choice = [&](int p) { events.push_back("choice " + std::to_string(p)); };
  const std::string copied = "result 1 " + std::to_string(SocialSdk::STATUS_LINK_COPIED);
  const std::string notCopied = "result 1 " + std::to_string(SocialSdk::STATUS_LINK_NOT_COPIED);

  // Without a video subsystem there is no clipboard: the copy fails and says
  // so. A process that has made a GL context keeps video up to the end (the
  // GL library stays loaded); there this half is left to the case's own process.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    sdk.openShare({1, 2, 11, 0}, "text", "title", "assets/share.png", "http://127.0.0.1/x", result, choice);
    EXPECT_TRUE(events.empty());
    drain();
    EXPECT_EQ(events, (std::vector<std::string>{"choice 1", notCopied}));
    ASSERT_TRUE(sdk.lastShare());
    EXPECT_EQ(sdk.lastShare()->imagePath, "assets/share.png");
  }

  // With one (a window, or the off-screen context), the link is on the clipboard.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  events.clear();
  sdk.openShare({1, 2, 11, 0}, "text", "title", "assets/share.png", "http://127.0.0.1/share?c=1", result, choice);
  drain();
  EXPECT_EQ(events, (std::vector<std::string>{"choice 1", copied}));
  EXPECT_EQ(engine::Device::getClipboardText(), "http://127.0.0.1/share?c=1");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);

  events.clear();
  sdk.openShare({}, "text", "title", "", "", result, choice);  // nothing to pick: the board closes
  drain();
  EXPECT_EQ(events, std::vector<std::string>{"dismiss"});
}

TEST(AdSdkDesktop, PlaceholderStateFollowsLoadsShowsAndCloses) {
  AdSdkDesktop sdk;
  std::vector<std::string> events;
  auto done = [&](const char* what) {
    return [&events, what](int code, const std::string&) {
      events.push_back(std::string(what) + " " + std::to_string(code));
    };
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
