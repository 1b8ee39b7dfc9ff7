#include "ui/DialogAds.h"

namespace {
DialogAds::Hooks& hooks() {
  static DialogAds::Hooks h;
  return h;
}
}  // namespace

namespace DialogAds {
void showBanner() {
  if (hooks().showBanner) hooks().showBanner();
}
void hideBanner() {
  if (hooks().hideBanner) hooks().hideBanner();
}
void showInterstitial(std::function<void()> afterAd) {
  if (hooks().showInterstitial) {
    hooks().showInterstitial(std::move(afterAd));
    return;
  }
  // No advertising service: the caller's continuation must still run.
  if (afterAd) afterAd();
}
void setHooks(Hooks h) { hooks() = std::move(h); }
}  // namespace DialogAds
