#pragma once
// The calls the match makes into parts of the game that live outside the
// match (dialogs, player record, analytics, audio, tutorial, prop picking,
// localization, advertising). The app connects them at start-up; a hook left
// empty does nothing, or falls back to the headless behaviour noted beside it.
#include <functional>
#include <string>

#include "core/JellyType.h"

namespace engine {
class Texture2D;
class Node;
}
class CellObject;

struct MatchHooks {
  // Dialogs: id 8 pause, 9 goal description, 10 win, 11 lose. With no hook the
  // close action runs at once, so a headless match goes on as if it closed.
  std::function<void(int id, std::function<void()> onClose)> showDialog;
  std::function<void(const std::string& text, float seconds)> toast;

  // Player record. saveTogether runs its argument so that everything the
  // record persists meanwhile is stored at once (with no hook it just runs).
  std::function<void(const std::function<void()>& changes)> saveTogether;
  std::function<void(int levelIndex, int stars)> updateLevelStars;
  std::function<void()> syncGross;
  std::function<void(int amount)> decreaseEnergy;
  // Frame of the car the player drives for a colour (types 1-5); empty or
  // missing means the placeholder picture.
  std::function<std::string(JellyType)> carFrameName;
  // The player's own picture for avatar pieces, or null when not loaded.
  std::function<engine::Texture2D*()> avatarTexture;

  // Task counters.
  std::function<void(JellyType, int count, int clearId)> notifyJellyCleared;
  std::function<void()> notifyCrystalCleared;
  std::function<void()> notifyDirtCleared;

  // Analytics.
  std::function<void(int levelNumber)> onLevelStart;
  std::function<void(int levelNumber)> onLevelWin;
  std::function<void(int levelNumber)> onLevelLose;
  std::function<void(const std::string& event)> onButtonClick;

  // Audio.
  std::function<void(const std::string& sound)> playSound;  // names below
  std::function<void()> playMatchBGM;
  std::function<void()> stopBGM;

  // Tutorial.
  std::function<bool()> tutorialActive;
  std::function<bool(int chainLength)> tutorialCheckMatch;
  std::function<void(int step)> tutorialShow;
  std::function<bool()> tutorialOverlayShown;

  // Prop cell picking.
  std::function<bool()> propSelecting;
  std::function<void(CellObject*)> propSelectCell;

  // Screens.
  std::function<void(engine::Node* root)> attachMatchRoot;  // game manager's match layer
  std::function<void()> hideBanner;
  std::function<void()> restartLevel;     // level catalogue's restart
  std::function<void()> startNextLevel;   // level catalogue's next level
  std::function<bool()> isLastLevel;
  std::function<void()> showMap;          // "menu" state machine to "map"

  static MatchHooks& get();
};

// Sound names passed to playSound.
namespace MatchSound {
constexpr const char* JELLY_SELECTED = "jelly_selected";
constexpr const char* BUBBLE_BURST = "bubble_burst";
constexpr const char* BONUS_SWEEP = "bonus_sweep";
constexpr const char* BONUS_SET = "bonus_set";
constexpr const char* CRACK = "crack";
constexpr const char* TARGET_COLLECTED = "target_collected";
}  // namespace MatchSound

// Small helpers: localized text, the language, a sound through the hook.
std::string matchText(const std::string& key);
bool matchIsChinese();
void matchPlaySound(const char* name);
// Takes a node off its parent without stopping its actions or timers: pieces and
// effects are detached and reattached all the time and keep their state.
void detachNode(engine::Node* node);
