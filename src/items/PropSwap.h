// Exchanges the jellies of two picked cells.
#pragma once
#include "items/Prop.h"

class PropSwap : public Prop {
 public:
  PropSwap();
  std::string getHint(int picked) const override;
  bool use(CellObject* first, CellObject* second) const override;
};
