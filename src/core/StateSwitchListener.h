// What a state machine tells the game above it when it switches state: the
// game closes every dialog on screen then. Neutral: nothing.
#pragma once
#include <string>

#include "core/Installable.h"

class StateSwitchListener : public Installable<StateSwitchListener> {
 public:
  // Called first in FSM::switchToState, before the current state is left.
  virtual void onStateSwitch(const std::string& toState) {}
};
