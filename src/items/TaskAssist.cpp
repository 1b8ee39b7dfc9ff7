/*
 * Adds game events to the player's named counters, then has TaskManager re-evaluate the tasks of
 * the class that reads them. The counters are written before updateClass is called, because a task
 * copies its progress from them during that call. Jelly clears also share batch state between
 * calls, so that pieces reported under one clearId add up to a single record. notifyLogin compares
 * the stored day with today's and, on a change, zeroes the daily counters and restarts the daily
 * tasks.
 */
#include "items/TaskAssist.h"

#include <cstdlib>

#include "core/Singleton.h"
#include "core/Util.h"
#include "items/TaskManager.h"
#include "player/Player.h"

namespace {
// The counters a cleared jelly adds to, named once: a chain clears dozens of
// jellies and each would otherwise build and search its keys anew.
struct ClearKeys {
  Player::GrossSlot jellyCleared{"jellyCleared"}, jellyClearedDaily{"jellyClearedDaily"};
  // Index 0 stands for jelly type 1, so type 3 uses index 2, "blueCleared". The daily array has to
  // keep the same order.
  Player::GrossSlot colourCleared[5] = {Player::GrossSlot("redCleared"), Player::GrossSlot("yellowCleared"),
                                        Player::GrossSlot("blueCleared"), Player::GrossSlot("whiteCleared"),
                                        Player::GrossSlot("orangeCleared")};
  Player::GrossSlot colourClearedDaily[5] = {
      Player::GrossSlot("redClearedDaily"), Player::GrossSlot("yellowClearedDaily"),
      Player::GrossSlot("blueClearedDaily"), Player::GrossSlot("whiteClearedDaily"),
      Player::GrossSlot("orangeClearedDaily")};
  // These two hold maxima, so they are overwritten with setGrossValue and do not go through add.
  Player::GrossSlot maxOnce{"maxJellyClearedOnce"}, maxOnceDaily{"maxJellyClearedOnceDaily"};
  // Task class names, which must match the "class" text of the catalogue entries exactly.
  std::string collectColour = "TaskCollectColor", numClearedOnce = "TaskNumClearedOnce";
};

ClearKeys& clearKeys() {
  // Built on the first call and kept for the rest of the run, so later clears reuse the same
  // slots.
  static ClearKeys keys;
  return keys;
}

void add(Player* player, Player::GrossSlot& slot, int n) { player->increaseGrossValue(slot, n, false); }
void add(Player* player, const std::string& key, int n) { player->increaseGrossValue(key, n, false); }

void updateClass(const std::string& className) { Singleton<TaskManager>::getInstance()->updateTasksOfClass(className); }
}  // namespace

const std::vector<std::string>& TaskAssist::grossKeys() {
  // A counter left out of this list gets no starting 0 from initPlayerGrossData.
  // dailyTaskRefreshDate holds a date, not a count, and its 0 tells notifyLogin that no day has
  // been recorded yet.
  static const std::vector<std::string> keys = {"dailyTaskRefreshDate",
                                                "propsUsed",
                                                "propsUsedDaily",
                                                "maxJellyClearedOnce",
                                                "maxJellyClearedOnceDaily",
                                                "goldUsed",
                                                "goldUsedDaily",
                                                "jellyCleared",
                                                "jellyClearedDaily",
                                                "redCleared",
                                                "redClearedDaily",
                                                "yellowCleared",
                                                "yellowClearedDaily",
                                                "blueCleared",
                                                "blueClearedDaily",
                                                "whiteCleared",
                                                "whiteClearedDaily",
                                                "orangeCleared",
                                                "orangeClearedDaily",
                                                "crystalCleared",
                                                "dirtCleared",
                                                "num3StarsLevelPassed",
                                                "num3StarsLevelPassedDaily",
                                                "levelPassedDaily",
                                                "shareCount"};
  return keys;
}

const std::vector<std::string>& TaskAssist::dailyResetKeys() {
  static const std::vector<std::string> keys = {
      "maxJellyClearedOnceDaily", "jellyClearedDaily",         "redClearedDaily",
      "yellowClearedDaily",       "blueClearedDaily",          "whiteClearedDaily",
      "orangeClearedDaily",       "num3StarsLevelPassedDaily", "levelPassedDaily"};
  return keys;
}

void TaskAssist::init() const {}

// Whatever the listed counters held is lost, as each goes back to 0.
void TaskAssist::initPlayerGrossData() const {
  Singleton<Player>::getInstance()->_clearGross();
  for (const auto& key : grossKeys()) _addPlayerGrossDataKey(key);
}

void TaskAssist::_addPlayerGrossDataKey(const std::string& key) const {
  Singleton<Player>::getInstance()->_setGrossEntry(key, 0);
}

void TaskAssist::notifyJellyCleared(int jellyType, int count, int clearId) const {
  Player* player = Singleton<Player>::getInstance();
  ClearKeys& keys = clearKeys();
  add(player, keys.jellyCleared, count);
  add(player, keys.jellyClearedDaily, count);
  // Types outside 1 to 5 have no colour counter and add only to the two totals.
  if (jellyType >= 1 && jellyType <= 5) {
    add(player, keys.colourCleared[jellyType - 1], count);
    add(player, keys.colourClearedDaily[jellyType - 1], count);
  }
  updateClass(keys.collectColour);
  // -1 marks a clear that belongs to no batch: it counts in the totals but not towards the largest
  // batch. As _lastClearId also starts at -1, such a clear would otherwise be taken for a running
  // batch.
  if (clearId == -1) return;

  // Calls with the same id add up: 3 and then 4 jellies under id 7 make 7, and 2 more under id 8
  // start again at 2.
  if (clearId == _lastClearId) {
    _clearedInBatch += count;
  } else {
    _lastClearId = clearId;
    _clearedInBatch = count;
  }
  // The record is raised while the batch is still growing, so a task can finish before the chain
  // has ended.
  if (_clearedInBatch > player->getGrossValue(keys.maxOnce)) {
    player->setGrossValue(keys.maxOnce.key(), _clearedInBatch, false);
    updateClass(keys.numClearedOnce);
  }
  // Tested apart from the overall record, since the daily one restarts at 0: with records 12 and
  // 0, a batch of 4 raises only this one. It needs its own updateClass because the call above ran
  // before this value was written.
  if (_clearedInBatch > player->getGrossValue(keys.maxOnceDaily)) {
    player->setGrossValue(keys.maxOnceDaily.key(), _clearedInBatch, false);
    updateClass(keys.numClearedOnce);
  }
}

// Each call counts one crystal, so several destroyed together need several calls.
void TaskAssist::notifyCrystalCleared() const {
  add(Singleton<Player>::getInstance(), "crystalCleared", 1);
  updateClass("TaskClearCrystal");
}

void TaskAssist::notifyDirtCleared() const {
  add(Singleton<Player>::getInstance(), "dirtCleared", 1);
  updateClass("TaskClearDirt");
}

// The prop's name is ignored; one use of any prop counts the same.
void TaskAssist::notifyPropUsed(const std::string&) const {
  Player* player = Singleton<Player>::getInstance();
  add(player, "propsUsed", 1);
  add(player, "propsUsedDaily", 1);
  updateClass("TaskUseProp");
  // Outside a match there is no end-of-match sync to wait for.
  if (!player->isInMatch()) player->syncGross();
}

// The level index is ignored. Main tasks of this class read the player's latest level id instead
// of this counter, and the update makes them read it again too.
void TaskAssist::notifyLevelPassed(int) const {
  add(Singleton<Player>::getInstance(), "levelPassedDaily", 1);
  updateClass("TaskPassLevel");
}

void TaskAssist::notify3StarsLevelPassed() const {
  Player* player = Singleton<Player>::getInstance();
  add(player, "num3StarsLevelPassed", 1);
  add(player, "num3StarsLevelPassedDaily", 1);
  updateClass("Task3StarsLevel");
}

void TaskAssist::notifyShared() const {
  add(Singleton<Player>::getInstance(), "shareCount", 1);
  updateClass("TaskShare");
}

// A stored 0 only records the day, the same day does nothing, and any other value starts a new
// day. The test is for a difference, not for a later date. Eight digits fit in an int, so the
// dates compare as plain numbers.
void TaskAssist::notifyLogin() const {
  Player* player = Singleton<Player>::getInstance();
  const int today = std::atoi(this->today().c_str());
  const int stored = player->getGrossValue("dailyTaskRefreshDate");
  if (stored == 0) {
    player->setGrossValue("dailyTaskRefreshDate", today, true);
    return;
  }
  if (stored == today) return;
  // The new date, the cleared daily counters and the tasks go in together.
  Player::Transaction together;
  player->setGrossValue("dailyTaskRefreshDate", today, true);
  // Must come before refreshDailyTasks, which reads the counters again: with yesterday's values
  // still there, a restarted task could finish at once.
  _resetDailyGross();
  TaskManager* tasks = Singleton<TaskManager>::getInstance();
  tasks->refreshDailyTasks();
  player->uploadTasks(tasks->getDailyTasks());
  player->uploadGross("");
}

// Running totals are not in the list and keep their values, so main tasks lose no progress.
void TaskAssist::_resetDailyGross() const {
  Player* player = Singleton<Player>::getInstance();
  for (const auto& key : dailyResetKeys()) player->setGrossValue(key, 0, false);
}

std::string TaskAssist::today() const { return _dateSource ? _dateSource() : Util::getFormattedDate(); }
