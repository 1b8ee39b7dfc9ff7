// Adds moves to a level with a move limit; attribute = moves added.
#pragma once
#include "items/Prop.h"

class PropSpareTyre : public Prop {
 public:
  PropSpareTyre();
  bool use(CellObject* first, CellObject* second) const override;
  void initFromRawData(const RawData& raw) override;
  int getAttribute() const { return _attribute; }

 private:
  int _attribute = 0;
};
