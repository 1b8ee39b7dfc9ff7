// Adds seconds to a level played against the clock; attribute = seconds added.
#pragma once
#include "items/Prop.h"

class PropTimeMachine : public Prop {
 public:
  PropTimeMachine();
  bool use(CellObject* first, CellObject* second) const override;
  void initFromRawData(const RawData& raw) override;
  int getAttribute() const { return _attribute; }

 private:
  int _attribute = 0;
};
