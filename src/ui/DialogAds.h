// The advertisement calls the dialogs make. They are routed through these three
// functions so that dialogs stay independent of how advertisements are served.
#pragma once
#include <functional>

namespace DialogAds {
void showBanner();
void hideBanner();
// Runs `afterAd` once the advertisement is over, or at once when none is shown.
void showInterstitial(std::function<void()> afterAd);

// Replaces the three calls (the advertising service installs itself here).
struct Hooks {
  std::function<void()> showBanner;
  std::function<void()> hideBanner;
  std::function<void(std::function<void()>)> showInterstitial;
};
void setHooks(Hooks hooks);
}  // namespace DialogAds
