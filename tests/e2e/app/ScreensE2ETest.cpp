// The real program, off screen: the map, a share, the back key over a dialog,
// a pick hint and the lose dialog, in English and Chinese, in a phone-shaped
// frame and in frames of other shapes (the whole game between bars). Each
// run's screenshots are compared with the ones a person checked
// (expected/screens_<run>/); GR_UPDATE_EXPECTED=1 replaces them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

struct ScreensRun {
  const char* name;
  const char* lang;
  const char* window;  // "" for the default, phone-shaped frame
};
void PrintTo(const ScreensRun& r, std::ostream* os) { *os << r.name; }

class ScreensE2E : public ::testing::TestWithParam<ScreensRun> {};
}  // namespace

TEST_P(ScreensE2E, LookAsChecked) {
  const ScreensRun& r = GetParam();
  char tmpl[] = "/tmp/gr_e2e_screens_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string window = *r.window ? std::string(" --window ") + r.window : std::string();
  const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy " + GR_GAME_BINARY +
                              " --headless --seed 7 --dt 0.05 --lang " + r.lang + window +
                              " --server http://127.0.0.1:9 --data-dir " + dir + "/data --script " + HERE +
                              "screens.script > " + dir + "/log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << e2e::lastLines(dir + "/log.txt");
  for (const char* shot :
       {"map.png", "share_toast.png", "map_after_back.png", "pick_hint.png", "lose.png", "lose_after_back.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/screens_" + r.name + "/" + shot);
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Runs, ScreensE2E,
                         ::testing::Values(ScreensRun{"en_phone", "en", ""}, ScreensRun{"zh_phone", "zh", ""},
                                           ScreensRun{"en_wide", "en", "900x700"},
                                           ScreensRun{"zh_narrow", "zh", "450x1100"}),
                         [](const ::testing::TestParamInfo<ScreensRun>& info) { return std::string(info.param.name); });
