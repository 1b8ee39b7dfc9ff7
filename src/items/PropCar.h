// A car the player can drive on one jelly colour; attribute = that colour.
#pragma once
#include "items/Prop.h"

class PropCar : public Prop {
 public:
  PropCar();
  bool use(CellObject* first, CellObject* second) const override;
  void initFromRawData(const RawData& raw) override;
  int getAttribute() const { return _attribute; }

 private:
  int _attribute = 0;
};
