// The level catalogue: every Level of the level file "levels.json" in play
// order, followed by one closing record (the placeholder shown on the map
// after the last playable level, never loaded), and the switching between
// levels on behalf of the map and the match dialogs.
//
// The calls out of the catalogue into the match, the menu state machine and
// the menus go through Hooks, which the app wires at start-up.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ContentStore.h"
#include "core/JsonContentStore.h"
#include "match/Level.h"

class LevelManager : public ContentStore {
 public:
  static constexpr const char* FILE_NAME = "levels.json";
  static constexpr int NO_LEVEL = -1;

  // Where the catalogue reaches when a level starts and ends. Each unset
  // entry does what the game does: GameLevel::start(level, index),
  // GameLevel::finish(), the "menu" state machine to "gaming" (ending the
  // current state first, so "gaming" -> "gaming" runs its end and start
  // again), and the transition curtain (MatchEnvironment::coverScreen, which
  // runs `whileCovered` once the screen is covered). Tests set them to watch.
  struct Hooks {
    std::function<void(Level* level, unsigned index)> startMatch;
    std::function<void()> finishMatch;
    std::function<void()> switchToGaming;
    std::function<void(std::function<void()> whileCovered)> coverScreen;
  };

  LevelManager();
  ~LevelManager() override;
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;

  void setHooks(Hooks hooks) { _hooks = std::move(hooks); }
  const Hooks& getHooks() const { return _hooks; }

  // The content store (enciphered working copy in the writable directory).
  void prepareLocal(bool appUpdated) override;
  void _prepareLocalFromInterior() const;
  bool updateFromServer(const std::string& text) override;
  int getVersion() const override { return _version; }
  const std::string& getContentText() const override { return _store.getContentText(); }

  // Builds the catalogue from the content text, replacing any earlier one.
  // Level strings that cannot make a board (layout under 128 characters, no
  // colour 1-5) and entries that are not strings are skipped with a log line.
  void init() override;

  // The records of a level-file text under the rules of init(), closing
  // record included. `firstProblem`, when given, receives what was wrong with
  // the first entry the reader skipped or had to complete ("" for none).
  static std::vector<std::unique_ptr<Level>> parseLevelFile(const std::string& text,
                                                            std::string* firstProblem = nullptr);
  // Whether a level-file text can replace the working copy: the reader takes
  // every entry whole and there is at least one playable level.
  static bool checkLevelFile(const std::string& text, std::string& why);

  // Appends a new zero-filled record and returns it.
  Level* createLevel();
  // Null when `index` is not below getLevelAmount().
  Level* getLevel(unsigned index) const;
  // The number of records, the closing one included (0 for no level at all).
  unsigned getLevelAmount() const { return static_cast<unsigned>(_levels.size()); }

  void setLevelIdToLoad(unsigned index) { _levelIdToLoad = static_cast<int>(index); }
  int getLevelIdToLoad() const { return _levelIdToLoad; }
  int getCurrentLevelId() const { return _currentLevelId; }

  // With -1 (all bits set) loads the index to load, if any. Records the index
  // as being played, starts the match and clears the index to load. An index
  // that is not a playable level is refused with a log line.
  void loadLevel(unsigned index = static_cast<unsigned>(NO_LEVEL));
  // Ends the match when a level is being played.
  void unloadCurrentLevel();
  // True while the last playable level is being played.
  bool isLastLevel() const;
  // Plays the current level again behind the curtain.
  void restartCurrentLevel();
  // Moves on to the level after the current one behind the curtain.
  void startNextLevel();

 private:
  void _switchToGaming() const;
  void _coverScreen(std::function<void()> whileCovered) const;
  JsonContentStore _store;
  std::vector<std::unique_ptr<Level>> _levels;
  int _levelIdToLoad = NO_LEVEL;
  int _currentLevelId = NO_LEVEL;
  int _version = 0;
  Hooks _hooks;
};
