// The advertising SDK: one banner and one interstitial at a time. Set-up and
// load steps finish through completions and state changes through
// listeners; all of them run on the main thread, after the call returns.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
}

class AdSdk {
 public:
  enum class Gender { Unknown, Female, Male };
  // Banner positions; the game uses the bottom of the screen.
  static constexpr int POSITION_TOP = 0;
  static constexpr int POSITION_BOTTOM = 1;
  // Presentation states reported to the listeners.
  static constexpr int STATE_HIDDEN = 0;
  static constexpr int STATE_VISIBLE = 1;

  // errorCode 0 means success.
  using Completion = std::function<void(int errorCode, const std::string& message)>;
  using StateListener = std::function<void(int state)>;
  using BoundsListener = std::function<void(int x, int y, int width, int height)>;

  virtual ~AdSdk() = default;

  // The platform's SDK (the desktop placeholder unless replaced).
  static AdSdk* getInstance();
  static void setInstance(std::unique_ptr<AdSdk> sdk);

  virtual void initialize(const std::string& appId) = 0;
  // Where the SDK's views go. A phone's SDK draws over the game's own view
  // and needs none; the desktop stand-in draws its placeholders on this node
  // (the game's top layer). Null takes them off.
  virtual void setViewParent(engine::Node* parent) {}

  // Banner of width x height density-independent units.
  virtual void initBanner(const std::string& unitId, int width, int height, Completion done) = 0;
  virtual void loadBanner(Gender gender, Completion done) = 0;
  virtual void moveBanner(int position) = 0;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void setBannerListeners(StateListener state, BoundsListener bounds) = 0;

  // Each interstitial is shown once; init again for the next one.
  virtual void initInterstitial(const std::string& unitId, Completion done) = 0;
  virtual void loadInterstitial(Gender gender, Completion done) = 0;
  virtual void showInterstitial() = 0;
  virtual void setInterstitialListener(StateListener state) = 0;
};
