/*
 * Makes a texture, attaches it as the colour buffer of a new framebuffer object, checks that the
 * result is complete, and on destruction deletes what it still owns.
 */
#include "engine/render/gl/GLFramebuffer.h"

#include "engine/base/Log.h"
#include "engine/render/gl/GLTexture.h"

namespace engine {
namespace gl {

std::unique_ptr<GLFramebuffer> GLFramebuffer::create(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<GLFramebuffer> fb(new GLFramebuffer());
  fb->_width = width;
  fb->_height = height;
  fb->_texture = createTexture(width, height, nullptr, TextureFilter::Nearest);
  if (!fb->_texture) return nullptr;
  // Saved and bound again below, so a target made in the middle of drawing leaves the caller's
  // framebuffer current.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &fb->_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fb->_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fb->_texture, 0);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    GR_LOGE("GL framebuffer %dx%d incomplete (0x%x)", width, height, status);
    return nullptr;
  }
  return fb;
}

GLFramebuffer::~GLFramebuffer() {
  if (_fbo) glDeleteFramebuffers(1, &_fbo);
  // Zero after releaseTexture, so a texture handed out is not deleted here.
  deleteTexture(_texture);
}

}  // namespace gl
}  // namespace engine
