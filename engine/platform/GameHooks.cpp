#include "engine/platform/GameHooks.h"

namespace engine {
__attribute__((weak)) void gameConfigure(Application&) {}
}  // namespace engine
