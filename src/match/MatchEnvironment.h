// What the match asks of the screens above it: hiding the menus behind the
// transition curtain while the next level loads. Neutral: no curtain, the
// work runs at once.
#pragma once
#include <functional>

#include "core/Installable.h"

class MatchEnvironment : public Installable<MatchEnvironment> {
 public:
  // Runs `whileCovered` once the screen is covered.
  virtual void coverScreen(std::function<void()> whileCovered) {
    if (whileCovered) whileCovered();
  }
};
