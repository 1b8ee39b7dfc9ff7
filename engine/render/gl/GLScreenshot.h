// Reading the bound framebuffer back, top row first (PNG files are written
// by the Renderer from these pixels).
#pragma once
#include <cstdint>
#include <vector>

namespace engine {
namespace gl {

// RGBA8 pixels of the rectangle (x, y from the bottom-left as GL counts),
// returned with the top row first, as pictures are stored.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace gl
}  // namespace engine
