// Screenshots of a scripted run compared with the ones a person checked: the
// mean difference per channel must stay small (text rendering and GPU rounding
// differ a little between machines). With GR_UPDATE_EXPECTED set, the run's
// pictures replace the checked ones instead.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {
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
inline double meanDifference(const Image& a, const Image& b) {
  if (a.surface->w != b.surface->w || a.surface->h != b.surface->h) return -1;
  double sum = 0;
  for (int y = 0; y < a.surface->h; ++y) {
    auto* ra = static_cast<const uint8_t*>(a.surface->pixels) + y * a.surface->pitch;
    auto* rb = static_cast<const uint8_t*>(b.surface->pixels) + y * b.surface->pitch;
    for (int x = 0; x < a.surface->w * 4; ++x) sum += std::abs(int(ra[x]) - int(rb[x]));
  }
  return sum / (double(a.surface->w) * a.surface->h * 4);
}

inline bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

// Each `shot` of the run's folder against expectedDir + prefix + shot.
inline void compareShots(const std::string& runDir, const std::vector<std::string>& shots,
                         const std::string& expectedDir, const std::string& prefix = "") {
  const bool update = std::getenv("GR_UPDATE_EXPECTED") != nullptr;
  for (const std::string& shot : shots) {
    SCOPED_TRACE(shot);
    const std::string actual = runDir + "/" + shot;
    const std::string expected = expectedDir + prefix + shot;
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
    EXPECT_LT(diff, 4.0) << "compare " << actual << " with " << expected;
  }
}
}  // namespace e2e
