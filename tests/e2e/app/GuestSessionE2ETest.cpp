// The real program, off screen, driven by a script: a guest's whole first
// session, from the login screen through level 1 with its guided chains to the
// win and back to the map with the level's stars. Its screenshots are compared
// with the ones a person checked (expected/); a run with GR_UPDATE_EXPECTED=1
// replaces them. A failed run keeps its folder (log and pictures) for a look.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

struct Image {
  SDL_Surface* surface = nullptr;
  explicit Image(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Image() {
    if (surface) SDL_FreeSurface(surface);
  }
};

// Mean absolute difference per channel (0..255); negative when the sizes differ.
double meanDifference(const Image& a, const Image& b) {
  if (a.surface->w != b.surface->w || a.surface->h != b.surface->h) return -1;
  double sum = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    auto* ra = static_cast<const uint8_t*>(a.surface->pixels) + y * a.surface->pitch;
    auto* rb = static_cast<const uint8_t*>(b.surface->pixels) + y * b.surface->pitch;
    for (int x = 0; x < a.surface->w * 4; ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
  }
  return sum / (double(a.surface->w) * a.surface->h * 4);
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }
}  // namespace

TEST(GuestSessionE2E, FirstLaunchToTheWinAndBackToTheMapLooksAsChecked) {
  char tmpl[] = "/tmp/gr_e2e_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  // A closed port: the server is absent, as on a first launch without network.
  const std::string command = "cd " + dir + " && SDL_AUDIODRIVER=dummy " + GR_GAME_BINARY +
                              " --headless --seed 7 --dt 0.016666667 --lang en" +
                              " --server http://127.0.0.1:9 --data-dir " + dir + "/data" +
                              " --script " + HERE + "guest_session.script > " + dir +
                              "/log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir << "/log.txt";

  const bool update = std::getenv("GR_UPDATE_EXPECTED") != nullptr;
  for (const char* shot : {"login_menu.png", "map.png", "match.png", "win_dialog.png",
                           "map_with_stars.png"}) {
    SCOPED_TRACE(shot);
    const std::string actual = dir + "/" + shot;
    const std::string expected = HERE + "expected/" + shot;
    if (!fileExists(actual)) {
      ADD_FAILURE() << "not taken: " << actual;
      continue;
    }
    if (update) {
      std::system(("cp " + actual + " " + expected).c_str());
      continue;
    }
    Image a(actual), e(expected);
    if (!a.surface || !e.surface) {
      ADD_FAILURE() << "cannot read " << (a.surface ? expected : actual);
      continue;
    }
    const double diff = meanDifference(a, e);
    if (diff < 0) {
      ADD_FAILURE() << "size changed: " << actual;
      continue;
    }
    // Text rendering and GPU rounding differ a little between machines.
    EXPECT_LT(diff, 4.0) << "compare " << actual << " with " << expected;
  }
  if (HasFailure())
    std::printf("the run's log and screenshots are kept in %s\n", dir.c_str());
  else
    std::system(("rm -rf " + dir).c_str());
}
