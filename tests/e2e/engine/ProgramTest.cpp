// The gummyrace binary itself: exit statuses and messages of its options.
#include <SDL.h>
#include <SDL_image.h>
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
  const std::pair<const char*, const char*> cases[] = {{"--bogus", "--bogus"},
                                                       {"--frames abc", "abc"},
                                                       {"--lang xx", "xx"},
                                                       {"--script /nonexistent.txt", "nonexistent"}};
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
  ProgramRun r =
      run("--frames 5 --data-dir " + dir.path(), false, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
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
  std::ofstream(dir.path() + "s.txt") << "0.1 down 100 100\n0.2 up 100 100\n0.3 key back\n0.3 screenshot " << dir.path()
                                      << "mid.png\n";
  ProgramRun r = run("--headless --dt 0.05 --data-dir " + dir.path() + " --script " + dir.path() +
                         "s.txt --screenshot " + dir.path() + "end.png",
                     true);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(std::ifstream(dir.path() + "mid.png").good()) << r.output;
  EXPECT_TRUE(std::ifstream(dir.path() + "end.png").good()) << r.output;
}
// A window wider than a phone shows the whole game between black bars; a
// phone-shaped one is filled edge to edge.
TEST(Program, AWindowOutsideThePhonesShapesShowsTheWholeGameBetweenBars) {
  struct Case {
    const char* size;
    bool bars;
  } cases[] = {{"900x700", true}, {"450x1100", true}, {"600x1000", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    testutil::TempDir dir;
    const std::string shot = dir.path() + "shot.png";
    ProgramRun r = run(std::string("--headless --frames 40 --window ") + c.size + " --data-dir " + dir.path() +
                           " --screenshot " + shot,
                       true);
    ASSERT_EQ(r.status, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const int w = image->w, h = image->h;
    auto lit = [&](int x, int y) {
      const uint8_t* p = static_cast<const uint8_t*>(image->pixels) + y * image->pitch + x * 4;
      return p[0] + p[1] + p[2] > 30;
    };
    // The middles of the four edges: dark where a bar is, the game elsewhere.
    const bool wider = w * 4 > h * 3;  // bars left and right, else above and below
    EXPECT_EQ(lit(3, h / 2), !(c.bars && wider)) << "left edge";
    EXPECT_EQ(lit(w - 4, h / 2), !(c.bars && wider)) << "right edge";
    EXPECT_EQ(lit(w / 2, 3), !(c.bars && !wider)) << "top edge";
    EXPECT_EQ(lit(w / 2, h - 4), !(c.bars && !wider)) << "bottom edge";
    EXPECT_TRUE(lit(w / 2, h / 2)) << "the picture";
    SDL_FreeSurface(image);
  }
}
}  // namespace
