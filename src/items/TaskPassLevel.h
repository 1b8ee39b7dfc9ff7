// Pass levels: all levels passed for a main task, today's first passes for a daily one.
#pragma once
#include "items/Task.h"

class TaskPassLevel : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
