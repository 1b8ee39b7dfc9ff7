/*
 * Copies a rectangle of the framebuffer into memory and saves such pixels as a PNG through
 * SDL_image. Both functions use tightly packed rows of width * 4 bytes, so the result of
 * readPixels can go to savePNG with the same width and height.
 */
#include "engine/render/gl/GLScreenshot.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace gl {

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL hands rows bottom first.
  std::vector<uint8_t> out(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int r = 0; r < height; ++r) {
    // With height 3, output row 0 comes from raw row 2 and output row 2 from raw row 0.
    std::memcpy(out.data() + r * row, raw.data() + (height - 1 - r) * row, row);
  }
  return out;
}

bool savePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height * 4) {
    GR_LOGE("screenshot %s: no pixels", path.c_str());
    return false;
  }
  // The surface borrows the vector's memory without copying it, so pixels must outlive the
  // surface; freeing the surface leaves the vector alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    GR_LOGE("screenshot %s: %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  if (!ok) GR_LOGE("screenshot %s: %s", path.c_str(), IMG_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace gl
}  // namespace engine
