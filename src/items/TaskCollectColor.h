// Clear jellies of one colour (attribute1 names the colour).
#pragma once
#include "items/Task.h"

class TaskCollectColor : public Task {
 public:
  std::string getIcon() const override;
  void initFromRawData(const RawData& raw) override;
  int getColor() const { return _color; }

 protected:
  void _updateImpl() override;

 private:
  int _color = 0;
};
