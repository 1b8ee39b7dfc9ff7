/*
 * Checks the player's energy and the clock that refills it: below 5, one point returns every 600
 * seconds, counted from a stored start time, and that time is 0 when no recovery runs. Two paths
 * add points, increaseEnergyFromRecoverTime for the time spent away and _update for the running
 * game. Tests set the current time by hand through env.now, then compare energy, start time and
 * seconds left with the expected values, both in the player and in the store. The last ones run
 * the real scheduler and count the store's commits.
 */
#include <gtest/gtest.h>

#include "engine/app/Director.h"
#include "engine/scene/Scheduler.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

// Records every property change the player reports.
struct Recorder : Player::PropertyListener {
  // Kept in order of arrival, so a test can compare the whole sequence, including events that must
  // not occur.
  std::vector<std::pair<std::string, int>> events;
  void onPropertyChanged(const std::string& property, int value) override { events.emplace_back(property, value); }
};

class Energy : public ::testing::Test {
 protected:
  void SetUp() override {
    env.loginGuest();  // energy 5, no recovery
  }
  // Puts the player in a state without going through the setters.
  void startFrom(int energy, int recoverTime) {
    player->setEnergy(energy, true);
    // A recoverTime of 0 means no clock is to be placed, and the energy set above is all the setup
    // there is.
    if (recoverTime) {
      // Any drop below 5 starts a recovery "now"; move its start back.
      env.now = recoverTime;
      // Passing through 5 stops a recovery that may be running; only then does the drop on the
      // next line start a new one at recoverTime.
      player->setEnergy(5, true);
      player->setEnergy(energy, true);
    }
  }
  Env env;
  Player* player = Env::player();
};

TEST_F(Energy, CatchUpAfterLoading) {
  // From 1000000 to 1001250 are two full periods and 50 seconds. Energy 1 becomes 3, the start
  // moves to 1001200 and 550 seconds remain; energy 3 reaches 5, so the clock stops. Fifty periods
  // still end at 5. With the time set back to 999000 the start becomes 999400, and 999400 + 600 -
  // 999000 leaves 1000.
  struct Case {
    int energy, recoverTime, now;
    int wantEnergy, wantRecoverTime, wantLeft;
  } cases[] = {
      {3, 1000000, 1001250, 5, 0, 0},
      {1, 1000000, 1001250, 3, 1001200, 550},
      {4, 1000000, 1000599, 4, 1000000, 1},
      {4, 1000000, 1000600, 5, 0, 0},
      {0, 1000000, 1000000 + 600 * 50, 5, 0, 0},
      {2, 1000000, 1000000, 2, 1000000, 600},
      // A clock set back earns nothing and never fills the tank.
      {2, 1000000, 999000, 2, 999400, 1000},
  };
  for (const auto& c : cases) {
    startFrom(c.energy, c.recoverTime);
    env.now = c.now;
    player->increaseEnergyFromRecoverTime();
    EXPECT_EQ(player->getEnergy(), c.wantEnergy) << c.energy << " " << c.now;
    EXPECT_EQ(player->getRecoverTime(), c.wantRecoverTime) << c.energy << " " << c.now;
    EXPECT_EQ(player->getRecoverTimeLeft(), c.wantLeft) << c.energy << " " << c.now;
    EXPECT_EQ(Env::store()->getIntegerForKey("energy"), c.wantEnergy);
    EXPECT_EQ(Env::store()->getIntegerForKey("recover_time"), c.wantRecoverTime);
  }
}

TEST_F(Energy, CatchUpDoesNothingWithoutARecovery) {
  player->setEnergy(7, true);
  // Ten full periods pass, but above the limit no clock runs, so there is nothing to credit.
  env.now += 6000;
  player->increaseEnergyFromRecoverTime();
  EXPECT_EQ(player->getEnergy(), 7);
  EXPECT_EQ(player->getRecoverTime(), 0);
}

TEST_F(Energy, PerFrameTick) {
  // At 600 seconds the point is added and the start moves on by exactly 600, so a new full period
  // begins; at 599 nothing is added and one second is left.
  struct Case {
    int energy;
    int secondsLater;
    int wantEnergy, wantRecoverTime, wantLeft;
  } cases[] = {
      {4, 600, 5, 0, 0},
      {2, 600, 3, 1000600, 600},
      {2, 599, 2, 1000000, 1},
      {2, 0, 2, 1000000, 600},
  };
  for (const auto& c : cases) {
    startFrom(c.energy, 1000000);
    env.now = 1000000 + c.secondsLater;
    player->_update(1.0f / 60);
    EXPECT_EQ(player->getEnergy(), c.wantEnergy) << c.energy << "+" << c.secondsLater;
    EXPECT_EQ(player->getRecoverTime(), c.wantRecoverTime) << c.energy << "+" << c.secondsLater;
    EXPECT_EQ(player->getRecoverTimeLeft(), c.wantLeft) << c.energy << "+" << c.secondsLater;
    EXPECT_EQ(Env::store()->getIntegerForKey("recover_time"), c.wantRecoverTime);
  }
}

TEST_F(Energy, TickChangesAtMostOncePerSecond) {
  startFrom(2, 1000000);
  Recorder rec;
  player->addPropertyListener(&rec);
  env.now = 1000010;
  // Thirty frames within the same second: the time left follows env.now and not the number of
  // frames, and no property change is reported.
  for (int frame = 0; frame < 30; ++frame) player->_update(1.0f / 60);
  EXPECT_EQ(player->getRecoverTimeLeft(), 590);
  EXPECT_TRUE(rec.events.empty());
  // The recorder is a local object that the player holds by pointer, so it must be taken out
  // before the test ends.
  player->removePropertyListener(&rec);
}

TEST_F(Energy, SettersStartAndStopTheRecovery) {
  Recorder rec;
  player->addPropertyListener(&rec);
  // Setting -1 fills up to 5, and taking 9 from 4 stops at 0. Going from 7 to 6 and 5 starts no
  // clock; only the step to 4 does.
  struct Step {
    const char* op;
    int n;
    int wantEnergy;
    bool wantRunning;
    int wantLeft;
  } steps[] = {
      {"set", 2, 2, true, 600}, {"set", -1, 5, false, 0}, {"dec", 1, 4, true, 600},
      {"inc", 3, 7, false, 0},  {"dec", 1, 6, false, 0},  {"dec", 1, 5, false, 0},
      {"dec", 1, 4, true, 600}, {"dec", 9, 0, true, 600}, {"inc", 0, 0, true, 600},
  };
  for (const auto& s : steps) {
    // Time moves on between steps, but neither a tick nor a catch-up runs, and the seconds left
    // are expected to read 600 whenever the clock is on.
    env.now += 7;
    if (std::string(s.op) == "set") player->setEnergy(s.n, true);
    if (std::string(s.op) == "inc") player->increaseEnergy(s.n, true);
    if (std::string(s.op) == "dec") player->decreaseEnergy(s.n, true);
    EXPECT_EQ(player->getEnergy(), s.wantEnergy) << s.op << s.n;
    EXPECT_EQ(player->getRecoverTime() != 0, s.wantRunning) << s.op << s.n;
    EXPECT_EQ(player->getRecoverTimeLeft(), s.wantLeft) << s.op << s.n;
    EXPECT_EQ(Env::store()->getIntegerForKey("energy"), s.wantEnergy);
  }
  // One "energy" event per actual change, carrying the new value.
  std::vector<std::pair<std::string, int>> want = {{"energy", 2}, {"energy", 5}, {"energy", 4}, {"energy", 7},
                                                   {"energy", 6}, {"energy", 5}, {"energy", 4}, {"energy", 0}};
  EXPECT_EQ(rec.events, want);
  player->removePropertyListener(&rec);
}

TEST_F(Energy, SetWithoutSyncKeepsTheStoredValue) {
  player->setEnergy(3, false);
  EXPECT_EQ(player->getEnergy(), 3);
  // Memory says 3 while the store keeps the 5 written at login.
  EXPECT_EQ(Env::store()->getIntegerForKey("energy"), 5);
  // The recovery clock is persisted whatever the flag.
  EXPECT_EQ(Env::store()->getIntegerForKey("recover_time"), env.now);
}
}  // namespace

namespace {
TEST(EnergyClock, TheFrameLoopDrivesTheRecovery) {
  // Its own environment instead of the fixture: here the point has to arrive through the
  // scheduler, with no direct call to _update.
  playertest::Env env;
  env.loginGuest();
  Player* player = playertest::Env::player();
  player->setEnergy(3, true);
  engine::Director* director = engine::Director::getInstance();
  // A frame without any time passing adds nothing, which shows that the point below comes from the
  // 600 seconds.
  director->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(player->getEnergy(), 3);
  env.now += 600;
  director->getScheduler()->update(1.0f / 60);
  EXPECT_EQ(player->getEnergy(), 4);
  EXPECT_EQ(player->getRecoverTimeLeft(), 600);
  EXPECT_TRUE(director->getScheduler()->isScheduled(Player::SCHEDULE_KEY, player));
}
}  // namespace

// The gas and its recovery clock are one value for the store: each change of
// the one that moves the other is a single commit holding both, so no stop of
// the game can leave gas 4 without a clock (never refilled) or a point credited
// without its clock moving on (credited again at the next start).
TEST_F(Energy, GasAndItsClockAreStoredInOneCommit) {
  engine::UserDefault* store = Env::store();
  // The cases build on one another and must keep their order. Spending at 1000000 starts the
  // clock; the tick at 1000600 refills to 5 and stops it; the drop to 3 starts it again at
  // 1000600. After 650 more seconds one point is due, giving 4 and a start of 1001200, and buying
  // 3 gives 7 with no clock.
  struct Case {
    const char* what;
    std::function<void()> change;
    int energy, recoverTime;
  };
  const Case cases[] = {
      {"spent: 5 to 4 starts the clock", [&] { player->decreaseEnergy(1, true); }, 4, 1000000},
      {"refilled by the tick",
       [&] {
         env.now = 1000600;
         // A frame length of 0 still refills, because the recovery goes by the current time and
         // not by the frames' length.
         player->_update(0);
       },
       5, 0},
      {"spent again", [&] { player->setEnergy(3, true); }, 3, 1000600},
      {"caught up at a later start",
       [&] {
         env.now = 1000600 + 650;
         player->increaseEnergyFromRecoverTime();
       },
       4, 1001200},
      {"bought above the limit", [&] { player->increaseEnergy(3, true); }, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken just before each change, so commits of earlier cases do not count.
    const int before = store->getCommitCount();
    c.change();
    EXPECT_EQ(store->getCommitCount(), before + 1);
    EXPECT_EQ(store->getIntegerForKey("energy"), c.energy);
    EXPECT_EQ(store->getIntegerForKey("recover_time"), c.recoverTime);
  }
}
