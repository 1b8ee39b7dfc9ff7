// A GL ES 2.0 context on an SDL window: either a window the platform layer
// made, or a hidden window of SDL's "offscreen" driver (EGL on Mesa), which
// works on machines without a display (headless screenshots, pixel tests).
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {
namespace gl {

// Sets SDL's GL attributes for the contexts this back end needs: GL ES 2.0,
// RGBA 8 bits each, depth 24, stencil 8, double buffered. Call before the
// window is created (SDL reads some of them at window creation).
void setContextAttributes();

class GLContext {
 public:
  // Creates a hidden w x h window of SDL's "offscreen" video driver and a
  // context on it. When SDL video is already up with another driver, a hidden
  // window of that driver is used instead. Null with *error set on failure.
  static std::unique_ptr<GLContext> createOffscreen(int width, int height, std::string* error = nullptr);
  // A context on a window made with SDL_WINDOW_OPENGL; the window stays the
  // caller's. vsync is requested (ignored where unsupported).
  static std::unique_ptr<GLContext> createForWindow(SDL_Window* window, std::string* error = nullptr);

  ~GLContext();
  GLContext(const GLContext&) = delete;
  GLContext& operator=(const GLContext&) = delete;

  bool makeCurrent();
  void swapBuffers();
  SDL_Window* window() const { return _window; }
  // Drawable size in pixels.
  int width() const;
  int height() const;
  // "OpenGL ES 3.2 Mesa ..." and the like.
  std::string versionString() const;

 private:
  GLContext() = default;
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _ownsWindow = false;
  bool _ownsVideo = false;
};

}  // namespace gl
}  // namespace engine
