// Counts the newest level as passed with no stars.
#pragma once
#include "items/Prop.h"

class PropPassLevel : public Prop {
 public:
  PropPassLevel();
  bool use(CellObject* first, CellObject* second) const override;
};
