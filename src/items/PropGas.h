// Refills gas from the bag; attribute = gas points added.
#pragma once
#include "items/Prop.h"

class PropGas : public Prop {
 public:
  PropGas();
  bool use(CellObject* first, CellObject* second) const override;
  void initFromRawData(const RawData& raw) override;
  int getAttribute() const { return _attribute; }

 private:
  int _attribute = 0;
};
