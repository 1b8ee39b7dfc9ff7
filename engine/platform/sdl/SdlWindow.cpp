#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/gl/GLContext.h"

namespace engine {
SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(Mode mode, int maxW, int maxH, const std::string& title, bool exact) {
  if (mode == Mode::OFFSCREEN) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    GR_LOGE("SDL video could not start: %s", SDL_GetError());
    return false;
  }
  _sdlInit = true;
  // Without a display SDL falls back to its invisible drivers; a window
  // nobody can see is a failure unless that driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (mode == Mode::WINDOW && driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    GR_LOGE("No display found (SDL could only start its '%s' video driver)", driver);
    close();
    return false;
  }
  // The GL library stays loaded for the life of the process: unloading Mesa's
  // driver with the window would orphan its start-up allocations (reported as
  // leaks in an unknown module) and repeat its start-up on the next window.
  gl::keepGLLibraryLoaded();
  gl::setContextAttributes();

  int w = maxW, h = maxH;
  SDL_Rect usable;
  if (mode == Mode::WINDOW && !exact && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    // Fit 90% of the usable area, keeping the portrait aspect.
    double s = std::min({1.0, 0.9 * usable.w / maxW, 0.9 * usable.h / maxH});
    w = std::max(1, int(maxW * s));
    h = std::max(1, int(maxH * s));
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= mode == Mode::WINDOW ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
  _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!_window) {
    GR_LOGE("SDL window could not open: %s", SDL_GetError());
    close();
    return false;
  }
  _context = SDL_GL_CreateContext(_window);
  if (!_context) {
    GR_LOGE("GL ES 2.0 context could not be made: %s", SDL_GetError());
    close();
    return false;
  }
  SDL_GL_MakeCurrent(_window, _context);
  if (mode == Mode::WINDOW && SDL_GL_SetSwapInterval(1) != 0) GR_LOGW("vsync unavailable: %s", SDL_GetError());
  return true;
}

void SdlWindow::close() {
  if (_context) SDL_GL_DeleteContext(_context);
  _context = nullptr;
  if (_window) SDL_DestroyWindow(_window);
  _window = nullptr;
  if (_sdlInit) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  _sdlInit = false;
}

void SdlWindow::swap() {
  if (_window) SDL_GL_SwapWindow(_window);
}

void SdlWindow::drawableSize(int& w, int& h) const {
  w = h = 0;
  if (_window) SDL_GL_GetDrawableSize(_window, &w, &h);
}
}  // namespace engine
