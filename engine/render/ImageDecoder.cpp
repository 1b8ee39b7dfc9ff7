/*
 * Turns PNG or JPEG bytes into tightly packed RGBA rows. probeImage reads the format and size
 * straight from the header bytes; decodeImage runs it first, compares the size with the limits,
 * and only then lets SDL_image decode, with the probed format choosing the loader. The surface is
 * converted to one pixel layout, copied into the caller's DecodedImage and edge-bled if the source
 * had transparency. A failure leaves a reason in error and the output empty.
 */
#include "engine/render/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "engine/render/Texture2D.h"

namespace engine {
namespace {
uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
unsigned be16(const unsigned char* p) { return (unsigned(p[0]) << 8) | unsigned(p[1]); }

bool probePng(const unsigned char* b, size_t len, ImageInfo& info) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (len < 8 || std::memcmp(b, kSignature, 8) != 0) return false;
  // The first chunk must be IHDR: length 13, then width and height.
  if (len < 8 + 8 + 8 || be32(b + 8) != 13 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
  // The width is at byte 16 and the height at 20: 8 signature bytes, 4 of chunk length and 4 of
  // chunk type come before them.
  const uint32_t w = be32(b + 16), h = be32(b + 20);
  // The upper bound keeps the casts to int below from turning negative.
  if (w == 0 || h == 0 || w > uint32_t(INT_MAX) || h > uint32_t(INT_MAX)) return false;
  info = {ImageInfo::Format::PNG, int(w), int(h)};
  return true;
}

// Walks the segments after the two-byte start marker until a frame header gives the size. With a
// 16-byte segment whose marker is at 2, i moves to 4 past the marker, then to 20, where the next
// marker must be.
bool probeJpeg(const unsigned char* b, size_t len, ImageInfo& info) {
  if (len < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  size_t i = 2;
  while (i + 4 <= len) {
    if (b[i] != 0xFF) return false;
    unsigned char marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    i += 2;
    // Markers without a length.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame
    if (i + 2 > len) return false;
    const unsigned segment = be16(b + i);
    // The length counts its own two bytes, so a smaller value is malformed.
    if (segment < 2) return false;
    // C4, C8 and CC lie in the same range but are not frame headers.
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      // Seven bytes are needed: length (2), precision (1), height (2) and width (2), height first.
      if (segment < 7 || i + 7 > len) return false;
      const unsigned h = be16(b + i + 3), w = be16(b + i + 5);
      if (w == 0 || h == 0) return false;
      info = {ImageInfo::Format::JPEG, int(w), int(h)};
      return true;
    }
    i += segment;
  }
  return false;
}

void initDecoders() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}
}  // namespace

bool probeImage(const unsigned char* bytes, size_t len, ImageInfo& info) {
  info = ImageInfo();
  if (!bytes) return false;
  return probePng(bytes, len, info) || probeJpeg(bytes, len, info);
}

bool decodeImage(const unsigned char* bytes, size_t len, const ImageLimits& limits, DecodedImage& out,
                 std::string& error) {
  out = DecodedImage();
  ImageInfo info;
  // SDL_RWFromConstMem takes the length as an int, hence the upper bound.
  if (!bytes || len == 0 || len > size_t(INT_MAX)) {
    error = "no picture data";
    return false;
  }
  if (!probeImage(bytes, len, info)) {
    error = "not a PNG or JPEG picture";
    return false;
  }
  if (info.width > limits.maxWidth || info.height > limits.maxHeight) {
    error = "picture of " + std::to_string(info.width) + " x " + std::to_string(info.height) + " pixels, more than " +
            std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    return false;
  }
  initDecoders();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(len));
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* surface = info.format == ImageInfo::Format::PNG ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
  // The loaders leave the stream open, so it is closed here whether or not decoding worked.
  SDL_RWclose(rw);
  if (!surface) {
    error = std::string("cannot decode: ") + IMG_GetError();
    return false;
  }
  // The decoder must have made what the header declared, nothing larger.
  if (surface->w != info.width || surface->h != info.height) {
    SDL_FreeSurface(surface);
    error = "decoded size differs from the declared one";
    return false;
  }
  // Must be asked before the conversion, because the RGBA32 surface has an alpha mask whatever the
  // source had.
  const bool hasAlpha = surface->format->Amask != 0 || SDL_HasColorKey(surface);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    error = std::string("cannot convert to RGBA: ") + SDL_GetError();
    return false;
  }
  SDL_LockSurface(rgba);
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(size_t(out.width) * out.height * 4);
  // Rows are copied one at a time because the surface's pitch may exceed width * 4.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.rgba[size_t(y) * out.width * 4], static_cast<uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch,
                size_t(out.width) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  if (hasAlpha) Texture2D::bleedTransparentEdges(out.rgba, out.width, out.height);
  return true;
}
}  // namespace engine
