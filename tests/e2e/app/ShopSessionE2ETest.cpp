// The real program, off screen, in both languages: a guest buys diamonds
// through the billing sandbox's sheet, a car and props with them, and uses a
// prop in a match; a second launch on the same data folder finds every
// number again. Each dialog's screenshot is compared with a checked one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

class ShopSessionE2E : public ::testing::TestWithParam<const char*> {};
}  // namespace

TEST_P(ShopSessionE2E, BuyDiamondsACarAndPropsUseOneAndFindItAllAfterARestart) {
  const std::string lang = GetParam();
  char tmpl[] = "/tmp/gr_e2e_shop_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // The sheet answers to the script's taps: no automatic answer.
  auto run = [&](const char* script, const char* log) {
    const std::string command = "cd " + dir + " && env -u GUMMYRACE_BILLING_SANDBOX SDL_AUDIODRIVER=dummy " +
                                GR_GAME_BINARY + " --headless --seed 7 --dt 0.016666667 --lang " + lang +
                                " --server http://127.0.0.1:9 --data-dir " + dir + "/data --script " + HERE + script +
                                " > " + dir + "/" + log + " 2>&1";
    return std::system(command.c_str());
  };
  ASSERT_EQ(run("shop_session.script", "log.txt"), 0) << e2e::lastLines(dir + "/log.txt");
  ASSERT_EQ(run("shop_restart.script", "restart.txt"), 0) << e2e::lastLines(dir + "/restart.txt");

  const std::vector<std::string> first = e2e::statusLines(dir + "/log.txt");
  ASSERT_EQ(first.size(), 4u) << e2e::lastLines(dir + "/log.txt");
  EXPECT_TRUE(has(first[0], "gold 60,")) << first[0];
  EXPECT_TRUE(has(first[1], "gold 610,")) << first[1];  // 60 + 550, paid on the sheet
  // 610 - 260 for the Taxi - 2 x 25 for the hammers; the Taxi drives on yellow.
  EXPECT_TRUE(has(first[2], "gold 300,")) << first[2];
  EXPECT_TRUE(has(first[2], " car_taxi=1 ")) << first[2];
  EXPECT_TRUE(has(first[2], " hammer=2,")) << first[2];
  EXPECT_TRUE(has(first[2], " 2=car_taxi ")) << first[2];
  EXPECT_TRUE(has(first[3], " hammer=1,")) << first[3];  // one used in the match
  const std::vector<std::string> second = e2e::statusLines(dir + "/restart.txt");
  ASSERT_EQ(second.size(), 1u) << e2e::lastLines(dir + "/restart.txt");
  EXPECT_EQ(second[0], first[3]) << "the second launch finds the first one's numbers";

  for (const char* shot :
       {"shop_props.png", "shop_diamond.png", "sandbox_sheet.png", "shop_cars.png", "car_unowned.png", "car_owned.png",
        "prop_purchase.png", "match.png", "map_after_restart.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/shop_" + lang + "/" + shot);
  if (HasFailure())
    std::printf("the runs' logs and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopSessionE2E, ::testing::Values("en", "zh"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
