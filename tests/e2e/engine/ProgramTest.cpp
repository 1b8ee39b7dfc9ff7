// The gummyrace binary itself: exit statuses and messages of its options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "../../unit/engine/io/TempDir.h"

namespace {
struct ProgramRun {
  int status;
  std::string output;  // stdout and stderr
};

// gl: the run makes a GL context. The leak checker of the sanitizer build
// (clang 14's) stops with a fatal error while scanning the thread-local storage
// of the dynamically loaded Mesa driver, so those runs check leaks without
// scanning thread-local storage.
ProgramRun run(const std::string& args, bool gl = false, const std::string& prefix = "") {
  std::string env = prefix + "SDL_AUDIODRIVER=dummy ";
  if (gl) env += "LSAN_OPTIONS=use_tls=0 ";
  std::string cmd = env + GR_GAME_BINARY + " " + args + " 2>&1";
  ProgramRun r{-1, ""};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Program, HeadlessRunOfSixtyFramesExitsCleanly) {
  testutil::TempDir dir;
  ProgramRun r = run("--headless --frames 60 --data-dir " + dir.path());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST(Program, UnknownOptionOrBadValueExitsWithStatusTwoAndSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"--bogus", "--bogus"}, {"--frames abc", "abc"}, {"--lang xx", "xx"}, {"--script /nonexistent.txt", "nonexistent"}};
  for (const auto& c : cases) {
    ProgramRun r = run(c.first);
    EXPECT_EQ(r.status, 2) << c.first;
    EXPECT_NE(r.output.find(c.second), std::string::npos) << c.first << ": " << r.output;
  }
}

// SDL falls back to an invisible video driver when there is no display; the
// windowed game must say so and stop rather than run where nobody sees it.
TEST(Program, WindowWithoutADisplayExitsWithAMessage) {
  testutil::TempDir dir;
  ProgramRun r = run("--frames 5 --data-dir " + dir.path(), false,
                     "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(Program, HelpListsTheOptionsAndExitsZero) {
  ProgramRun r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.output.find("--screenshot"), std::string::npos) << r.output;
}

TEST(Program, ScriptedHeadlessRunWritesItsScreenshots) {
  testutil::TempDir dir;
  std::ofstream(dir.path() + "s.txt") << "0.1 down 100 100\n0.2 up 100 100\n0.3 key back\n0.3 screenshot "
                                      << dir.path() << "mid.png\n";
  ProgramRun r = run("--headless --dt 0.05 --data-dir " + dir.path() + " --script " + dir.path() + "s.txt --screenshot " +
              dir.path() + "end.png",
              true);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::ifstream(dir.path() + "mid.png").good()) << r.output;
  EXPECT_TRUE(std::ifstream(dir.path() + "end.png").good()) << r.output;
}
}  // namespace
