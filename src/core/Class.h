// Creation of objects from a class name found in a data file (the prop and
// task catalogues). Each creatable class X has a companion XRegistry (see
// core/ClassRegistry.h) whose static object adds "X" here at start-up.
#pragma once
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

// A creator: returns a new default-constructed object, already converted to
// its family's base class (Prop or Task), as void*. `family` is that base's
// type, so a lookup for the wrong family can refuse instead of mis-casting.
struct ClassFactory {
  void* (*create)() = nullptr;
  const std::type_info* family = nullptr;

  void* operator()() const { return create ? create() : nullptr; }
};

class Class {
 public:
  using FactoryMap = std::map<std::string, ClassFactory>;

  // Name -> creator; exact, case-sensitive keys. Complete once main() runs;
  // registrations made during static initialisation go through
  // registerClass(), which is safe at any time.
  static FactoryMap& _classFactories;

  // Adds or replaces the entry for `name`.
  static void registerClass(const std::string& name, const ClassFactory& factory);

  // A new object of the named class seen as its family's Base, owned by the
  // caller; null when the name is not registered or belongs to another family.
  template <class Base>
  static Base* newInstance(const std::string& name) {
    auto it = factories().find(name);
    if (it == factories().end() || !it->second.create) return nullptr;
    if (!it->second.family || *it->second.family != typeid(Base)) return nullptr;
    return static_cast<Base*>(it->second());
  }

 private:
  static FactoryMap& factories();
};
