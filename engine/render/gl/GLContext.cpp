/*
 * Creates GL ES 2 contexts on SDL windows and takes them down again. Both factories set SDL's
 * attributes before creating the context, and the ownership flags record what the destructor must
 * release. The off-screen path starts SDL video and makes its own window, while the other borrows
 * the caller's.
 */
#include "engine/render/gl/GLContext.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include "engine/base/Log.h"

namespace engine {
namespace gl {

void setContextAttributes() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // Depth lets the batcher hide what opaque pictures cover; no stencil is used.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// Runs once per process and keeps its own count on SDL video without releasing it, so destroying
// the last context does not shut video down. The first outcome is remembered, so a failure is not
// retried.
void keepGLLibraryLoaded() {
  static const bool pinned = [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      GR_LOGW("GLContext: cannot preload the GL library: %s", SDL_GetError());
    }
    return true;
  }();
  (void)pinned;
}

namespace {

// Call it right after the failing SDL call, since SDL_GetError holds the latest message. The text
// is logged even when the caller passes no string.
void setError(std::string* error, const std::string& what) {
  std::string text = what + ": " + SDL_GetError();
  GR_LOGE("GLContext: %s", text.c_str());
  if (error) *error = text;
}
}  // namespace

std::unique_ptr<GLContext> GLContext::createOffscreen(int width, int height, std::string* error) {
  std::unique_ptr<GLContext> ctx(new GLContext());
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // SDL picks its driver during initialisation, so the hint has to come first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // Balanced by SDL_QuitSubSystem in the destructor; SDL counts these.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    setError(error, "SDL video initialisation failed");
    return nullptr;
  }
  // Each flag is set only once its step has succeeded, so an early return lets the destructor undo
  // just what was done.
  ctx->_ownsVideo = true;
  keepGLLibraryLoaded();
  setContextAttributes();
  ctx->_window = SDL_CreateWindow("gummyrace-offscreen", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!ctx->_window) {
    setError(error, "cannot create the off-screen window");
    return nullptr;
  }
  ctx->_ownsWindow = true;
  ctx->_context = SDL_GL_CreateContext(ctx->_window);
  if (!ctx->_context) {
    setError(error, "cannot create a GL ES 2 context");
    return nullptr;
  }
  return ctx;
}

std::unique_ptr<GLContext> GLContext::createForWindow(SDL_Window* window, std::string* error) {
  if (!window) {
    if (error) *error = "no window";
    return nullptr;
  }
  std::unique_ptr<GLContext> ctx(new GLContext());
  setContextAttributes();
  ctx->_window = window;
  ctx->_context = SDL_GL_CreateContext(window);
  if (!ctx->_context) {
    setError(error, "cannot create a GL ES 2 context");
    return nullptr;
  }
  // The interval applies to the current context, which SDL_GL_CreateContext has just made current.
  // A refusal is only logged, and the context is still returned.
  if (SDL_GL_SetSwapInterval(1) != 0) {
    GR_LOGW("GLContext: vsync unavailable: %s", SDL_GetError());
  }
  return ctx;
}

// Released in reverse order of creation: the context needs its window, and the window needs the
// video subsystem.
GLContext::~GLContext() {
  if (_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  if (_ownsWindow && _window) SDL_DestroyWindow(_window);
  if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLContext::makeCurrent() { return SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context)) == 0; }

void GLContext::swapBuffers() { SDL_GL_SwapWindow(_window); }

int GLContext::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return w;
}

int GLContext::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return h;
}

std::string GLContext::versionString() const {
  const GLubyte* v = glGetString(GL_VERSION);
  // glGetString gives null when no context is current, and a std::string must not be built from
  // null.
  return v ? reinterpret_cast<const char*>(v) : "";
}

}  // namespace gl
}  // namespace engine
