/*
 * Keeps states in a map it owns and runs every change, start and stop included, through
 * switchToState. A name without a state still becomes current, with no state called.
 */
#include "core/FSM.h"

#include "core/StateSwitchListener.h"

FSM::~FSM() {
  for (auto& entry : _states) delete entry.second;
}

void FSM::init(const std::string& initialState) { _initial = initialState; }

bool FSM::addState(const std::string& name, State* state) {
  if (!state || _states.count(name)) return false;
  _states[name] = state;
  return true;
}

FSM::State* FSM::getState(const std::string& name) const {
  auto it = _states.find(name);
  return it == _states.end() ? nullptr : it->second;
}

void FSM::switchToState(const std::string& name, bool skipOver) {
  StateSwitchListener::get().onStateSwitch(name);
  if (!skipOver) {
    if (State* current = getState(_current)) current->onOver();
  }
  std::string previous = _current;
  // Set before onStart, so a switch made inside onStart leaves the right state and its result
  // stands.
  _current = name;
  if (State* next = getState(name)) next->onStart(previous);
}

void FSM::start() {
  switchToState(_initial, true);
  _started = true;
}

void FSM::stop() { switchToState("", false); }
