// Calls from the player and item code into parts of the game that sit above
// it (analytics, toasts and the spinner, the menu state machine, the HUD, the
// map, app information). The game manager fills these in at start-up; an
// unset hook does nothing and an unset query gives its neutral value, so the
// player and items run on their own in tests and tools.
#pragma once
#include <functional>
#include <string>

class Prop;

struct GameHooks {
  std::function<void(const std::string& event)> analyticsEvent;
  std::function<void(const std::string& propName)> analyticsPropUse;
  std::function<void(int levelNumber)> analyticsLevelInitialPassed;

  std::function<void(const std::string& text, float seconds)> showToast;
  std::function<void()> startSpinner;
  std::function<void()> stopSpinner;
  // Switches the named state machine to the named state ("menu", "map").
  std::function<void(const std::string& fsm, const std::string& state)> changeState;
  std::function<void()> initTutorial;
  std::function<void()> initAds;
  std::function<void()> playClaimSound;
  std::function<void()> refreshMapLevelButtons;
  // The HUD's prop hint; a null prop with an empty text hides it.
  std::function<void(const Prop* prop, const std::string& hint)> setPropHint;

  // App information carried by every server request.
  std::function<int()> versionCode;  // -1 while unknown
  std::function<int()> platform;     // 0 while unknown
  std::function<std::string()> deviceId;
  std::function<std::string()> resolutionInfo;
  std::function<bool()> isChinese;  // unset: Localization::isChinese()

  static GameHooks& get();

  void event(const std::string& name) const;
  void propUse(const std::string& name) const;
  void levelInitialPassed(int levelNumber) const;
  void toast(const std::string& text, float seconds) const;
  void spinnerOn() const;
  void spinnerOff() const;
  void switchState(const std::string& fsm, const std::string& state) const;
  void tutorialInit() const;
  void adsInit() const;
  void claimSound() const;
  void refreshLevelButtons() const;
  void propHint(const Prop* prop, const std::string& hint) const;
  int appVersion() const;
  int appPlatform() const;
  std::string appDeviceId() const;
  std::string appResolution() const;
  bool chinese() const;
};
