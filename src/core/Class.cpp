#include "core/Class.h"

#include "core/ClassRegistry.h"

Class::FactoryMap& Class::factories() {
  // Built on first use, so registrations from any object file's static
  // initialisation find it ready whatever the initialisation order.
  static FactoryMap map;
  return map;
}

Class::FactoryMap& Class::_classFactories = Class::factories();

void Class::registerClass(const std::string& name, const ClassFactory& factory) {
  factories()[name] = factory;
}

namespace {
struct LinkedRegistry {
  const char* name;
  const void* registry;
};

// Taking each registry object's address makes the linker keep the item's
// object file. Only classes present in the tree are listed, so the program
// links whatever subset of the item classes exists.
const LinkedRegistry kLinkedRegistries[] = {
#if __has_include("items/TaskPassLevel.h")
    {"TaskPassLevel", &TaskPassLevelRegistry::_registry},
#endif
#if __has_include("items/TaskUseProp.h")
    {"TaskUseProp", &TaskUsePropRegistry::_registry},
#endif
#if __has_include("items/TaskCollectColor.h")
    {"TaskCollectColor", &TaskCollectColorRegistry::_registry},
#endif
#if __has_include("items/TaskNumClearedOnce.h")
    {"TaskNumClearedOnce", &TaskNumClearedOnceRegistry::_registry},
#endif
#if __has_include("items/Task3StarsLevel.h")
    {"Task3StarsLevel", &Task3StarsLevelRegistry::_registry},
#endif
#if __has_include("items/TaskClearDirt.h")
    {"TaskClearDirt", &TaskClearDirtRegistry::_registry},
#endif
#if __has_include("items/TaskClearCrystal.h")
    {"TaskClearCrystal", &TaskClearCrystalRegistry::_registry},
#endif
#if __has_include("items/TaskShare.h")
    {"TaskShare", &TaskShareRegistry::_registry},
#endif
#if __has_include("items/PropSpareTyre.h")
    {"PropSpareTyre", &PropSpareTyreRegistry::_registry},
#endif
#if __has_include("items/PropCar.h")
    {"PropCar", &PropCarRegistry::_registry},
#endif
#if __has_include("items/PropShuffle.h")
    {"PropShuffle", &PropShuffleRegistry::_registry},
#endif
#if __has_include("items/PropHammer.h")
    {"PropHammer", &PropHammerRegistry::_registry},
#endif
#if __has_include("items/PropMagnet.h")
    {"PropMagnet", &PropMagnetRegistry::_registry},
#endif
#if __has_include("items/PropMagicKey.h")
    {"PropMagicKey", &PropMagicKeyRegistry::_registry},
#endif
#if __has_include("items/PropSwap.h")
    {"PropSwap", &PropSwapRegistry::_registry},
#endif
#if __has_include("items/PropTimeMachine.h")
    {"PropTimeMachine", &PropTimeMachineRegistry::_registry},
#endif
#if __has_include("items/PropGas.h")
    {"PropGas", &PropGasRegistry::_registry},
#endif
#if __has_include("items/PropPassLevel.h")
    {"PropPassLevel", &PropPassLevelRegistry::_registry},
#endif
    {nullptr, nullptr},
};
}  // namespace

std::vector<std::string> Class::linkedItemClassNames() {
  std::vector<std::string> names;
  for (const LinkedRegistry& r : kLinkedRegistries) {
    if (r.name && r.registry) names.emplace_back(r.name);
  }
  return names;
}
