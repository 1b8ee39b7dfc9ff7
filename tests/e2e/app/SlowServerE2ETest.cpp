// The real program, off screen, against a server on 127.0.0.1 that answers
// every request late. A headless run follows the network in time: its frames
// wait for the launch's content check, so the script's login screen is the
// very one of a launch whose check is refused at once, however much faster
// than real time the frames run.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"
#include "unit/engine/net/TestHttpServer.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";
}  // namespace

TEST(SlowServerE2E, TheLaunchWaitsForALateAnswerAndShowsTheLoginScreen) {
  std::atomic<int> answered{0};
  testutil::TestHttpServer server([&](const testutil::TestHttpServer::Request&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ++answered;
    return testutil::TestHttpServer::Response{503, "busy"};
  });
  char tmpl[] = "/tmp/gr_e2e_slow_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  const std::string command =
      "cd " + dir + " && SDL_AUDIODRIVER=dummy GUMMYRACE_AD_BANNER_RATE=0" + " GUMMYRACE_AD_INTERSTITIAL_RATE=0 " +
      GR_GAME_BINARY +
      " --headless --seed 7 --dt 0.016666667 --lang en --server http://127.0.0.1:" + std::to_string(server.port()) +
      " --data-dir " + dir + "/data --script " + HERE + "slow_server.script > " + dir + "/log.txt 2>&1";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(std::system(command.c_str()), 0) << e2e::lastLines(dir + "/log.txt");
  EXPECT_GE(answered.load(), 1) << "the launch asked the server nothing";
  // The run lasted at least as long as the server took to answer.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  e2e::expectLooksAsChecked(dir + "/login_menu.png", HERE + "expected/login_menu.png");
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}
