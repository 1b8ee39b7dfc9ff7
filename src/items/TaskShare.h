// Share the game.
#pragma once
#include "items/Task.h"

// Created by class name when the catalogue is loaded.
class TaskShare : public Task {
 public:
  std::string getIcon() const override;

 protected:
  void _updateImpl() override;
};
