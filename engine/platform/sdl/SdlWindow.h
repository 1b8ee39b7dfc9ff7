// The SDL window and its GL ES 2.0 context (RGBA8, depth 24, stencil 8), or the
// same context on SDL's "offscreen" video driver (EGL on Mesa, no display).
#pragma once
#include <string>

struct SDL_Window;

namespace engine {
class SdlWindow {
 public:
  enum class Mode { WINDOW, OFFSCREEN };
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Window size in points; unless `exact`, the window is made to fit the
  // screen (90% of the usable area) with the same aspect, and never larger
  // than maxW x maxH.
  bool open(Mode mode, int maxW, int maxH, const std::string& title, bool exact = false);
  void close();
  void swap();
  void drawableSize(int& w, int& h) const;
  SDL_Window* window() const { return _window; }
  bool isOpen() const { return _window != nullptr; }

 private:
  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  bool _sdlInit = false;
};
}  // namespace engine
