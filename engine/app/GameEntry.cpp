/*
 * Supplies the do-nothing gameConfigure, which a strong definition elsewhere replaces at link
 * time.
 */
#include "engine/app/GameEntry.h"

namespace engine {
__attribute__((weak)) void gameConfigure(Application&) {}
}  // namespace engine
