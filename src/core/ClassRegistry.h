// The registry hooks of classes created by name (the eighteen item classes
// of the prop and task catalogues, declared in items/ItemClasses.h).
//
// How an item class takes part (X is one of the names below):
//   * it is declared at global scope in items/X.h, derives from Prop or Task
//     and has a default constructor, and items/ItemClasses.h declares its
//     registry (GR_DECLARE_CLASS_REGISTRY(X));
//   * items/X.cpp includes items/ItemClasses.h and says once, at namespace scope,
//       GR_REGISTER_CLASS(X, Prop)      // or Task
//     which defines XRegistry::newInstance() and the static XRegistry::_registry
//     whose construction adds "X" to Class::_classFactories.
//
// Catalogue loaders create objects with Class::newInstance<Prop>(name) or
// Class::newInstance<Task>(name): null for an unknown name or for a name of
// the other family.
//
// Why this cannot be lost when the items are a static library:
// items/ItemClasses.cpp takes the address of XRegistry::_registry for all
// eighteen names and both catalogue loaders refer to it, so whoever loads a
// catalogue pulls each X.cpp's object file into the program and its
// registration runs.
#pragma once
#include <type_traits>
#include <typeinfo>

#include "core/Class.h"

#define GR_DECLARE_CLASS_REGISTRY(Name) \
  class Name;                           \
  class Name##Registry {                \
   public:                              \
    Name##Registry();                   \
    static Name* newInstance();         \
    static Name##Registry _registry;    \
  };

#define GR_REGISTER_CLASS(Name, Base)                                                       \
  static_assert(std::is_base_of<Base, Name>::value, #Name " must derive from " #Base);      \
  Name* Name##Registry::newInstance() { return new Name(); }                                \
  Name##Registry::Name##Registry() {                                                        \
    ClassFactory f;                                                                         \
    f.create = []() -> void* { return static_cast<Base*>(Name##Registry::newInstance()); }; \
    f.family = &typeid(Base);                                                               \
    Class::registerClass(#Name, f);                                                         \
  }                                                                                         \
  Name##Registry Name##Registry::_registry;
