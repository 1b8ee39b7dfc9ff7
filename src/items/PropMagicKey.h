// Turns the picked jelly into another ordinary colour.
#pragma once
#include "items/Prop.h"

class PropMagicKey : public Prop {
 public:
  PropMagicKey();
  std::string getHint(int picked) const override;
  bool use(CellObject* first, CellObject* second) const override;
};
