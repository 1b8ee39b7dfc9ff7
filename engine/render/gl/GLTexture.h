// Plain functions for GL textures holding 8-bit RGBA pixels (rows top first,
// so texture coordinate t = 0 is the picture's top row).
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {
namespace gl {

enum class TextureFilter { Linear, Nearest };

// Returns the texture name, or 0 on failure. pixels may be null (contents undefined).
GLuint createTexture(int width, int height, const uint8_t* pixels, TextureFilter filter);
void updateTexture(GLuint texture, int width, int height, const uint8_t* pixels);
// Rows [y, y + rows) of a texture `width` texels wide.
void updateTextureRows(GLuint texture, int width, int y, int rows, const uint8_t* pixels);
void deleteTexture(GLuint texture);

}  // namespace gl
}  // namespace engine
