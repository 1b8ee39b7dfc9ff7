// The program draws with the GL ES back end once the platform layer has a
// current GL context (a window, or the off-screen context for screenshots).
#include "engine/app/GameEntry.h"
#include "engine/render/gl/GLRenderBackend.h"

namespace engine {
std::unique_ptr<RenderBackend> createGLRenderBackend() { return gl::createRenderBackend(); }
}  // namespace engine
