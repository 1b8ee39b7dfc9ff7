// Clears every jelly of the picked jelly's colour.
#pragma once
#include "items/Prop.h"

class PropMagnet : public Prop {
 public:
  PropMagnet();
  std::string getHint(int picked) const override;
  bool use(CellObject* first, CellObject* second) const override;
};
