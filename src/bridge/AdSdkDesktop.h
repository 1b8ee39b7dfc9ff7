// Desktop advertising: no network, no real ads. It keeps the state a real SDK
// would have (what is loaded, what is on screen, with which unit id), reports
// completions and state changes as the phone SDK does, and draws clearly
// marked placeholders where the ads would be, on the node it is given
// (setViewParent): the banner at the bottom of the screen at the size the
// phone SDK would give it, and a full-screen interstitial that closes on a
// tap or after INTERSTITIAL_SECONDS.
//
// Loads succeed unless GUMMYRACE_AD_LOAD is "fail" (or setLoadError says
// otherwise), so scripted runs and tests choose either path.
#pragma once
#include "bridge/AdSdk.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Node;
class LayerColor;
class Label;
class EventListenerTouchOneByOne;
}  // namespace engine

class AdSdkDesktop : public AdSdk {
 public:
  static constexpr float INTERSTITIAL_SECONDS = 2.0f;
  // The window counts as a phone screen this many density-independent units
  // wide, which sets the banner's size in points.
  static constexpr float SCREEN_WIDTH_DP = 360.0f;
  // AdMob's code for "no ad to show", reported by loads set to fail.
  static constexpr int ERROR_NO_FILL = 3;
  static constexpr const char* CLOSE_TIMER_KEY = "ad_placeholder_close";

  AdSdkDesktop();
  ~AdSdkDesktop() override;

  void initialize(const std::string& appId) override;
  void setViewParent(engine::Node* parent) override;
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

  // The player closes the placeholder interstitial (a tap, or its time is up).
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
    Gender lastGender = Gender::Unknown;
    std::string interstitialUnitId;
    bool interstitialLoaded = false;
    bool interstitialVisible = false;
    int interstitialsShown = 0;
    int bannerLoads = 0;
    int interstitialLoads = 0;
  };
  const State& state() const { return _state; }

  // The placeholders (null until a view parent was given).
  engine::Node* getBannerView() const;
  engine::Node* getInterstitialView() const;
  // Where the banner is drawn, in design points.
  engine::Rect bannerRect() const;

 private:
  void finish(const Completion& done, int code, const std::string& message);
  void notify(const StateListener& listener, int state);
  void buildViews();
  void layoutViews();
  void refreshViews();

  State _state;
  int _loadError = 0;
  std::string _loadErrorMessage;
  StateListener _bannerState, _interstitialState;
  BoundsListener _bannerBounds;

  engine::RefPtr<engine::LayerColor> _bannerView;
  engine::RefPtr<engine::Label> _bannerLabel;
  engine::RefPtr<engine::LayerColor> _interstitialView;
  engine::RefPtr<engine::LayerColor> _interstitialPanel;
  engine::RefPtr<engine::Label> _interstitialTitle;
  engine::RefPtr<engine::Label> _interstitialHint;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _bannerTouches;
  engine::RefPtr<engine::EventListenerTouchOneByOne> _interstitialTouches;
};
