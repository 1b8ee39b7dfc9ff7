// A guest's record across restarts of the process: each stage runs in a fresh
// process (this binary again), on one settings store in one directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "items/Task.h"
#include "items/TaskAssist.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

constexpr int kFirstStart = 1000000;
constexpr int kSecondStart = kFirstStart + 1250;  // two points and 50 s of the third

const char* const kCars[] = {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                             "car_maserati_gts"};

// Runs one stage in a new process; returns its wait status.
int runStage(const std::string& stage, const std::string& dir) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("GR_GUEST_STAGE", stage.c_str(), 1);
    setenv("GR_GUEST_DIR", dir.c_str(), 1);
    execl("/proc/self/exe", "player_stage", "--gtest_filter=GuestRestartStage.Run", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(GuestRestart, RecordSurvivesRestartsAndKills) {
  char tmpl[] = "/tmp/gr_guest_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = std::string(tmpl) + "/";

  // The first start changes the record and is killed right after.
  int status = runStage("first", dir);
  ASSERT_TRUE(WIFSIGNALED(status)) << "first stage failed with exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  status = runStage("second", dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(GuestRestart, FirstStartCutOffHalfWayIsMadeAgainWhole) {
  char tmpl[] = "/tmp/gr_guest_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = std::string(tmpl) + "/";
  int status = runStage("cut", dir);
  ASSERT_TRUE(WIFSIGNALED(status)) << "cut stage failed with exit " << WEXITSTATUS(status);
  status = runStage("after_cut", dir);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Kills the process from inside the first start, as its gas is granted.
class KillOnGas : public Player::PropertyListener {
 public:
  void onPropertyChanged(const std::string& property, int) override {
    if (property == "energy") raise(SIGKILL);
  }
};

// One stage; skipped unless started by the tests above.
TEST(GuestRestartStage, Run) {
  const char* stage = std::getenv("GR_GUEST_STAGE");
  const char* dir = std::getenv("GR_GUEST_DIR");
  if (!stage || !dir) GTEST_SKIP() << "runs only as a stage of GuestRestart";
  Env env(true, dir);
  Player* player = Env::player();
  Singleton<TaskAssist>::getInstance()->setDateSource([] { return std::string("20240305"); });

  if (std::string(stage) == "cut") {
    static KillOnGas killer;
    player->addPropertyListener(&killer);
    env.loginGuest();
    std::_Exit(1);  // not reached
  }
  if (std::string(stage) == "after_cut") {
    env.loginGuest();
    EXPECT_TRUE(Env::store()->getBoolForKey("guest_init", false));
    EXPECT_EQ(player->getGold(), 60);
    EXPECT_EQ(player->getEnergy(), 5);
    EXPECT_EQ(Env::store()->getIntegerForKey("energy"), 5);
    for (int colour = 1; colour <= 5; ++colour) {
      EXPECT_EQ(player->getPropNum(kCars[colour - 1]), 1);
      EXPECT_EQ(player->getActiveCar(JellyType(colour)), kCars[colour - 1]);
    }
    return;
  }

  if (std::string(stage) == "first") {
    env.now = kFirstStart;
    ASSERT_FALSE(Env::store()->getBoolForKey("guest_init", false));
    env.loginGuest();
    EXPECT_TRUE(Env::store()->getBoolForKey("guest_init", false));
    EXPECT_EQ(player->getGold(), 60);
    EXPECT_EQ(player->getEnergy(), 5);
    EXPECT_EQ(player->getRecoverTime(), 0);
    EXPECT_EQ(player->getNick(), "Guest");
    for (int colour = 1; colour <= 5; ++colour) {
      EXPECT_EQ(player->getPropNum(kCars[colour - 1]), 1);
      EXPECT_EQ(player->getActiveCar(JellyType(colour)), kCars[colour - 1]);
    }

    player->decreaseEnergy(3, true);  // 2 left; recovery starts now
    player->setGold(45, true);
    player->increasePropNum("hammer", 2, true);
    player->updateLevelStars(0, 3);
    player->setActiveCar(JELLY_RED, "car_red_racer", true);
    // A share on the map and the claim of the task it finishes: no match
    // ends afterwards to sync anything.
    Singleton<TaskAssist>::getInstance()->notifyShared();
    Singleton<TaskManager>::getInstance()->getTask("m_share")->claim();
    if (::testing::Test::HasFailure()) std::_Exit(1);
    raise(SIGKILL);  // no orderly shutdown
  }

  env.now = kSecondStart;
  env.loginGuest();
  EXPECT_EQ(player->getGold(), 50);  // 45 and the share task's 5
  EXPECT_EQ(player->getEnergy(), 4);
  EXPECT_EQ(player->getRecoverTime(), kFirstStart + 1200);
  EXPECT_EQ(player->getRecoverTimeLeft(), 550);
  EXPECT_EQ(Env::store()->getIntegerForKey("energy"), 4);
  EXPECT_EQ(player->getLevelStars(), std::vector<int>{3});
  EXPECT_EQ(player->getPropNum("hammer"), 2);
  EXPECT_EQ(player->getPropNum("car_maserati_gts"), 1);
  EXPECT_EQ(player->getActiveCar(JELLY_RED), "car_red_racer");
  EXPECT_EQ(player->getActiveCar(JELLY_ORANGE), "car_maserati_gts");
  EXPECT_EQ(player->getGrossValue("shareCount"), 1);
  EXPECT_EQ(player->getGrossValue("levelPassedDaily"), 1);
  EXPECT_EQ(player->getGrossValue("dailyTaskRefreshDate"), 20240305);
  EXPECT_EQ(Singleton<TaskManager>::getInstance()->getTask("m_share")->getState(), Task::STATE_CLAIMED);
  EXPECT_TRUE(player->isAdAllowed());
  EXPECT_FALSE(player->isAdPaid());
  EXPECT_EQ(player->getLastLoginUser(), "guest");
}
}  // namespace
