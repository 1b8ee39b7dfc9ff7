/*
 * Fills a texture's pixel buffer from a file, from encoded bytes or from memory, and keeps the
 * state a back end needs to upload it. The asynchronous path sets size and path first and parks
 * the rest in _decoding; settle() in the other methods then runs finishDecoding, which moves the
 * result into _pixels. A successful replacement refreshes _opaque and marks the rows dirty.
 * markUploaded clears that mark and may free the buffer, which reloadPixels refills from _path.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/ScreenMetrics.h"

namespace engine {
namespace {
// Read when a decode is started; pictures already waiting are not affected by a later change.
bool g_decodeAhead = false;
}  // namespace

bool Texture2D::decode(const std::vector<unsigned char>& bytes, Decoding& into) {
  ImageLimits limits;  // pictures shipped with the game: only the texture's own bound
  limits.maxWidth = limits.maxHeight = 16384;
  return decodeImage(bytes.data(), bytes.size(), limits, into.image, into.error);
}

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
  // The back end may be gone before its textures, so it is checked before the handle is given
  // back.
  if (_name && RenderBackend::isAlive(_owner)) _owner->deleteTexture(_name);
}

// Takes ownership of the surface and frees it on success and failure alike. A null surface, which
// is what IMG_Load gives on failure, returns false with the texture untouched.
bool Texture2D::adoptSurface(void* p) {
  auto* surface = static_cast<SDL_Surface*>(p);
  if (!surface) return false;
  // Read before the conversion, because the RGBA32 copy has an alpha mask even when the picture
  // had none.
  const bool hasAlpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  // Pictures usually decode straight to RGBA: then they are copied once,
  // without a converted copy in between.
  SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                          ? surface
                          : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (rgba != surface) SDL_FreeSurface(surface);
  if (!rgba) {
    GR_LOGE("Texture2D: cannot convert to RGBA: %s", SDL_GetError());
    return false;
  }
  SDL_LockSurface(rgba);
  _width = rgba->w;
  _height = rgba->h;
  _pixels.resize(size_t(_width) * _height * 4);
  // Copied row by row because a surface's pitch may exceed width * 4, while _pixels holds its rows
  // without gaps.
  for (int y = 0; y < _height; ++y)
    std::memcpy(&_pixels[size_t(y) * _width * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(_width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (hasAlpha) bleedTransparentEdges(_pixels, _width, _height);
  if (hasAlpha)
    noteOpacity();
  else
    _opaque = true;
  markAllDirty();
  return true;
}

bool Texture2D::initWithImageFile(const std::string& path) {
  settle();  // a picture still being decoded comes in first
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

bool Texture2D::initWithImageFileAsync(const std::string& path) {
  const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGE("Texture2D: picture '%s' not found", path.c_str());
    return false;
  }
  auto bytes = std::make_shared<std::vector<unsigned char>>(FileUtils::getInstance()->getDataFromFile(full));
  ImageInfo info;
  // Only the header is checked here, so damage further on shows up in finishDecoding, not in this
  // return value.
  if (!probeImage(bytes->data(), bytes->size(), info)) {
    GR_LOGE("Texture2D: '%s' is not a PNG or JPEG picture", full.c_str());
    return false;
  }
  _width = info.width;
  _height = info.height;
  _path = full;
  _pixels.clear();
  _decoding = std::make_unique<Decoding>();
  // The worker gets a plain pointer: the Decoding stays at one heap address even when
  // finishDecoding moves the unique_ptr that owns it.
  Decoding* d = _decoding.get();
  if (!g_decodeAhead) {
    d->bytes = bytes;  // decoded in finishDecoding, if ever
    return true;
  }
  // The worker fills only its own Decoding; the main thread takes the result
  // once the future is ready.
  d->ready = std::async(std::launch::async, [d, bytes] { return decode(*bytes, *d); });
  return true;
}

void Texture2D::setDecodeAhead(bool ahead) { g_decodeAhead = ahead; }

void Texture2D::whenDecoded(std::function<void(Texture2D&)> done) {
  if (!done) return;
  if (_decoding)
    _decoding->done.push_back(std::move(done));
  else
    done(*this);
}

void Texture2D::finishDecoding() {
  // Moved out first, so _decoding is already null when the callbacks run: a getPixels() or
  // whenDecoded() call from one of them finds the finished picture instead of entering here again.
  std::unique_ptr<Decoding> d = std::move(_decoding);
  if (!d) return;
  // A valid future means a worker has the job, and get() waits for it; otherwise the kept bytes
  // are decoded here on the calling thread.
  const bool ok = d->ready.valid() ? d->ready.get() : decode(*d->bytes, *d);
  // The size from the header has been readable since the load began, so a decode of another size
  // counts as a failure and the announced size stands.
  if (ok && d->image.width == _width && d->image.height == _height) {
    _pixels = std::move(d->image.rgba);
    noteOpacity();
  } else {
    GR_LOGE("Texture2D: cannot decode '%s': %s", _path.c_str(), ok ? "its size changed" : d->error.c_str());
    _pixels.assign(size_t(_width) * size_t(_height) * 4, 0);  // transparent, of the size it declared
    _opaque = false;
  }
  markAllDirty();
  for (auto& done : d->done) done(*this);
}

bool Texture2D::reloadPixels() {
  settle();
  if (!_pixels.empty()) return true;
  if (_path.empty()) return false;
  // adoptSurface overwrites the size, so the old one is kept to compare with and to put back.
  const int w = _width, h = _height;
  SDL_Surface* surface = IMG_Load(_path.c_str());
  if (!adoptSurface(surface) || _width != w || _height != h) {
    GR_LOGE("Texture2D: cannot decode '%s' again", _path.c_str());
    _width = w;
    _height = h;
    _pixels.assign(size_t(w) * size_t(h) * 4, 0);
  }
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
  settle();  // a picture still being decoded comes in first
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
    GR_LOGE("Texture2D: decoded picture of %dx%d without its pixels", image.width, image.height);
    return false;
  }
  _width = image.width;
  _height = image.height;
  _pixels = std::move(image.rgba);
  noteOpacity();
  markAllDirty();
  return true;
}

bool Texture2D::initWithRGBA(int w, int h, const unsigned char* pixels) {
  settle();  // a picture still being decoded comes in first
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    GR_LOGE("Texture2D: bad size %dx%d", w, h);
    return false;
  }
  _width = w;
  _height = h;
  // At the largest accepted size, 16384 x 16384, this is 1,073,741,824 bytes. The zero fill is
  // what a null source leaves.
  _pixels.assign(size_t(w) * h * 4, 0);
  if (pixels) std::memcpy(_pixels.data(), pixels, _pixels.size());
  noteOpacity();
  markAllDirty();
  return true;
}

bool Texture2D::initWithSize(int w, int h) {
  settle();
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    GR_LOGE("Texture2D: bad size %dx%d", w, h);
    return false;
  }
  _width = w;
  _height = h;
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(_pixels);
  _opaque = false;
  markAllDirty();
  return true;
}

bool Texture2D::updateRGBA(const unsigned char* pixels) {
  settle();  // a picture still being decoded comes in first
  // The caller must supply width * height * 4 bytes. This also works after the pixels were
  // dropped, since the whole buffer is built anew.
  if (!pixels || _width == 0) return false;
  _pixels.assign(pixels, pixels + size_t(_width) * _height * 4);
  noteOpacity();
  markAllDirty();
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
          // Neighbours count by their alpha, so faint ones tint less. Red 200 at alpha 255 and red
          // 100 at alpha 85 give r = 59500 and weight = 340, hence 175.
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

void Texture2D::markAllDirty() {
  _dirty = true;
  _dirtyBegin = 0;
  _dirtyEnd = _height;
}

bool Texture2D::updateRegion(int x, int y, int w, int h, const unsigned char* pixels, int stride) {
  settle();  // a picture still being decoded comes in first
  // A texture whose pixels were dropped is refused too, as there is no buffer to patch.
  if (!pixels || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > _width || y + h > _height ||
      _pixels.size() < size_t(_width) * size_t(_height) * 4)
    return false;
  for (int r = 0; r < h; ++r)
    std::memcpy(&_pixels[(size_t(y + r) * size_t(_width) + size_t(x)) * 4], pixels + size_t(r) * size_t(stride),
                size_t(w) * 4);
  // After an upload the old range is stale and is replaced; otherwise it grows to span both
  // blocks. Rows [10, 20) and then [40, 50) give [10, 50), including the untouched rows between.
  if (!_dirty) {
    _dirtyBegin = y;
    _dirtyEnd = y + h;
  } else {
    _dirtyBegin = std::min(_dirtyBegin, y);
    _dirtyEnd = std::max(_dirtyEnd, y + h);
  }
  _dirty = true;
  // The pixels are not scanned again, so the flag may be false for a picture that is still opaque.
  _opaque = false;
  return true;
}

void Texture2D::fillRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  settle();  // a picture still being decoded comes in first
  for (size_t i = 0; i + 3 < _pixels.size(); i += 4) {
    _pixels[i] = r;
    _pixels[i + 1] = g;
    _pixels[i + 2] = b;
    _pixels[i + 3] = a;
  }
  _opaque = a == 255 && !_pixels.empty();
  markAllDirty();
}

// Stops at the first alpha below 255; an empty buffer counts as not opaque.
void Texture2D::noteOpacity() {
  _opaque = !_pixels.empty();
  for (size_t i = 3; i < _pixels.size() && _opaque; i += 4) _opaque = _pixels[i] == 255;
}

// A picture 512 pixels wide is 256 points wide at a scale factor of 2.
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
  // The size stays behind, so reloadPixels can compare the file with it.
  if (dropPixels && !_keepPixels && !_path.empty()) std::vector<uint8_t>().swap(_pixels);
}
}  // namespace engine
