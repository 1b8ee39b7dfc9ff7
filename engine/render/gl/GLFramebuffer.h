// An off-screen colour buffer: an RGBA8 texture sampled with nearest
// filtering, attached to a framebuffer object, so that what is drawn into it
// can be read back cell by cell (the jelly grids depend on that).
#pragma once
#include <GLES2/gl2.h>

#include <memory>

namespace engine {
namespace gl {

class GLFramebuffer {
 public:
  // Null when the framebuffer is incomplete or the size is not positive.
  static std::unique_ptr<GLFramebuffer> create(int width, int height);
  ~GLFramebuffer();
  GLFramebuffer(const GLFramebuffer&) = delete;
  GLFramebuffer& operator=(const GLFramebuffer&) = delete;

  GLuint framebuffer() const { return _fbo; }
  // Hands the colour texture to the caller, who deletes it; the framebuffer
  // keeps drawing into it for as long as the texture lives.
  GLuint releaseTexture() {
    GLuint t = _texture;
    _texture = 0;
    return t;
  }
  GLuint texture() const { return _texture; }
  int width() const { return _width; }
  int height() const { return _height; }

 private:
  GLFramebuffer() = default;
  GLuint _fbo = 0;
  GLuint _texture = 0;
  int _width = 0;
  int _height = 0;
};

}  // namespace gl
}  // namespace engine
