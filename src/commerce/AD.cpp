/*
 * Drives the ad SDK for one banner and a succession of interstitials. For both, a successful init
 * completion starts the load, and the Step fields record how far it got, so an ad is shown only
 * once its load is Done. Until init() has run with ads allowed, showBanner does nothing and
 * showInterstitial just runs its continuation. A hidden interstitial runs the stored continuation
 * and then prepares its successor. Completions reach the object through a weak pointer and do
 * nothing once it is destroyed.
 */
#include "commerce/AD.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "bridge/BuildSettings.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "net/AdConfigRequest.h"
#include "net/AdConfigResponse.h"
#include "net/HttpHelper.h"
#include "player/Player.h"

namespace {
AdSdk* sdk() { return AdSdk::getInstance(); }
// The SDK's completions may come after the player's record is gone (a test
// starting fresh): they read it without making a new one.
Player* player() { return Singleton<Player>::getInstanceIfExists(); }
// No player record counts as ads not allowed.
bool adsAllowed() { return player() && player()->isAdAllowed(); }

void logError(int code, const std::string& message) {
  GR_LOG("ERROR: Action failed with error code %d and message \"%s\".", code, message.c_str());
}

// Keeps the rate between 0 and 1 whatever the source sends: 25 gives 0.25, 150 gives 1 and -5
// gives 0.
float rateFromPercent(int percent) { return std::min(1.0f, std::max(0.0f, percent / 100.0f)); }
}  // namespace

void AD::BannerAdListener::onPresentationStateChanged(int state) {
  GR_LOG("The BannerView's PresentationState has changed to %d", state);
}

void AD::BannerAdListener::onBoundingBoxChanged(int x, int y, int width, int height) {
  GR_LOG("The BannerView's BoundingBox has changed to (x: %d, y: %d, width: %d, height %d).", x, y, width, height);
}

void AD::InterstitialAdListener::onPresentationStateChanged(int state) {
  GR_LOG("InterstitialAd PresentationState has changed to %d.", state);
  if (state != AdSdk::STATE_HIDDEN) return;
  // The continuation runs while the closed ad still counts as shown, so a showInterstitial call
  // made from it shows nothing and goes straight on. Preparing the next ad first would reset that
  // flag.
  _ad._onInterstitialAdClosed();
  _ad._initInterstitialAd();
}

AD::AD() : _alive(std::make_shared<AD*>(this)) {
  // Until the server answers with its own rates.
  _bannerRate = rateFromPercent(BuildSettings::adBannerRate());
  _interstitialRate = rateFromPercent(BuildSettings::adInterstitialRate());
  seed(static_cast<uint32_t>(std::time(nullptr)));
}

AD::~AD() = default;

// Fills the 48-bit state as srand48 does, with the seed in the upper 32 bits: 0x12345678 puts
// 0x5678 in _random[1] and 0x1234 in _random[2].
void AD::seed(uint32_t seed) {
  _random[0] = 0x330e;
  _random[1] = static_cast<unsigned short>(seed & 0xffff);
  _random[2] = static_cast<unsigned short>(seed >> 16);
}

// nrand48 returns 0 to 2^31 - 1, so dividing by 2^31 scales it to the range of the rates;
// 1073741824 gives 0.5. A draw is never below 0, so a rate of 0 shows nothing.
float AD::_draw() { return static_cast<float>(static_cast<double>(nrand48(_random)) / 2147483648.0); }

AdSdk::Gender AD::_playerGender() {
  // Without a player the value is -1, which falls through to Unknown.
  switch (player() ? player()->getGender() : -1) {
    case 0:
      return AdSdk::Gender::Female;
    case 1:
      return AdSdk::Gender::Male;
    default:
      return AdSdk::Gender::Unknown;
  }
}

void AD::init() {
  if (_initialised) return;
  if (!adsAllowed()) return;  // a later login may still set it up
  sdk()->initialize(BuildSettings::adAppId());
  // The listeners must exist before the ads are set up, since the SDK callbacks use them without a
  // null check.
  _bannerListener.reset(new BannerAdListener());
  _interstitialListener.reset(new InterstitialAdListener(*this));
  _initBannerAd();
  _initInterstitialAd();
  _initialised = true;
  _requestRates();
}

void AD::_requestRates() {
  AdConfigRequest req;
  // The weak pointer is locked when the answer arrives; if this object has gone by then, the lock
  // fails and nothing is touched.
  std::weak_ptr<AD*> alive = _alive;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [alive](engine::HttpResponse* r) {
        auto self = alive.lock();
        if (!self) return;
        AdConfigResponse answer;
        answer.init(r);
        // No answer, or a refusal: the rates stay as they are, silently.
        if (!answer.isSuccess()) return;
        (*self)->_bannerRate = rateFromPercent(answer.getBannerAdRate());
        (*self)->_interstitialRate = rateFromPercent(answer.getInterstitialAdRate());
      },
      true, CONFIG_TIMEOUT);
}

// --- banner ----------------------------------------------------------------

void AD::_initBannerAd() {
  // The banner is created once per object, and a failed init or load is final for it.
  if (_bannerCreated) return;
  _bannerCreated = true;
  _bannerInit = Step::Running;
  std::weak_ptr<AD*> alive = _alive;
  sdk()->initBanner(BuildSettings::adBannerId(), BANNER_WIDTH, BANNER_HEIGHT,
                    [alive](int code, const std::string& message) {
                      auto self = alive.lock();
                      if (!self) return;
                      AD& ad = **self;
                      if (code == 0) {
                        GR_LOG("Initializing the banner view completed successfully.");
                        ad._bannerInit = Step::Done;
                        ad._loadBannerAd();
                      } else {
                        ad._bannerInit = Step::Failed;
                        GR_LOG("Initializing the ad view failed.");
                        logError(code, message);
                      }
                    });
}

void AD::_loadBannerAd() {
  // Loads only after a successful init and only once, as _bannerLoad never returns to NotStarted.
  if (_bannerInit != Step::Done || _bannerLoad != Step::NotStarted) return;
  std::weak_ptr<AD*> alive = _alive;
  sdk()->setBannerListeners(
      [alive](int state) {
        if (auto self = alive.lock()) (*self)->_bannerListener->onPresentationStateChanged(state);
      },
      [alive](int x, int y, int w, int h) {
        if (auto self = alive.lock()) (*self)->_bannerListener->onBoundingBoxChanged(x, y, w, h);
      });
  _bannerLoad = Step::Running;
  sdk()->loadBanner(_playerGender(), [alive](int code, const std::string& message) {
    auto self = alive.lock();
    if (!self) return;
    if (code == 0) {
      (*self)->_bannerLoad = Step::Done;
      GR_LOG("Loading the banner view completed successfully.");
    } else {
      // Not retried: the game goes on without a banner.
      (*self)->_bannerLoad = Step::Failed;
      GR_LOG("Loading the banner view failed.");
      logError(code, message);
    }
  });
  sdk()->moveBanner(AdSdk::POSITION_BOTTOM);
}

void AD::showBanner() {
  if (!_initialised) return;
  // The draw comes before the other checks, so a call uses up one random number even if the banner
  // then cannot show. Moving it would change what a seeded run shows.
  if (!(_bannerRate > _draw())) return;
  if (!adsAllowed()) return;
  if (_bannerLoad != Step::Done) return;
  _bannerShown = true;
  sdk()->showBanner();
}

void AD::hideBanner() {
  if (!_initialised || !_bannerShown) return;
  _bannerShown = false;
  sdk()->hideBanner();
}

// --- interstitial ----------------------------------------------------------

void AD::_initInterstitialAd() {
  // The number marks this interstitial as the current one. If the count has gone on to 3, a late
  // completion that captured 2 finds a mismatch and cannot change the newer ad's state.
  const unsigned number = ++_interstitialNumber;
  _interstitialShown = false;
  _interstitialInit = Step::Running;
  _interstitialLoad = Step::NotStarted;
  std::weak_ptr<AD*> alive = _alive;
  sdk()->initInterstitial(BuildSettings::adInterstitialId(), [alive, number](int code, const std::string& message) {
    auto self = alive.lock();
    if (!self || (*self)->_interstitialNumber != number) return;
    AD& ad = **self;
    if (code == 0) {
      GR_LOG("Initializing the interstitial ad completed successfully.");
      ad._interstitialInit = Step::Done;
      ad._loadInterstitialAd();
    } else {
      ad._interstitialInit = Step::Failed;
      GR_LOG("Initializing the interstitial ad failed.");
      logError(code, message);
    }
  });
}

void AD::_loadInterstitialAd() {
  if (_interstitialInit != Step::Done) return;
  std::weak_ptr<AD*> alive = _alive;
  sdk()->setInterstitialListener([alive](int state) {
    if (auto self = alive.lock()) (*self)->_interstitialListener->onPresentationStateChanged(state);
  });
  _interstitialLoad = Step::Running;
  const unsigned number = _interstitialNumber;
  sdk()->loadInterstitial(_playerGender(), [alive, number](int code, const std::string& message) {
    auto self = alive.lock();
    if (!self || (*self)->_interstitialNumber != number) return;
    AD& ad = **self;
    if (code == 0) {
      ad._interstitialLoad = Step::Done;
      GR_LOG("Loading the interstitial ad completed successfully.");
      return;
    }
    ad._interstitialLoad = Step::Failed;
    GR_LOG("Loading the interstitial ad failed.");
    logError(code, message);
    // A failed load starts again from the SDK init, under a new number. The retries are shared by
    // all interstitials of this object and a successful load does not refill them; a failed init
    // is not retried here.
    if (ad._interstitialRetries > 0) {
      ad._initInterstitialAd();
      --ad._interstitialRetries;
    }
  });
}

void AD::showInterstitial(std::function<void()> afterAd) {
  // Order matters: no random number is drawn unless the SDK is set up and ads are allowed.
  if (_initialised && adsAllowed() && _interstitialRate > _draw() && _interstitialLoad == Step::Done &&
      !_interstitialShown) {
    _interstitialShown = true;
    // Stored first: an SDK may report the ad's state before show returns.
    _onInterstitialClosed = std::move(afterAd);
    sdk()->showInterstitial();
    return;
  }
  if (afterAd) afterAd();
}

void AD::_onInterstitialAdClosed() {
  if (!_onInterstitialClosed) return;
  // Moved out and cleared before the call, so a second hidden report cannot run the continuation
  // twice.
  auto run = std::move(_onInterstitialClosed);
  _onInterstitialClosed = nullptr;
  run();
}
