// Clear jellies of one colour (attribute1 names the colour).
#pragma once
#include "items/Task.h"
#include "player/Player.h"

class TaskCollectColor : public Task {
 public:
  std::string getIcon() const override;
  void initFromRawData(const RawData& raw) override;
  int getColor() const { return _color; }

 protected:
  void _updateImpl() override;

 private:
  int _color = 0;
  Player::GrossSlot _key{std::string()};  // the counter, named for _keyColor and _keyMain
  int _keyColor = 0;
  bool _keyMain = false;
};
