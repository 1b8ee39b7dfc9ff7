// Registry of the game's state machines by name; owns them for the whole run.
#pragma once
#include <map>
#include <string>

class FSM;

class FSMManager {
 public:
  FSMManager() = default;
  ~FSMManager();
  // Takes ownership and returns true; a name already taken keeps its machine and
  // the refused one stays the caller's (false).
  bool addFSM(const std::string& name, FSM* fsm);
  FSM* getFSM(const std::string& name) const;

 private:
  std::map<std::string, FSM*> _fsms;
};
