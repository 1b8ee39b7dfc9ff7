// The eighteen item classes the prop and task catalogues create by name
// (see core/ClassRegistry.h for how a class takes part).
#pragma once
#include <string>
#include <vector>

#include "core/ClassRegistry.h"

// Tasks
GR_DECLARE_CLASS_REGISTRY(TaskPassLevel)
GR_DECLARE_CLASS_REGISTRY(TaskUseProp)
GR_DECLARE_CLASS_REGISTRY(TaskCollectColor)
GR_DECLARE_CLASS_REGISTRY(TaskNumClearedOnce)
GR_DECLARE_CLASS_REGISTRY(Task3StarsLevel)
GR_DECLARE_CLASS_REGISTRY(TaskClearDirt)
GR_DECLARE_CLASS_REGISTRY(TaskClearCrystal)
GR_DECLARE_CLASS_REGISTRY(TaskShare)
// Props
GR_DECLARE_CLASS_REGISTRY(PropSpareTyre)
GR_DECLARE_CLASS_REGISTRY(PropCar)
GR_DECLARE_CLASS_REGISTRY(PropShuffle)
GR_DECLARE_CLASS_REGISTRY(PropHammer)
GR_DECLARE_CLASS_REGISTRY(PropMagnet)
GR_DECLARE_CLASS_REGISTRY(PropMagicKey)
GR_DECLARE_CLASS_REGISTRY(PropSwap)
GR_DECLARE_CLASS_REGISTRY(PropTimeMachine)
GR_DECLARE_CLASS_REGISTRY(PropGas)
GR_DECLARE_CLASS_REGISTRY(PropPassLevel)

namespace ItemClasses {
// The item classes whose registrations this build links in.
std::vector<std::string> linkedNames();
}  // namespace ItemClasses
