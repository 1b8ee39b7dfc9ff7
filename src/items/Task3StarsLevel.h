// Earn three stars on levels.
#pragma once
#include "items/Task.h"

class Task3StarsLevel : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
