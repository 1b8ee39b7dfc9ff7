// Clears the jelly on one picked cell.
#pragma once
#include "items/Prop.h"

class PropHammer : public Prop {
 public:
  PropHammer();
  std::string getHint(int picked) const override;
  bool use(CellObject* first, CellObject* second) const override;
};
