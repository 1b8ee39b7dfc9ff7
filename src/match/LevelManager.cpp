/*
 * Reads the level file into an ordered list of records, and starts, ends and switches matches by
 * their index in that list. init parses the text the store holds at that moment. `_currentLevelId`
 * names the level being played, while `_levelIdToLoad` carries a wanted index through the screen
 * transition until loadLevel takes it and clears it. Calls to the match and the menus go to a hook
 * if one is set, otherwise to the game's own objects.
 */
#include "match/LevelManager.h"

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Json.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "match/GameLevel.h"
#include "match/MatchEnvironment.h"

LevelManager::LevelManager() : _store(FILE_NAME, checkLevelFile) {}

// Stricter than init: an entry that init would skip or complete with zeros makes the whole text
// fail here. `why` has to come in empty, because text already in it counts as a failure and keeps
// the parser from writing its own.
bool LevelManager::checkLevelFile(const std::string& text, std::string& why) {
  const auto levels = parseLevelFile(text, &why);
  if (!why.empty()) return false;
  if (levels.empty()) {
    why = "no playable level";
    return false;
  }
  return true;
}

LevelManager::~LevelManager() = default;

// The version is copied here, so getVersion does not follow a later change in the store.
void LevelManager::prepareLocal(bool appUpdated) {
  _store.prepareLocal(appUpdated);
  _version = _store.getVersion();
}

void LevelManager::_prepareLocalFromInterior() const { _store._prepareLocalFromInterior(); }

bool LevelManager::updateFromServer(const std::string& text) {
  // The version stays the prepared one until the next launch reads the file.
  return _store.updateFromServer(text);
}

void LevelManager::init() {
  if (_currentLevelId != NO_LEVEL) {
    // The match holds a pointer to its record; rebuilding now would pull it away.
    GR_LOGW("LevelManager::init refused while level %d is played", _currentLevelId);
    return;
  }
  _levels = parseLevelFile(_store.getContentText());
}

// Records are held by unique_ptr, so a Level pointer given out stays valid when the list grows. An
// unusable file gives an empty list, and the closing record is added only when at least one level
// was accepted.
std::vector<std::unique_ptr<Level>> LevelManager::parseLevelFile(const std::string& text, std::string* firstProblem) {
  std::vector<std::unique_ptr<Level>> levels;
  // Remembers the first entry the reader could not take whole.
  auto problem = [firstProblem](const std::string& what) {
    if (firstProblem && firstProblem->empty()) *firstProblem = what;
  };
  rapidjson::Document doc;
  if (!Json::parse(doc, text) || !doc.IsObject()) {
    GR_LOGE("level file is not a JSON object");
    problem("not a JSON object");
    return levels;
  }
  auto it = doc.FindMember("levels");
  if (it == doc.MemberEnd() || !it->value.IsArray()) {
    GR_LOGE("level file has no \"levels\" array");
    problem("no \"levels\" array");
    return levels;
  }

  const auto& entries = it->value;
  for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
    if (!entries[i].IsString()) {
      GR_LOGW("level entry %u is not a string, skipped", static_cast<unsigned>(i));
      problem("level entry " + std::to_string(i) + " is not a string");
      continue;
    }
    auto level = std::make_unique<Level>();
    const std::string s(entries[i].GetString(), entries[i].GetStringLength());
    // A short entry is reported but still read. It can even be accepted, since isPlayable looks
    // only at the layout and the colours, and missing colour flags mean all on.
    if (Level::splitParts(s).size() < static_cast<size_t>(Level::REQUIRED_PARTS)) {
      GR_LOGW("level entry %u has fewer than %d parts; the missing ones read as 0", static_cast<unsigned>(i),
              Level::REQUIRED_PARTS);
      problem("level entry " + std::to_string(i) + " has fewer than " + std::to_string(Level::REQUIRED_PARTS) +
              " parts");
    }
    if (!level->initWithString(s)) {
      GR_LOGW("level entry %u skipped: layout of %zu characters (needs %d) or no colour 1-5", static_cast<unsigned>(i),
              level->layout.size(), Level::LAYOUT_LENGTH);
      problem("level entry " + std::to_string(i) + " cannot make a board");
      continue;
    }
    // The position follows the number of levels accepted so far, not the entry number, so a
    // skipped entry leaves no gap on the map and shifts later levels down by one.
    level->setMapPosition(static_cast<int>(levels.size()));
    levels.push_back(std::move(level));
  }

  if (levels.empty()) return levels;
  // The closing record repeats the last level one map slot further on.
  auto closing = std::make_unique<Level>(*levels.back());
  closing->setMapPosition(static_cast<int>(levels.size()));
  levels.push_back(std::move(closing));
  return levels;
}

Level* LevelManager::createLevel() {
  _levels.push_back(std::make_unique<Level>());
  return _levels.back().get();
}

Level* LevelManager::getLevel(unsigned index) const { return index < _levels.size() ? _levels[index].get() : nullptr; }

void LevelManager::loadLevel(unsigned index) {
  const int i = index == static_cast<unsigned>(NO_LEVEL) ? _levelIdToLoad : static_cast<int>(index);
  if (i == NO_LEVEL) return;
  // The closing record (the last one) is a map placeholder, never played.
  const int playable = static_cast<int>(_levels.size()) - 1;
  // With an empty list `playable` is -1, so every index is refused. An index too large for int
  // turns negative and is caught by the first test.
  if (i < 0 || i >= playable) {
    GR_LOGE("LevelManager::loadLevel: %d is not a playable level (%d levels)", i, playable < 0 ? 0 : playable);
    _levelIdToLoad = NO_LEVEL;
    return;
  }
  // Set before the match starts, so that code running during the start already sees this level as
  // current and init is refused.
  _currentLevelId = i;
  Level* level = _levels[static_cast<size_t>(i)].get();
  if (_hooks.startMatch)
    _hooks.startMatch(level, static_cast<unsigned>(i));
  else
    GameLevel::getInstance()->start(level, i);
  _levelIdToLoad = NO_LEVEL;
}

// The id is cleared only after the match has finished, so it can still be read while the match
// winds down.
void LevelManager::unloadCurrentLevel() {
  if (_currentLevelId == NO_LEVEL) return;
  if (_hooks.finishMatch)
    _hooks.finishMatch();
  else
    GameLevel::getInstance()->finish();
  _currentLevelId = NO_LEVEL;
}

// With 10 playable levels there are 11 records, and the last playable index is 9: 9 + 2 = 11.
bool LevelManager::isLastLevel() const {
  return _currentLevelId != NO_LEVEL && static_cast<int>(_levels.size()) == _currentLevelId + 2;
}

void LevelManager::_switchToGaming() const {
  if (_hooks.switchToGaming) {
    _hooks.switchToGaming();
    return;
  }
  if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu")) menu->switchToState("gaming", false);
}

void LevelManager::_coverScreen(std::function<void()> whileCovered) const {
  if (_hooks.coverScreen)
    _hooks.coverScreen(std::move(whileCovered));
  else
    MatchEnvironment::get().coverScreen(std::move(whileCovered));
}

// The index is stored first because the load runs from a callback, which calls loadLevel without
// an argument and so reads `_levelIdToLoad`. The callback captures this manager, which therefore
// has to outlive the transition.
void LevelManager::restartCurrentLevel() {
  _switchToGaming();
  _levelIdToLoad = _currentLevelId;
  _coverScreen([this] { loadLevel(); });
}

// When no level is current, -1 + 1 = 0 leads to the first level.
void LevelManager::startNextLevel() {
  _switchToGaming();
  if (_currentLevelId >= static_cast<int>(_levels.size()) - 1) return;
  _levelIdToLoad = _currentLevelId + 1;
  _coverScreen([this] { loadLevel(); });
}
