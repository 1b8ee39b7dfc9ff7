/*
 * Drives the task system end to end: player actions and TaskAssist notifications raise named
 * counters on the player, tasks turn those counters into progress, and a finished task can be
 * claimed for gold and props. The fixture logs a guest in before a test and listens to sound
 * effects and analytics events, so a test can count how often something was announced. Results are
 * read from the live objects and again from the device store, which shows what would survive a
 * restart. A derived fixture adds a date chosen by the test for the daily reset.
 */
#include <gtest/gtest.h>

#include "GameObservers.h"
#include "items/Task.h"
#include "items/TaskAssist.h"
#include "items/TaskCollectColor.h"
#include "items/TaskManager.h"
#include "services/Audio.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

class Tasks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer captures this fixture and counts only the claim sound, so other effects played
    // during a test do not disturb the count.
    Audio::setEffectObserver([this](const std::string& file) {
      if (file == "audio/claim.wav") ++claimSounds;
    });
    env.loginGuest();
    // Drops whatever the login reported, so that event counts in a test start from an empty list.
    analytics.events.clear();
  }
  // The observer holds a pointer to this fixture, so it has to go before the fixture is destroyed;
  // a later sound would otherwise write into a dead object.
  void TearDown() override { Audio::setEffectObserver(nullptr); }
  Task* task(const char* id) { return manager->getTask(id); }

  // Declared first so that the environment exists before the lines below fetch the player and the
  // singletons, and is destroyed after the other members.
  Env env;
  Player* player = Env::player();
  TaskManager* manager = Singleton<TaskManager>::getInstance();
  TaskAssist* assist = Singleton<TaskAssist>::getInstance();
  AnalyticsReports analytics;
  // Refers to the list inside analytics, so clearing one clears the other. It must stay declared
  // after analytics, because members are initialised in declaration order.
  std::vector<std::string>& events = analytics.events;
  int claimSounds = 0;
};

TEST_F(Tasks, CatalogueReadsEntries) {
  EXPECT_FALSE(manager->hasTask("bad"));  // unregistered class left out
  EXPECT_EQ(manager->getTask("bad"), nullptr);
  EXPECT_EQ(manager->getTasks().size(), 12u);
  EXPECT_FALSE(task("d_pass3")->isMain());
  EXPECT_TRUE(task("m_pass10")->isMain());
  EXPECT_TRUE(task("x_props")->isMain());  // neither "daily" nor "main"
  EXPECT_EQ(task("m_pass10")->getRewardProps(), (std::map<std::string, int>{{"gas_primary", 2}, {"hammer", 1}}));
  EXPECT_EQ(task("m_pass10")->getDesc(), "Pass 10 levels");
  EXPECT_EQ(task("m_pass10")->getIcon(), "task_pass_level.png");
  // The cast is unchecked: it relies on the catalogue building this id as a colour-collecting
  // task.
  EXPECT_EQ(static_cast<TaskCollectColor*>(task("m_red"))->getColor(), JELLY_RED);
  EXPECT_EQ(static_cast<TaskCollectColor*>(task("m_redmixed"))->getColor(), JELLY_NONE);
  EXPECT_EQ(manager->getVersion(), 2);
}

TEST_F(Tasks, CountersDriveProgressAndFinishOnce) {
  // Main "pass levels" reads the number of levels passed; daily reads its counter.
  for (int i = 0; i < 10; ++i) player->updateLevelStars(i, 1);
  EXPECT_EQ(task("m_pass10")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(task("d_pass3")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(task("d_pass3")->getProgress(), 3);  // capped at the target
  EXPECT_EQ(std::count(events.begin(), events.end(), "task_finsih_m_pass10"), 1);

  // Five more than the target of 20, to show that progress stops at the target while the counter
  // runs on.
  for (int i = 0; i < 25; ++i) assist->notifyJellyCleared(JELLY_RED, 1, -1);
  EXPECT_EQ(task("m_red")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(task("m_red")->getProgress(), 20);
  EXPECT_EQ(task("m_redmixed")->getState(), Task::STATE_IN_PROGRESS);  // reads "Cleared"
  EXPECT_EQ(task("m_redmixed")->getProgress(), 0);

  // The device keeps the finished states.
  const std::string stored = Env::store()->getStringForKey("tasks");
  // A state is stored as a number under the task's id: 1 is finished here, and other tests look
  // for 0 (in progress) and 2 (claimed). Searching for the fragment leaves the order and the rest
  // of the list open.
  EXPECT_NE(stored.find("{\"m_red\":1}"), std::string::npos) << stored;
}

TEST_F(Tasks, ClaimPaysOnce) {
  for (int i = 0; i < 10; ++i) player->updateLevelStars(i, 1);
  // Read after the levels are passed, so the difference below comes from the claims alone.
  const int gold = player->getGold();
  task("m_pass10")->claim();
  // The second call must change nothing: gold rises by 50 and not 100, and the sound and the event
  // occur once.
  task("m_pass10")->claim();
  EXPECT_EQ(player->getGold(), gold + 50);
  EXPECT_EQ(player->getPropNum("gas_primary"), 2);
  EXPECT_EQ(player->getPropNum("hammer"), 1);
  EXPECT_EQ(task("m_pass10")->getState(), Task::STATE_CLAIMED);
  EXPECT_EQ(claimSounds, 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "task_claim_m_pass10"), 1);
  EXPECT_EQ(Env::store()->getIntegerForKey("gold"), gold + 50);
  EXPECT_NE(Env::store()->getStringForKey("props").find("{\"gas_primary\":2}"), std::string::npos);
  // A task in progress cannot be claimed, and a claimed one never finishes again.
  task("m_share")->claim();
  EXPECT_EQ(task("m_share")->getState(), Task::STATE_IN_PROGRESS);
  // The counter still stands at ten passed levels, so the target is met; the claimed state must
  // win over that.
  task("m_pass10")->update();
  EXPECT_EQ(task("m_pass10")->getState(), Task::STATE_CLAIMED);
}

TEST_F(Tasks, DailyRefreshLeavesMainTasksAlone) {
  for (int i = 0; i < 10; ++i) player->updateLevelStars(i, 1);
  task("m_pass10")->claim();
  task("d_pass3")->claim();
  // Counters are zeroed before the tasks refresh. With ten passed levels still counted, d_pass3
  // would already meet its target of 3 again.
  assist->_resetDailyGross();
  manager->refreshDailyTasks();
  EXPECT_EQ(task("d_pass3")->getState(), Task::STATE_IN_PROGRESS);
  EXPECT_EQ(task("d_pass3")->getProgress(), 0);
  EXPECT_EQ(task("m_pass10")->getState(), Task::STATE_CLAIMED);
}

TEST_F(Tasks, BatchTrackingRaisesTheMaximaOnly) {
  for (int i = 0; i < 5; ++i) assist->notifyJellyCleared(JELLY_RED, 1, 7);
  for (int i = 0; i < 2; ++i) assist->notifyJellyCleared(JELLY_RED, 1, 8);
  assist->notifyJellyCleared(JELLY_BLUE, 1, -1);
  assist->notifyJellyCleared(JELLY_AVATAR, 1, -1);
  // Five red in batch 7 and two in batch 8 make 7 red; one blue and one avatar bring the total to
  // 9. The largest batch is 5, and the two calls with -1 leave that maximum alone.
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"redCleared", 7},
               {"redClearedDaily", 7},
               {"blueCleared", 1},
               {"jellyCleared", 9},
               {"jellyClearedDaily", 9},
               {"maxJellyClearedOnce", 5},
               {"maxJellyClearedOnceDaily", 5}};
  for (const auto& c : cases) EXPECT_EQ(player->getGrossValue(c.key), c.value) << c.key;

  // Twelve in one batch raise both maxima as the twelfth arrives.
  for (int i = 0; i < 12; ++i) assist->notifyJellyCleared(JELLY_YELLOW, 1, 9);
  // The maximum is replaced and not added to: it goes from 5 to 12, not to 17.
  EXPECT_EQ(player->getGrossValue("maxJellyClearedOnce"), 12);
  EXPECT_EQ(task("m_once")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(task("d_once")->getState(), Task::STATE_FINISHED);
}

TEST_F(Tasks, OtherEventsAndTheirCounters) {
  assist->notifyCrystalCleared();
  assist->notifyDirtCleared();
  assist->notifyShared();
  assist->notify3StarsLevelPassed();
  // The two goldUsed rows are the counter-check: none of the four notifications may touch a
  // counter that belongs to something else.
  struct Case {
    const char* key;
    int value;
  } cases[] = {{"crystalCleared", 1},
               {"dirtCleared", 1},
               {"shareCount", 1},
               {"num3StarsLevelPassed", 1},
               {"num3StarsLevelPassedDaily", 1},
               {"goldUsed", 0},
               {"goldUsedDaily", 0}};
  for (const auto& c : cases) EXPECT_EQ(player->getGrossValue(c.key), c.value) << c.key;
  EXPECT_EQ(task("m_share")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(task("d_3stars")->getState(), Task::STATE_FINISHED);
}

TEST_F(Tasks, PropUseSyncsOutsideAMatchOnly) {
  player->setInMatch(true);
  assist->notifyPropUsed("hammer");
  EXPECT_EQ(player->getGrossValue("propsUsed"), 1);
  EXPECT_EQ(Env::store()->getIntegerForKey("propsUsed"), 0);  // waits for the match's end
  player->setInMatch(false);
  assist->notifyPropUsed("hammer");
  // The stored value is 2, not 1: the use held back during the match is written together with this
  // one.
  EXPECT_EQ(Env::store()->getIntegerForKey("propsUsed"), 2);
  EXPECT_EQ(Env::store()->getIntegerForKey("propsUsedDaily"), 2);
  EXPECT_EQ(task("x_props")->getState(), Task::STATE_FINISHED);
}

TEST_F(Tasks, InitialCountersAreTheTwentyFiveKeysAtZero) {
  EXPECT_EQ(TaskAssist::grossKeys().size(), 25u);
  std::map<std::string, int> want;
  for (const auto& k : TaskAssist::grossKeys()) want[k] = 0;
  // An entry outside the key list. The comparison of the whole map below fails if the
  // initialisation merges into the old counters instead of replacing them.
  player->_setGrossEntry("stray", 3);
  assist->initPlayerGrossData();
  EXPECT_EQ(player->getGross(), want);
}

class NewDay : public Tasks {
 protected:
  void loginOn(const std::string& date) {
    // The date is captured by value, because the assist keeps calling the source after loginOn has
    // returned.
    assist->setDateSource([date] { return date; });
    assist->notifyLogin();
  }
  void TearDown() override {
    // The assist is a singleton and would carry the source into the next test. The base TearDown
    // must be called by hand, since this override replaces it.
    assist->setDateSource(nullptr);
    Tasks::TearDown();
  }
};

TEST_F(NewDay, FirstLoginStoresTheDateOnly) {
  // A stored date of 0 stands for a player who has no refresh date yet.
  player->setGrossValue("dailyTaskRefreshDate", 0, true);
  assist->notifyJellyCleared(JELLY_BLUE, 1, -1);
  loginOn("20240305");
  EXPECT_EQ(player->getGrossValue("dailyTaskRefreshDate"), 20240305);
  EXPECT_EQ(Env::store()->getIntegerForKey("dailyTaskRefreshDate"), 20240305);
  // The blue jelly cleared before this login still counts: without an earlier date there is no new
  // day, so nothing is reset.
  EXPECT_EQ(player->getGrossValue("blueClearedDaily"), 1);
}

TEST_F(NewDay, NextDayResetsDailyCountersAndTasks) {
  loginOn("20240305");
  // Ten in one batch serve two checks: they finish d_blue and set the overall maximum to 10, which
  // has to survive the reset below.
  for (int i = 0; i < 10; ++i) assist->notifyJellyCleared(JELLY_BLUE, 1, 4);
  for (int i = 0; i < 3; ++i) player->updateLevelStars(i, 3);
  task("d_blue")->claim();
  ASSERT_EQ(task("d_blue")->getState(), Task::STATE_CLAIMED);
  ASSERT_EQ(task("m_red")->getState(), Task::STATE_IN_PROGRESS);

  loginOn("20240305");  // same day: nothing changes
  EXPECT_EQ(player->getGrossValue("blueClearedDaily"), 10);
  EXPECT_EQ(task("d_blue")->getState(), Task::STATE_CLAIMED);

  loginOn("20240306");
  for (const auto& key : TaskAssist::dailyResetKeys()) {
    EXPECT_EQ(player->getGrossValue(key), 0) << key;
    // The default of -1 tells a zero that was really written from a key that is absent.
    EXPECT_EQ(Env::store()->getIntegerForKey(key, -1), 0) << key;
  }
  EXPECT_EQ(player->getGrossValue("blueCleared"), 10);  // totals stay
  EXPECT_EQ(player->getGrossValue("maxJellyClearedOnce"), 10);
  EXPECT_EQ(player->getGrossValue("dailyTaskRefreshDate"), 20240306);
  EXPECT_EQ(task("d_blue")->getState(), Task::STATE_IN_PROGRESS);
  EXPECT_EQ(task("d_3stars")->getState(), Task::STATE_IN_PROGRESS);
  EXPECT_NE(Env::store()->getStringForKey("tasks").find("{\"d_blue\":0}"), std::string::npos);

  // A clock set back is a new day as well.
  assist->notifyJellyCleared(JELLY_BLUE, 1, -1);
  // 20240301 is smaller than the stored 20240306 and still resets, so the dates are compared for
  // being different, not for being later.
  loginOn("20240301");
  EXPECT_EQ(player->getGrossValue("blueClearedDaily"), 0);
}
}  // namespace

// A claim pays the reward and marks the task claimed in one commit of the
// store: a stop between the two can neither lose the reward nor pay it twice.
TEST_F(Tasks, AClaimIsStoredInOneCommit) {
  for (int i = 0; i < 10; ++i) player->updateLevelStars(i, 1);
  const int gold = player->getGold();
  engine::UserDefault* store = Env::store();
  // Taken after the levels are passed, so that only commits made by the claim are counted.
  const int before = store->getCommitCount();
  task("m_pass10")->claim();
  EXPECT_EQ(store->getCommitCount(), before + 1);
  EXPECT_EQ(store->getIntegerForKey("gold"), gold + 50);
  EXPECT_NE(store->getStringForKey("props").find("{\"hammer\":1}"), std::string::npos);
  EXPECT_NE(store->getStringForKey("tasks").find("{\"m_pass10\":2}"), std::string::npos);
}
