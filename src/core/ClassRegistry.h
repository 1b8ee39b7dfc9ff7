// The registry hooks of the item classes: the eighteen names the prop and
// task catalogues can create by name.
//
// How an item class takes part (X is one of the names below):
//   * it is declared at global scope in items/X.h (the file name is what
//     Class.cpp looks for), derives from Prop or Task and has a default
//     constructor;
//   * items/X.cpp includes this header and says once, at namespace scope,
//       GR_REGISTER_CLASS(X, Prop)      // or Task
//     which defines XRegistry::newInstance() and the static XRegistry::_registry
//     whose construction adds "X" to Class::_classFactories.
//
// Catalogue loaders create objects with Class::newInstance<Prop>(name) or
// Class::newInstance<Task>(name): null for an unknown name or for a name of
// the other family.
//
// Why this cannot be lost when gummyrace_lib is a static library: Class.cpp
// takes the address of XRegistry::_registry for every X whose header
// items/X.h exists, so whoever uses Class (every catalogue loader) pulls
// X.cpp's object file into the program and its registration runs.
#pragma once
#include <type_traits>
#include <typeinfo>

#include "core/Class.h"

#define GR_DECLARE_CLASS_REGISTRY(Name)      \
  class Name;                                \
  class Name##Registry {                     \
   public:                                   \
    Name##Registry();                        \
    static Name* newInstance();              \
    static Name##Registry _registry;         \
  };

#define GR_REGISTER_CLASS(Name, Base)                                               \
  static_assert(std::is_base_of<Base, Name>::value, #Name " must derive from " #Base); \
  Name* Name##Registry::newInstance() { return new Name(); }                       \
  Name##Registry::Name##Registry() {                                                \
    ClassFactory f;                                                                 \
    f.create = []() -> void* { return static_cast<Base*>(Name##Registry::newInstance()); }; \
    f.family = &typeid(Base);                                                       \
    Class::registerClass(#Name, f);                                                 \
  }                                                                                 \
  Name##Registry Name##Registry::_registry;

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
