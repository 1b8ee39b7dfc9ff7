// Reshuffles the board's jellies.
#pragma once
#include "items/Prop.h"

class PropShuffle : public Prop {
 public:
  PropShuffle();
  bool use(void* first, void* second) const override;
};
