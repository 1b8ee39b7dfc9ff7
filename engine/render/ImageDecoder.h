// Pictures from outside (downloaded avatars): the declared size is read from
// the file's header and checked before anything is decoded, only PNG and JPEG
// are accepted, and decoding touches no GL state and no shared data, so it can
// run on any thread. The pixels are then handed to a Texture2D on the main
// thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
struct ImageInfo {
  enum class Format { UNKNOWN, PNG, JPEG };
  Format format = Format::UNKNOWN;
  int width = 0;
  int height = 0;
};

// The format and the size the header declares (PNG's IHDR, JPEG's start of
// frame). False when the bytes are neither, or the header is cut short or
// declares no pixels.
bool probeImage(const unsigned char* bytes, size_t len, ImageInfo& info);

struct ImageLimits {
  int maxWidth = 4096;
  int maxHeight = 4096;
};

// RGBA8, straight alpha, rows top to bottom.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Decodes a PNG or JPEG whose declared size is within the limits. False with
// the reason in `error` otherwise. Safe to call from any thread.
bool decodeImage(const unsigned char* bytes, size_t len, const ImageLimits& limits, DecodedImage& out,
                 std::string& error);
}  // namespace engine
