// Destroy crystal blocks.
#pragma once
#include "items/Task.h"

// Supplies the icon and the counter; Task handles finishing and claiming.
class TaskClearCrystal : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
