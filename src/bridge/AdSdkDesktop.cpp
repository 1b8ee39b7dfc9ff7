#include "bridge/AdSdkDesktop.h"

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

void AdSdkDesktop::finish(const Completion& done, int code, const std::string& message) {
  if (done) engine::MainThreadQueue::instance().post([done, code, message] { done(code, message); });
}

void AdSdkDesktop::notify(const StateListener& listener, int state) {
  if (listener) engine::MainThreadQueue::instance().post([listener, state] { listener(state); });
}

void AdSdkDesktop::initialize(const std::string& appId) { _state.appId = appId; }

void AdSdkDesktop::initBanner(const std::string& unitId, int width, int height, Completion done) {
  _state.bannerUnitId = unitId;
  _state.bannerWidth = width;
  _state.bannerHeight = height;
  _state.bannerLoaded = false;
  finish(done, 0, "");
}

void AdSdkDesktop::loadBanner(Gender, Completion done) {
  _state.bannerLoaded = _loadError == 0;
  finish(done, _loadError, _loadErrorMessage);
}

void AdSdkDesktop::moveBanner(int position) {
  _state.bannerPosition = position;
  if (_bannerBounds) {
    int w = _state.bannerWidth, h = _state.bannerHeight;
    BoundsListener bounds = _bannerBounds;
    engine::MainThreadQueue::instance().post([bounds, w, h] { bounds(0, 0, w, h); });
  }
}

void AdSdkDesktop::showBanner() {
  if (!_state.bannerLoaded) {
    GR_LOGW("ad placeholder: banner shown before it loaded");
    return;
  }
  if (_state.bannerVisible) return;
  _state.bannerVisible = true;
  notify(_bannerState, STATE_VISIBLE);
}

void AdSdkDesktop::hideBanner() {
  if (!_state.bannerVisible) return;
  _state.bannerVisible = false;
  notify(_bannerState, STATE_HIDDEN);
}

void AdSdkDesktop::setBannerListeners(StateListener state, BoundsListener bounds) {
  _bannerState = std::move(state);
  _bannerBounds = std::move(bounds);
}

void AdSdkDesktop::initInterstitial(const std::string& unitId, Completion done) {
  _state.interstitialUnitId = unitId;
  _state.interstitialLoaded = false;
  finish(done, 0, "");
}

void AdSdkDesktop::loadInterstitial(Gender, Completion done) {
  _state.interstitialLoaded = _loadError == 0;
  finish(done, _loadError, _loadErrorMessage);
}

void AdSdkDesktop::showInterstitial() {
  if (!_state.interstitialLoaded || _state.interstitialVisible) {
    GR_LOGW("ad placeholder: no interstitial ready to show");
    return;
  }
  // Used up: the next one needs a new init and load.
  _state.interstitialLoaded = false;
  _state.interstitialVisible = true;
  ++_state.interstitialsShown;
  notify(_interstitialState, STATE_VISIBLE);
}

void AdSdkDesktop::closeInterstitial() {
  if (!_state.interstitialVisible) return;
  _state.interstitialVisible = false;
  notify(_interstitialState, STATE_HIDDEN);
}

void AdSdkDesktop::setInterstitialListener(StateListener state) { _interstitialState = std::move(state); }

void AdSdkDesktop::setLoadError(int code, const std::string& message) {
  _loadError = code;
  _loadErrorMessage = code ? message : std::string();
}
