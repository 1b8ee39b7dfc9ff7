// What the props ask of the level catalogue and the level map above them:
// how many levels there are, and showing the map's level buttons anew after
// a level was skipped. Neutral: no levels, nothing to refresh.
#pragma once

#include "core/Installable.h"

class LevelAccess : public Installable<LevelAccess> {
 public:
  virtual int levelAmount() const { return 0; }
  virtual void refreshLevelButtons() {}
};
