// Comparing an end-to-end run's screenshots with the ones a person checked
// (expected/); a run with GR_UPDATE_EXPECTED=1 replaces the references instead.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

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
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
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

// Adds a failure when `actual` is missing or differs from `expected`.
inline void expectLooksAsChecked(const std::string& actual, const std::string& expected) {
  SCOPED_TRACE(actual);
  if (!fileExists(actual)) {
    ADD_FAILURE() << "not taken: " << actual;
    return;
  }
  if (std::getenv("GR_UPDATE_EXPECTED") != nullptr) {
    std::system(("cp " + actual + " " + expected).c_str());
    return;
  }
  Image a(actual), e(expected);
  if (!a.surface || !e.surface) {
    ADD_FAILURE() << "cannot read " << (a.surface ? expected : actual);
    return;
  }
  const double diff = meanDifference(a, e);
  if (diff < 0) {
    ADD_FAILURE() << "size changed: " << actual;
    return;
  }
  // Text rendering and GPU rounding differ a little between machines.
  EXPECT_LT(diff, 4.0) << "compare " << actual << " with " << expected;
}
}  // namespace e2e
