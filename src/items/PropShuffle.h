// Reshuffles the board's jellies.
#pragma once
#include "items/Prop.h"

class PropShuffle : public Prop {
 public:
  PropShuffle();
  bool use(CellObject* first, CellObject* second) const override;
};
