// Clear many jellies in one batch.
#pragma once
#include "items/Task.h"

class TaskNumClearedOnce : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
