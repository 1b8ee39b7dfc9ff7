// Counts the newest level as passed with no stars.
#pragma once
#include "items/Prop.h"

class PropPassLevel : public Prop {
 public:
  PropPassLevel();
  bool use(void* first, void* second) const override;
};
