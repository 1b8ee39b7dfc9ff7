// Desktop advertising: no network, no real ads. It keeps the state a real SDK
// would have (what is loaded, what is on screen, with which unit id) so the
// game can draw a clearly marked placeholder where the ad would be, and
// reports completions and state changes as the phone SDK does.
#pragma once
#include "bridge/AdSdk.h"

class AdSdkDesktop : public AdSdk {
 public:
  void initialize(const std::string& appId) override;
  void initBanner(const std::string& unitId, int width, int height, Completion done) override;
  void loadBanner(Gender gender, Completion done) override;
  void moveBanner(int position) override;
  void showBanner() override;
  void hideBanner() override;
  void setBannerListeners(StateListener state, BoundsListener bounds) override;
  void initInterstitial(const std::string& unitId, Completion done) override;
  void loadInterstitial(Gender gender, Completion done) override;
  void showInterstitial() override;
  void setInterstitialListener(StateListener state) override;

  // The player closes the placeholder interstitial (its close button).
  void closeInterstitial();
  // Makes loads fail with this error until cleared with code 0 (to try the
  // game's failure paths on desktop).
  void setLoadError(int code, const std::string& message);

  struct State {
    std::string appId;
    std::string bannerUnitId;
    int bannerWidth = 0, bannerHeight = 0;
    int bannerPosition = POSITION_TOP;
    bool bannerLoaded = false;
    bool bannerVisible = false;
    std::string interstitialUnitId;
    bool interstitialLoaded = false;
    bool interstitialVisible = false;
    int interstitialsShown = 0;
  };
  const State& state() const { return _state; }

 private:
  void finish(const Completion& done, int code, const std::string& message);
  void notify(const StateListener& listener, int state);

  State _state;
  int _loadError = 0;
  std::string _loadErrorMessage;
  StateListener _bannerState, _interstitialState;
  BoundsListener _bannerBounds;
};
