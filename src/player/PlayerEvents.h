// What the player's login tells the screens above it: a social login was
// accepted (the login menu slides out), a record finished loading (the
// tutorial and the advertisements start for it). Neutral: nothing.
#pragma once

#include "core/Installable.h"

class PlayerEvents : public Installable<PlayerEvents> {
 public:
  virtual void slideOutLoginMenu() {}
  virtual void initTutorial() {}
  virtual void initAds() {}
};
