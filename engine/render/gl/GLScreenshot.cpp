#include "engine/render/gl/GLScreenshot.h"

#include <GLES2/gl2.h>

#include <cstring>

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
    std::memcpy(out.data() + r * row, raw.data() + (height - 1 - r) * row, row);
  }
  return out;
}

}  // namespace gl
}  // namespace engine
