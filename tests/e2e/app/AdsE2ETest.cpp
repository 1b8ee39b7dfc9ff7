// The real program, off screen, in English and in Chinese: the account,
// sponsor, ads and last-level dialogs and the desktop's placeholder ads, with
// every ad rate at 100 % (no server answers, so the rates are the settings').
// The screenshots are compared with the ones a person checked (expected/,
// one set per language). A failed run keeps its folder for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/app/ScreenshotCompare.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

class AdsE2E : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(AdsE2E, DialogsAndPlaceholderAdsLookAsChecked) {
  const std::string lang = GetParam();
  char tmpl[] = "/tmp/gr_e2e_ads_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy GUMMYRACE_AD_LOAD=ok" +
                              " GUMMYRACE_AD_BANNER_RATE=100 GUMMYRACE_AD_INTERSTITIAL_RATE=100 " +
                              GR_GAME_BINARY + " --headless --seed 7 --dt 0.016666667 --lang " + lang +
                              " --server http://127.0.0.1:9 --data-dir " + dir + "/data" + " --script " +
                              HERE + "ads_dialogs.script > " + dir + "/log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir << "/log.txt";
  for (const char* shot : {"settings_banner.png", "account.png", "sponsor.png", "interstitial.png", "ads.png",
                           "last_level.png", "map_banner_gone.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/ads_" + lang + "_" + shot);
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, AdsE2E, ::testing::Values("en", "zh"));
