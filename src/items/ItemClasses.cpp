/*
 * Keeps a table that pairs each item class name with the address of its registry object, and lists
 * the names from it. The table is what ties the item classes into the build, so a new class needs
 * a row here beside its declaration in the header. PropsManager.cpp holds a pointer to
 * linkedNames, which in turn pulls this table in.
 */
#include "items/ItemClasses.h"

namespace {
struct LinkedRegistry {
  const char* name;
  const void* registry;
};

// Taking each registry object's address makes the linker keep the item's
// object file, so every item class registers even from a static library.
const LinkedRegistry kLinkedRegistries[] = {
    {"TaskPassLevel", &TaskPassLevelRegistry::_registry},
    {"TaskUseProp", &TaskUsePropRegistry::_registry},
    {"TaskCollectColor", &TaskCollectColorRegistry::_registry},
    {"TaskNumClearedOnce", &TaskNumClearedOnceRegistry::_registry},
    {"Task3StarsLevel", &Task3StarsLevelRegistry::_registry},
    {"TaskClearDirt", &TaskClearDirtRegistry::_registry},
    {"TaskClearCrystal", &TaskClearCrystalRegistry::_registry},
    {"TaskShare", &TaskShareRegistry::_registry},
    {"PropSpareTyre", &PropSpareTyreRegistry::_registry},
    {"PropCar", &PropCarRegistry::_registry},
    {"PropShuffle", &PropShuffleRegistry::_registry},
    {"PropHammer", &PropHammerRegistry::_registry},
    {"PropMagnet", &PropMagnetRegistry::_registry},
    {"PropMagicKey", &PropMagicKeyRegistry::_registry},
    {"PropSwap", &PropSwapRegistry::_registry},
    {"PropTimeMachine", &PropTimeMachineRegistry::_registry},
    {"PropGas", &PropGasRegistry::_registry},
    {"PropPassLevel", &PropPassLevelRegistry::_registry},
    {nullptr, nullptr},
};
}  // namespace

namespace ItemClasses {
// Reads the table in its written order, tasks first and then props. The closing row of nulls fails
// the test and adds no name.
std::vector<std::string> linkedNames() {
  std::vector<std::string> names;
  for (const LinkedRegistry& r : kLinkedRegistries) {
    if (r.name && r.registry) names.emplace_back(r.name);
  }
  return names;
}
}  // namespace ItemClasses
