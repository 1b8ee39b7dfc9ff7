// The real program, off screen. In English and in Chinese: the account,
// sponsor, ads and last-level dialogs and the desktop's placeholder ads, with
// every ad rate at 100 % (no server answers, so the rates are the settings').
// Then an account player on the real development server buys "Block Ads"
// through the billing sandbox's sheet and sees no ad afterwards, also after
// the next launch. The screenshots are compared with the ones a person
// checked (expected/). A failed run keeps its folder for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ServerProcess.h"
#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

class AdsE2E : public ::testing::TestWithParam<const char*> {};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
}  // namespace

TEST_P(AdsE2E, DialogsAndPlaceholderAdsLookAsChecked) {
  const std::string lang = GetParam();
  char tmpl[] = "/tmp/gr_e2e_ads_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy GUMMYRACE_AD_LOAD=ok" +
                              " GUMMYRACE_AD_BANNER_RATE=100 GUMMYRACE_AD_INTERSTITIAL_RATE=100 " + GR_GAME_BINARY +
                              " --headless --seed 7 --dt 0.016666667 --lang " + lang +
                              " --server http://127.0.0.1:9 --data-dir " + dir + "/data" + " --script " + HERE +
                              "ads_dialogs.script > " + dir + "/log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << e2e::lastLines(dir + "/log.txt");
  for (const char* shot : {"settings_banner.png", "account.png", "sponsor.png", "interstitial.png", "ads.png",
                           "last_level.png", "map_banner_gone.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/ads_" + lang + "_" + shot);
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, AdsE2E, ::testing::Values("en", "zh"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(AdsPurchaseE2E, AnAccountThatBuysBlockAdsSeesNoAdAfterwardsAlsoAfterTheNextLaunch) {
  grtest::ServerProcess::Settings settings;
  settings.configJson = R"({"passwordIterations":1000,"ad":{"bannerAdRate":100,"interstitialAdRate":100}})";
  grtest::ServerProcess server(settings);
  ASSERT_TRUE(server.start()) << server.log();
  char tmpl[] = "/tmp/gr_e2e_block_ads_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  auto run = [&](const char* script, const char* log) {
    // The sign-in sheet answers as Ann; the payment sheet is tapped.
    const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy GUMMYRACE_AD_LOAD=ok" +
                                " GUMMYRACE_SOCIAL_SANDBOX=Ann GUMMYRACE_BILLING_SANDBOX=sheet " + GR_GAME_BINARY +
                                " --headless --seed 7 --dt 0.016666667 --lang en --server " + server.url() +
                                " --data-dir " + dir + "/data --script " + HERE + script + " > " + dir + "/" + log +
                                " 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("block_ads.script", "log.txt"), 0) << e2e::lastLines(dir + "/log.txt");
  ASSERT_EQ(run("block_ads_restart.script", "restart_log.txt"), 0) << e2e::lastLines(dir + "/restart_log.txt");

  // Before the purchase: the banner under the settings and one interstitial.
  const std::string first = fileText(dir + "/log.txt");
  EXPECT_GE(count(first, "The BannerView's PresentationState has changed to 1"), 1u);
  EXPECT_EQ(count(first, "InterstitialAd PresentationState has changed to 1."), 1u);
  // After the restart the ads are not even set up.
  const std::string second = fileText(dir + "/restart_log.txt");
  EXPECT_NE(second.find("/login/pwdLogin"), std::string::npos) << "the account logs in by itself";
  EXPECT_EQ(second.find("Initializing the banner view"), std::string::npos);
  EXPECT_EQ(count(second, "PresentationState has changed to 1"), 0u);

  for (const char* shot :
       {"account_settings_banner.png", "account_ann.png", "sandbox_sheet.png", "settings_after_purchase.png",
        "map_after_purchase.png", "restart_settings.png", "restart_sponsor.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/block_ads_" + shot);
  if (HasFailure())
    std::printf("the run's logs and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}
