// A named-state machine: states are registered by name, the machine switches
// between them by name and tells the entered state which one was current before.
#pragma once
#include <map>
#include <string>

class FSM {
 public:
  class State {
   public:
    virtual ~State() = default;
    // Entered; `previous` is the state current before ("" on the first start).
    virtual void onStart(const std::string& previous) = 0;
    virtual void onOver() = 0;
  };

  FSM() = default;
  virtual ~FSM();
  FSM(const FSM&) = delete;
  FSM& operator=(const FSM&) = delete;

  void init(const std::string& initialState);
  // Takes ownership and returns true; a name already registered keeps its first
  // state and the refused one stays the caller's (false).
  bool addState(const std::string& name, State* state);
  State* getState(const std::string& name) const;
  // Tells the StateSwitchListener (the game closes every dialog there), leaves
  // the current state (unless skipOver), enters `name`.
  void switchToState(const std::string& name, bool skipOver);
  void start();
  void stop();

  bool isStarted() const { return _started; }
  const std::string& getCurrentStateName() const { return _current; }
  const std::string& getInitialStateName() const { return _initial; }

 private:
  bool _started = false;
  std::map<std::string, State*> _states;
  std::string _initial;
  std::string _current;
};
