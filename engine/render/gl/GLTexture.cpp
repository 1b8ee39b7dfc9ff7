/*
 * Creates, refills and deletes RGBA textures with direct GL calls. Creating or updating a texture
 * leaves it bound on the active texture unit and the unpack alignment at 1. The updates write into
 * storage that createTexture has already allocated, so their rectangle must lie inside the size
 * given there.
 */
#include "engine/render/gl/GLTexture.h"

#include "engine/base/Log.h"

namespace engine {
namespace gl {

GLuint createTexture(int width, int height, const uint8_t* pixels, TextureFilter filter) {
  if (width <= 0 || height <= 0) return 0;
  // A stale error left by earlier drawing must not fail this upload.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  if (!tex) return 0;
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  GLint f = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
  // Only level 0 is uploaded, so the filter must be one without mipmaps; GL's default minifying
  // filter would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  // Clamp: GL ES 2 forbids repeat on non-power-of-two textures, and no
  // picture here tiles.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  if (glGetError() != GL_NO_ERROR) {
    GR_LOGE("GL texture upload of %dx%d failed", width, height);
    glDeleteTextures(1, &tex);
    return 0;
  }
  return tex;
}

void updateTexture(GLuint texture, int width, int height, const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// pixels points at the first row to replace, not at the start of the whole picture.
void updateTextureRows(GLuint texture, int width, int y, int rows, const uint8_t* pixels) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

void deleteTexture(GLuint texture) {
  if (texture) glDeleteTextures(1, &texture);
}

}  // namespace gl
}  // namespace engine
