// The "menu" state machine: "login" shows the login menu, "map" the level map,
// "gaming" hides the menus and runs the chosen level.
#pragma once
#include "core/FSM.h"

class MenuFSM : public FSM {
 public:
  MenuFSM();

  class LoginState : public FSM::State {
   public:
    void onStart(const std::string& previous) override;
    void onOver() override {}
  };
  class MapState : public FSM::State {
   public:
    void onStart(const std::string& previous) override;
    void onOver() override {}
  };
  class GamingState : public FSM::State {
   public:
    void onStart(const std::string& previous) override;
    void onOver() override;
  };
};
