/*
 * Maps names to machines and deletes each one on destruction; looking up an unknown name gives
 * null and adds nothing.
 */
#include "core/FSMManager.h"

#include "core/FSM.h"

FSMManager::~FSMManager() {
  for (auto& entry : _fsms) delete entry.second;
}

bool FSMManager::addFSM(const std::string& name, FSM* fsm) {
  if (!fsm || _fsms.count(name)) return false;
  _fsms[name] = fsm;
  return true;
}

FSM* FSMManager::getFSM(const std::string& name) const {
  auto it = _fsms.find(name);
  return it == _fsms.end() ? nullptr : it->second;
}
