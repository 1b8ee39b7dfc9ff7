// Gas used from the bag or the gas dialog first flies, as the prop's icon, to
// the map's gas display over every dialog; the gas is added when it lands.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace GasFlight {
constexpr float DURATION = 0.4f;

// From a point in world coordinates. Without a map to fly to (or a layer to
// fly on), `onArrive` runs at once.
void fly(const engine::Vec2& fromWorld, const std::string& frame, std::function<void()> onArrive);
}  // namespace GasFlight
