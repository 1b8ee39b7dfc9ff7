/*
 * Forwards calls from player and item code to functions installed at run time. Each method tests
 * its own hook first, because calling an empty std::function throws std::bad_function_call.
 * Actions are skipped when unset, while queries return a fallback. The hooks are plain fields of
 * one shared object, so replacing one affects every later call.
 */
#include "player/GameHooks.h"

#include "core/Singleton.h"
#include "core/Localization.h"

// The one instance is built on the first call, so it is ready even for code that runs during
// static initialisation.
GameHooks& GameHooks::get() {
  static GameHooks hooks;
  return hooks;
}

void GameHooks::event(const std::string& name) const {
  if (analyticsEvent) analyticsEvent(name);
}
void GameHooks::propUse(const std::string& name) const {
  if (analyticsPropUse) analyticsPropUse(name);
}
void GameHooks::levelInitialPassed(int levelNumber) const {
  if (analyticsLevelInitialPassed) analyticsLevelInitialPassed(levelNumber);
}
void GameHooks::toast(const std::string& text, float seconds) const {
  if (showToast) showToast(text, seconds);
}
void GameHooks::spinnerOn() const {
  if (startSpinner) startSpinner();
}
void GameHooks::spinnerOff() const {
  if (stopSpinner) stopSpinner();
}
void GameHooks::switchState(const std::string& fsm, const std::string& state) const {
  if (changeState) changeState(fsm, state);
}
void GameHooks::loginMenuOut() const {
  if (slideOutLoginMenu) slideOutLoginMenu();
}
void GameHooks::tutorialInit() const {
  if (initTutorial) initTutorial();
}
void GameHooks::adsInit() const {
  if (initAds) initAds();
}
void GameHooks::claimSound() const {
  if (playClaimSound) playClaimSound();
}
void GameHooks::refreshLevelButtons() const {
  if (refreshMapLevelButtons) refreshMapLevelButtons();
}
void GameHooks::propHint(const Prop* prop, const std::string& hint) const {
  if (setPropHint) setPropHint(prop, hint);
}
// The fallback -1 keeps an unknown version distinct from version 0.
int GameHooks::appVersion() const { return versionCode ? versionCode() : -1; }
int GameHooks::appPlatform() const { return platform ? platform() : 0; }
std::string GameHooks::appDeviceId() const { return deviceId ? deviceId() : std::string(); }
std::string GameHooks::appResolution() const {
  return resolutionInfo ? resolutionInfo() : std::string();
}
// Unlike the other queries, this one falls back to a live source, the Localization singleton,
// instead of a constant.
bool GameHooks::chinese() const {
  return isChinese ? isChinese() : Singleton<Localization>::getInstance()->isChinese();
}
