// What the dialog framework asks of the game above it: the concrete dialogs
// to build under their ids (DialogManager::init), whether a match is on
// screen (dialogs show the advertisement banner only outside one), and the
// advertisements that dialogs show. Neutral: no dialogs, never in a match, no
// advertisements (an interstitial's continuation runs at once).
#pragma once
#include <functional>

#include "core/Installable.h"

class DialogManager;

class DialogEnvironment : public Installable<DialogEnvironment> {
 public:
  virtual void registerDialogs(DialogManager& manager) {}
  virtual bool isInMatch() const { return false; }
  virtual void showBanner() {}
  virtual void hideBanner() {}
  // Runs `afterAd` once the advertisement is over, or at once when none is shown.
  virtual void showInterstitial(std::function<void()> afterAd) {
    if (afterAd) afterAd();
  }
};
