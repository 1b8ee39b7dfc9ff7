// The game's advertisements: one banner, shown with the dialogs outside a
// match, and full-screen interstitials that may come before the game goes on
// after some dialog actions. Whether one shows is drawn at random against the
// rates the game server sets ("/config/ad"), and only while the player allows
// ads (buying their removal switches them off). Everything goes through the
// platform's ad SDK (AdSdk); its completions and listeners run on the main
// thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bridge/AdSdk.h"

class AD {
 public:
  static constexpr int BANNER_WIDTH = 280;  // density-independent units
  static constexpr int BANNER_HEIGHT = 43;
  static constexpr int INTERSTITIAL_RETRIES = 20;
  static constexpr int CONFIG_TIMEOUT = 30;  // seconds

  // Logs the banner's presentation and bounding-box changes.
  class BannerAdListener {
   public:
    void onPresentationStateChanged(int state);
    void onBoundingBoxChanged(int x, int y, int width, int height);
  };
  // Logs the interstitial's presentation changes; when it is hidden (closed)
  // the waiting continuation runs and the next interstitial is prepared.
  class InterstitialAdListener {
   public:
    explicit InterstitialAdListener(AD& ad) : _ad(ad) {}
    void onPresentationStateChanged(int state);

   private:
    AD& _ad;
  };

  AD();
  ~AD();
  AD(const AD&) = delete;
  AD& operator=(const AD&) = delete;

  // Sets the SDK up once, after a login, and only while the player allows
  // ads; then asks the server for the rates.
  void init();
  void showBanner();
  void hideBanner();
  // Runs `afterAd` once: when the interstitial shown now closes, or at once
  // when none is shown.
  void showInterstitial(std::function<void()> afterAd);

  void _initBannerAd();
  void _loadBannerAd();
  void _initInterstitialAd();
  void _loadInterstitialAd();
  void _onInterstitialAdClosed();

  bool isInitialised() const { return _initialised; }
  bool isBannerShown() const { return _bannerShown; }
  bool isInterstitialShown() const { return _interstitialShown; }
  bool isWaitingForInterstitial() const { return static_cast<bool>(_onInterstitialClosed); }
  float getBannerRate() const { return _bannerRate; }
  float getInterstitialRate() const { return _interstitialRate; }
  int getInterstitialRetriesLeft() const { return _interstitialRetries; }
  // The draws come from the ad's own generator, so that ads never shift the
  // board's random sequence; a fixed seed makes a scripted run repeat.
  void seed(uint32_t seed);

 private:
  enum class Step { NotStarted, Running, Done, Failed };

  static AdSdk::Gender _playerGender();
  float _draw();
  void _requestRates();

  bool _initialised = false;
  bool _bannerCreated = false;
  std::unique_ptr<BannerAdListener> _bannerListener;
  std::unique_ptr<InterstitialAdListener> _interstitialListener;
  std::function<void()> _onInterstitialClosed;
  bool _bannerShown = false;
  bool _interstitialShown = false;
  float _interstitialRate = 0.1f;
  float _bannerRate = 0.1f;

  Step _bannerInit = Step::NotStarted;
  Step _bannerLoad = Step::NotStarted;
  Step _interstitialInit = Step::NotStarted;
  Step _interstitialLoad = Step::NotStarted;
  int _interstitialRetries = INTERSTITIAL_RETRIES;
  // Which interstitial a completion belongs to: one that arrives for a
  // replaced interstitial is dropped.
  unsigned _interstitialNumber = 0;
  unsigned short _random[3] = {0x330e, 0, 0};
  // Completions hold it weakly: none runs after this object is gone.
  std::shared_ptr<AD*> _alive;
};
