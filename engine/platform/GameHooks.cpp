/*
 * Supplies weak do-nothing defaults, which the linker drops when strong definitions are linked.
 */
#include "engine/platform/GameHooks.h"

#include "engine/render/RenderBackend.h"

namespace engine {
__attribute__((weak)) void gameConfigure(Application&) {}
__attribute__((weak)) std::unique_ptr<RenderBackend> createGLRenderBackend() { return nullptr; }
}  // namespace engine
