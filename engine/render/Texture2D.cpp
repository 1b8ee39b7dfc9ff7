#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/render/RenderBackend.h"

namespace engine {
Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
  if (_name && RenderBackend::isAlive(_owner)) _owner->deleteTexture(_name);
}

bool Texture2D::adoptSurface(void* p) {
  auto* surface = static_cast<SDL_Surface*>(p);
  if (!surface) return false;
  const bool hasAlpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    GR_LOGE("Texture2D: cannot convert to RGBA: %s", SDL_GetError());
    return false;
  }
  SDL_LockSurface(rgba);
  _width = rgba->w;
  _height = rgba->h;
  _pixels.resize(size_t(_width) * _height * 4);
  for (int y = 0; y < _height; ++y)
    std::memcpy(&_pixels[size_t(y) * _width * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(_width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (hasAlpha) bleedTransparentEdges(_pixels, _width, _height);
  _dirty = true;
  return true;
}

bool Texture2D::initWithImageFile(const std::string& path) {
  std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGE("Texture2D: picture '%s' not found", path.c_str());
    return false;
  }
  if (!adoptSurface(IMG_Load(full.c_str()))) {
    GR_LOGE("Texture2D: cannot decode '%s': %s", full.c_str(), IMG_GetError());
    return false;
  }
  _path = full;
  return true;
}

bool Texture2D::initWithImageData(const unsigned char* bytes, size_t len, const ImageLimits& limits) {
  DecodedImage image;
  std::string error;
  if (!decodeImage(bytes, len, limits, image, error)) {
    GR_LOGE("Texture2D: picture data refused: %s", error.c_str());
    return false;
  }
  return initWithDecodedImage(std::move(image));
}

bool Texture2D::initWithDecodedImage(DecodedImage&& image) {
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
    GR_LOGE("Texture2D: decoded picture of %dx%d without its pixels", image.width, image.height);
    return false;
  }
  _width = image.width;
  _height = image.height;
  _pixels = std::move(image.rgba);
  _dirty = true;
  return true;
}

bool Texture2D::initWithRGBA(int w, int h, const unsigned char* pixels) {
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    GR_LOGE("Texture2D: bad size %dx%d", w, h);
    return false;
  }
  _width = w;
  _height = h;
  _pixels.assign(size_t(w) * h * 4, 0);
  if (pixels) std::memcpy(_pixels.data(), pixels, _pixels.size());
  _dirty = true;
  return true;
}

bool Texture2D::updateRGBA(const unsigned char* pixels) {
  if (!pixels || _width == 0) return false;
  _pixels.assign(pixels, pixels + size_t(_width) * _height * 4);
  _dirty = true;
  return true;
}

void Texture2D::bleedTransparentEdges(std::vector<uint8_t>& px, int w, int h) {
  if (w <= 0 || h <= 0 || px.size() < size_t(w) * h * 4) return;
  // Decided from the original alpha only, so colour spreads one pixel and
  // never from a pixel that was itself filled in.
  std::vector<uint8_t> alpha(size_t(w) * h);
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = px[i * 4 + 3];
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = size_t(y) * w + x;
      if (alpha[i] != 0) continue;
      unsigned r = 0, g = 0, b = 0, weight = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        const int ny = y + dy;
        if (ny < 0 || ny >= h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          if (nx < 0 || nx >= w) continue;
          const size_t n = size_t(ny) * w + nx;
          const unsigned a = alpha[n];
          if (a == 0) continue;
          r += px[n * 4] * a;
          g += px[n * 4 + 1] * a;
          b += px[n * 4 + 2] * a;
          weight += a;
        }
      }
      if (weight == 0) continue;
      px[i * 4] = uint8_t((r + weight / 2) / weight);
      px[i * 4 + 1] = uint8_t((g + weight / 2) / weight);
      px[i * 4 + 2] = uint8_t((b + weight / 2) / weight);
    }
  }
}

Size Texture2D::getContentSize() const {
  float s = ScreenMetrics::get().getContentScaleFactor();
  return Size(_width / s, _height / s);
}

void Texture2D::setName(unsigned name, RenderBackend* owner) {
  _name = name;
  _owner = owner;
}

void Texture2D::markUploaded(bool dropPixels) {
  _dirty = false;
  if (dropPixels) std::vector<uint8_t>().swap(_pixels);
}
}  // namespace engine
