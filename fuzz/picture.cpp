// Downloaded pictures (avatars) go through the header check and, when it
// passes, the decoder: whatever the bytes, a decoded picture is within the
// limits and holds exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/ImageDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ImageInfo info;
  const bool known = engine::probeImage(data, size, info);
  if (known && (info.width <= 0 || info.height <= 0)) std::abort();
  engine::ImageLimits limits;
  limits.maxWidth = 512;
  limits.maxHeight = 512;
  engine::DecodedImage image;
  std::string error;
  if (engine::decodeImage(data, size, limits, image, error)) {
    if (!known || image.width != info.width || image.height != info.height) std::abort();
    if (image.width > limits.maxWidth || image.height > limits.maxHeight) std::abort();
    if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
