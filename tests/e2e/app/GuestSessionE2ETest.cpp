// The real program, off screen, driven by a script: a guest's whole first
// session, from the login screen through level 1 with its guided chains to the
// win and back to the map with the level's stars. Its screenshots are compared
// with the ones a person checked (expected/); a run with GR_UPDATE_EXPECTED=1
// replaces them. A failed run keeps its folder (log and pictures) for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";
}  // namespace

TEST(GuestSessionE2E, FirstLaunchToTheWinAndBackToTheMapLooksAsChecked) {
  char tmpl[] = "/tmp/gr_e2e_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // A closed port: the server is absent, as on a first launch without network.
  // No advertisements come in the way (their own run is AdsE2ETest).
  const std::string command =
      "cd " + dir + " && SDL_AUDIODRIVER=dummy GUMMYRACE_AD_BANNER_RATE=0" + " GUMMYRACE_AD_INTERSTITIAL_RATE=0 " +
      GR_GAME_BINARY + " --headless --seed 7 --dt 0.016666667 --lang en" + " --server http://127.0.0.1:9 --data-dir " +
      dir + "/data" + " --script " + HERE + "guest_session.script > " + dir + "/log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << e2e::lastLines(dir + "/log.txt");

  for (const char* shot : {"login_menu.png", "map.png", "match.png", "win_dialog.png", "map_with_stars.png"})
    e2e::expectLooksAsChecked(dir + "/" + shot, HERE + "expected/" + shot);
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}
