// Use props.
#pragma once
#include "items/Task.h"

// Task::update calls the hook, then caps the progress.
class TaskUseProp : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
