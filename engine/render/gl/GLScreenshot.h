// Reading the bound framebuffer back: pixels top row first, and PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace gl {

// RGBA8 pixels of the rectangle (x, y from the bottom-left as GL counts),
// returned with the top row first, as pictures are stored.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);
// Writes top-row-first RGBA8 pixels as a PNG; false (logged) on failure.
bool savePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);

}  // namespace gl
}  // namespace engine
