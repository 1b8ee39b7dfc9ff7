#include "core/Class.h"

Class::FactoryMap& Class::factories() {
  // Built on first use, so registrations from any object file's static
  // initialisation find it ready whatever the initialisation order.
  static FactoryMap map;
  return map;
}

Class::FactoryMap& Class::_classFactories = Class::factories();

void Class::registerClass(const std::string& name, const ClassFactory& factory) { factories()[name] = factory; }
