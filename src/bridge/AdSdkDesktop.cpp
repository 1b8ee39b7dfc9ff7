/*
 * Plays the part of an ad SDK by recording each request in one state record and drawing labelled
 * rectangles from it. An ad goes through init, load and show in that order: init and a failed load
 * clear the loaded flag, and show refuses without it. Changes to what is on screen go into the
 * record first, then refreshViews copies them to the nodes, so the flow also works with no nodes
 * at all. Answers to the caller are posted to the main thread queue, never called from inside the
 * request.
 */
#include "bridge/AdSdkDesktop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/device/Device.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/ScreenMetrics.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Stage.h"

using namespace engine;

namespace {
// Loud colours and plain words: nobody mistakes these for the game.
const Color4B BANNER_EDGE(30, 30, 30, 255);
const Color4B BANNER_FILL(255, 214, 0, 255);
const Color4B INTERSTITIAL_SHADE(20, 20, 20, 255);
const Color4B INTERSTITIAL_FILL(255, 214, 0, 255);
const Color4B TEXT(30, 30, 30, 255);
// Width of the dark border left visible around the banner's fill.
const float EDGE = 6.0f;

bool chinese() { return Device::getLanguage() == CHINESE; }
}  // namespace

// The variable is read once, here. Unset, empty and "ok" leave loads succeeding; an unknown word
// only adds a warning. setLoadError can still change the result later.
AdSdkDesktop::AdSdkDesktop() {
  const char* load = std::getenv("GUMMYRACE_AD_LOAD");
  if (load && std::strcmp(load, "fail") == 0) {
    setLoadError(ERROR_NO_FILL, "No fill (GUMMYRACE_AD_LOAD=fail)");
  } else if (load && *load && std::strcmp(load, "ok") != 0) {
    GR_LOGW("GUMMYRACE_AD_LOAD='%s' is neither 'ok' nor 'fail': ads load", load);
  }
}

// The close timer and the touch handlers capture this object, so they must be gone before it is.
// getIfExists keeps a destructor run at exit from bringing a new stage to life.
AdSdkDesktop::~AdSdkDesktop() {
  if (Stage* stage = Stage::getIfExists()) {
    stage->getScheduler()->unscheduleAllForTarget(this);
    for (EventListenerTouchOneByOne* l : {_bannerTouches.get(), _interstitialTouches.get()})
      if (l) stage->getEventDispatcher()->removeEventListener(l);
  }
  for (Node* view : {static_cast<Node*>(_bannerView.get()), static_cast<Node*>(_interstitialView.get())})
    if (view && view->getParent()) view->removeFromParent();
}

// Code and message are copied into the queued call, so a setLoadError made before it runs does not
// alter an answer already given.
void AdSdkDesktop::finish(const Completion& done, int code, const std::string& message) {
  if (done) engine::MainThreadQueue::instance().post([done, code, message] { done(code, message); });
}

// The listener is copied too: a report already queued still goes to the listener that was set when
// the state changed.
void AdSdkDesktop::notify(const StateListener& listener, int state) {
  if (listener) engine::MainThreadQueue::instance().post([listener, state] { listener(state); });
}

void AdSdkDesktop::initialize(const std::string& appId) { _state.appId = appId; }

void AdSdkDesktop::setViewParent(Node* parent) {
  // buildViews makes both views together, so testing the banner's is enough for the two. Each
  // leaves its old parent before it is added to a new one.
  if (_bannerView) {
    if (_bannerView->getParent()) _bannerView->removeFromParent();
    if (_interstitialView->getParent()) _interstitialView->removeFromParent();
  }
  if (!parent) return;
  if (!_bannerView) buildViews();
  parent->addChild(_bannerView.get());
  parent->addChild(_interstitialView.get());
  // An ad shown while there was no parent appears now, because the record kept its visibility.
  refreshViews();
}

// Everything starts with size zero; layoutViews gives the real sizes and positions on each
// refresh. The banner is added before the interstitial by setViewParent, and both are kept by
// reference when taken off a parent.
void AdSdkDesktop::buildViews() {
  _bannerView = LayerColor::create(BANNER_EDGE, 0, 0);
  RefPtr<LayerColor> fill = LayerColor::create(BANNER_FILL, 0, 0);
  // layoutViews finds this node again by its name.
  fill->setName("fill");
  _bannerView->addChild(fill.get());
  _bannerLabel = Label::create(chinese() ? "广告 · 横幅占位（桌面版）" : "AD · banner placeholder (desktop)",
                               "Verdana-Bold", 40, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _bannerLabel->setAnchorPoint(Vec2(0.5f, 0.5f));
  _bannerLabel->setTextColor(TEXT);
  _bannerView->addChild(_bannerLabel.get());

  _interstitialView = LayerColor::create(INTERSTITIAL_SHADE, 0, 0);
  _interstitialPanel = LayerColor::create(INTERSTITIAL_FILL, 0, 0);
  _interstitialView->addChild(_interstitialPanel.get());
  _interstitialTitle = Label::create(chinese() ? "插页广告\n（桌面版占位）" : "INTERSTITIAL AD\n(desktop placeholder)",
                                     "Verdana-Bold", 80, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _interstitialTitle->setAnchorPoint(Vec2(0.5f, 0.5f));
  _interstitialTitle->setTextColor(TEXT);
  _interstitialView->addChild(_interstitialTitle.get());
  _interstitialHint = Label::create(chinese() ? "点击关闭 · 两秒后自动关闭" : "Tap to close · closes by itself in 2 s",
                                    "Helvetica", 50, Size(0, 0), TextHAlignment::CENTER, TextVAlignment::CENTER);
  _interstitialHint->setAnchorPoint(Vec2(0.5f, 0.5f));
  _interstitialHint->setTextColor(TEXT);
  _interstitialView->addChild(_interstitialHint.get());

  // Like the phone's views over the game: touches on them never reach it. A
  // tap on the banner does nothing; a tap on the interstitial closes it.
  auto* touches = Stage::get()->getEventDispatcher();
  _bannerTouches = EventListenerTouchOneByOne::create();
  _bannerTouches->setSwallowTouches(true);
  // Returning false lets a touch outside the banner, or one made while it is hidden, go on to the
  // game.
  _bannerTouches->onTouchBegan = [this](Touch* touch, Event*) {
    return _state.bannerVisible && bannerRect().containsPoint(touch->getLocation());
  };
  touches->addEventListenerWithSceneGraphPriority(_bannerTouches, _bannerView.get());
  _interstitialTouches = EventListenerTouchOneByOne::create();
  _interstitialTouches->setSwallowTouches(true);
  // No position test is needed, since this view covers the whole visible area.
  _interstitialTouches->onTouchBegan = [this](Touch*, Event*) { return _state.interstitialVisible; };
  // If the timer closes the ad between press and release, closeInterstitial finds it hidden and
  // does nothing.
  _interstitialTouches->onTouchEnded = [this](Touch*, Event*) { closeInterstitial(); };
  touches->addEventListenerWithSceneGraphPriority(_interstitialTouches, _interstitialView.get());
}

// Computed from the record alone, so it works without views. With a visible width of 1080 one unit
// is 3 points: a 320 x 50 banner becomes 960 x 150 and starts 60 points from the left edge. Before
// initBanner the size is zero.
Rect AdSdkDesktop::bannerRect() const {
  // The SDK sizes the banner in density-independent units; on a window taken
  // as a phone SCREEN_WIDTH_DP units wide one unit is this many points.
  const ScreenMetrics& screen = ScreenMetrics::get();
  const Size visible = screen.getVisibleSize();
  const Vec2 origin = screen.getVisibleOrigin();
  const float unit = visible.width / SCREEN_WIDTH_DP;
  const float w = _state.bannerWidth * unit, h = _state.bannerHeight * unit;
  const float x = origin.x + (visible.width - w) * 0.5f;
  // y grows upwards, so the top position subtracts the banner's height while the bottom one sits
  // on the visible origin.
  const float y = _state.bannerPosition == POSITION_TOP ? origin.y + visible.height - h : origin.y;
  return Rect(x, y, w, h);
}

void AdSdkDesktop::layoutViews() {
  const Rect banner = bannerRect();
  _bannerView->setPosition(banner.origin);
  _bannerView->setContentSize(banner.size);
  if (Node* fill = _bannerView->getChildByName("fill")) {
    fill->setPosition(Vec2(EDGE, EDGE));
    // A banner still without a size would give 0 - 12 here; the clamp keeps the fill from going
    // negative.
    fill->setContentSize(
        Size(std::max(0.0f, banner.size.width - 2 * EDGE), std::max(0.0f, banner.size.height - 2 * EDGE)));
  }
  _bannerLabel->setPosition(Vec2(banner.size.width * 0.5f, banner.size.height * 0.5f));
  // Back to full scale first, or a label once shrunk for a narrow banner would stay small in a
  // wider one.
  _bannerLabel->setScale(1.0f);
  const float labelWidth = _bannerLabel->getContentSize().width;
  // The text may take 92% of the banner. In a 960-point banner that is 883.2, so a label 1104 wide
  // is scaled to 0.8.
  if (labelWidth > banner.size.width * 0.92f && labelWidth > 0)
    _bannerLabel->setScale(banner.size.width * 0.92f / labelWidth);

  const ScreenMetrics& screen = ScreenMetrics::get();
  const Size visible = screen.getVisibleSize();
  _interstitialView->setPosition(screen.getVisibleOrigin());
  _interstitialView->setContentSize(visible);
  // The same margin is used on all four sides, taken from the width: 64.8 points at a width of
  // 1080.
  const float margin = visible.width * 0.06f;
  _interstitialPanel->setPosition(Vec2(margin, margin));
  _interstitialPanel->setContentSize(Size(visible.width - 2 * margin, visible.height - 2 * margin));
  _interstitialTitle->setPosition(Vec2(visible.width * 0.5f, visible.height * 0.55f));
  _interstitialHint->setPosition(Vec2(visible.width * 0.5f, visible.height * 0.3f));
}

// Call this after each change to the record that shows. Layout is redone every time, so a new
// banner size, position or window size is picked up along with visibility.
void AdSdkDesktop::refreshViews() {
  if (!_bannerView) return;
  layoutViews();
  _bannerView->setVisible(_state.bannerVisible);
  _interstitialView->setVisible(_state.interstitialVisible);
}

Node* AdSdkDesktop::getBannerView() const { return _bannerView.get(); }
Node* AdSdkDesktop::getInterstitialView() const { return _interstitialView.get(); }

void AdSdkDesktop::initBanner(const std::string& unitId, int width, int height, Completion done) {
  _state.bannerUnitId = unitId;
  _state.bannerWidth = width;
  _state.bannerHeight = height;
  // A new unit has nothing loaded yet, so showBanner refuses until loadBanner succeeds again.
  _state.bannerLoaded = false;
  finish(done, 0, "");
}

void AdSdkDesktop::loadBanner(Gender gender, Completion done) {
  _state.lastGender = gender;
  ++_state.bannerLoads;
  // The flag is set at once, before the completion runs. A failed load also drops an earlier
  // success, and the counter above includes failures.
  _state.bannerLoaded = _loadError == 0;
  finish(done, _loadError, _loadErrorMessage);
}

void AdSdkDesktop::moveBanner(int position) {
  _state.bannerPosition = position;
  refreshViews();
  if (_bannerBounds) {
    // In pixels from the window's top-left corner, as the phone SDK reports them.
    const ScreenMetrics& screen = ScreenMetrics::get();
    const Rect r = bannerRect();
    // The rectangle's maximum y is its top edge, because design coordinates grow upwards.
    const Vec2 topLeft = screen.convertToUI(Vec2(r.getMinX(), r.getMaxY()));
    const float s = screen.getScreenScale();
    const int x = static_cast<int>(topLeft.x), y = static_cast<int>(topLeft.y);
    const int w = static_cast<int>(r.size.width * s), h = static_cast<int>(r.size.height * s);
    BoundsListener bounds = _bannerBounds;
    // The numbers are fixed at the time of the move, so each queued report describes its own move
    // even if another follows. The report is sent whether or not the banner is visible.
    engine::MainThreadQueue::instance().post([bounds, x, y, w, h] { bounds(x, y, w, h); });
  }
}

void AdSdkDesktop::showBanner() {
  if (!_state.bannerLoaded) {
    GR_LOGW("ad placeholder: banner shown before it loaded");
    return;
  }
  // Showing a visible banner again sends no second report.
  if (_state.bannerVisible) return;
  _state.bannerVisible = true;
  refreshViews();
  notify(_bannerState, STATE_VISIBLE);
}

// The loaded flag stays set, so the banner can be shown again without a new load.
void AdSdkDesktop::hideBanner() {
  if (!_state.bannerVisible) return;
  _state.bannerVisible = false;
  refreshViews();
  notify(_bannerState, STATE_HIDDEN);
}

// Both listeners are replaced together; an empty one turns its reports off.
void AdSdkDesktop::setBannerListeners(StateListener state, BoundsListener bounds) {
  _bannerState = std::move(state);
  _bannerBounds = std::move(bounds);
}

void AdSdkDesktop::initInterstitial(const std::string& unitId, Completion done) {
  _state.interstitialUnitId = unitId;
  _state.interstitialLoaded = false;
  finish(done, 0, "");
}

void AdSdkDesktop::loadInterstitial(Gender gender, Completion done) {
  _state.lastGender = gender;
  ++_state.interstitialLoads;
  // This may happen while an earlier interstitial is still on screen; the new one then waits until
  // that one has closed.
  _state.interstitialLoaded = _loadError == 0;
  finish(done, _loadError, _loadErrorMessage);
}

void AdSdkDesktop::showInterstitial() {
  // A second show is refused while one is up, even if the next is already loaded, so each shown ad
  // gets its own close.
  if (!_state.interstitialLoaded || _state.interstitialVisible) {
    GR_LOGW("ad placeholder: no interstitial ready to show");
    return;
  }
  // Used up: the next one needs a new init and load.
  _state.interstitialLoaded = false;
  _state.interstitialVisible = true;
  ++_state.interstitialsShown;
  refreshViews();
  // The key and this object as target let closeInterstitial and the destructor cancel the timer.
  Stage::get()->getScheduler()->scheduleOnce([this](float) { closeInterstitial(); }, this, INTERSTITIAL_SECONDS,
                                             CLOSE_TIMER_KEY);
  notify(_interstitialState, STATE_VISIBLE);
}

// Tap and timer both end here. Whichever comes first closes the ad, and the other finds it hidden,
// so one hidden report is sent per showing.
void AdSdkDesktop::closeInterstitial() {
  if (!_state.interstitialVisible) return;
  // A timer left running after a tap would close the next interstitial early: tapped away at 0.5 s
  // with another shown at 1 s, that one would last only 1 s.
  if (Stage* stage = Stage::getIfExists()) stage->getScheduler()->unschedule(CLOSE_TIMER_KEY, this);
  _state.interstitialVisible = false;
  refreshViews();
  notify(_interstitialState, STATE_HIDDEN);
}

void AdSdkDesktop::setInterstitialListener(StateListener state) { _interstitialState = std::move(state); }

// Applies to loads made from now on, banner and interstitial alike. Code 0 also empties the
// message, so successful loads answer with no text.
void AdSdkDesktop::setLoadError(int code, const std::string& message) {
  _loadError = code;
  _loadErrorMessage = code ? message : std::string();
}
