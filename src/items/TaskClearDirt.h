// Clear dirt marks.
#pragma once
#include "items/Task.h"

// Target and rewards come from the catalogue entry, not from here.
class TaskClearDirt : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
