// Account play against the real development server (gummyrace-server, started
// by each test on 127.0.0.1 with its own database): social logins through the
// desktop stand-in, the download that replaces the device's record, an upload
// for every change, the automatic login of the next launch, and the outbox
// that brings back a change whose upload failed. A "launch" of the client is
// a fresh process (this binary again) on one data folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GameObservers.h"
#include "ServerProcess.h"
#include "app/StartupWiring.h"
#include "bridge/BuildSettings.h"
#include "bridge/SocialSdk.h"
#include "bridge/SocialSdkDesktop.h"
#include "engine/net/HttpClient.h"
#include "integration/player/PlayerTestServer.h"
#include "items/Task.h"
#include "items/TaskManager.h"
#include "net/HttpHelper.h"
#include "player/PlayerEvents.h"
#include "player/PlayerLogin.h"
#include "player/UploadOutbox.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;
using playertest::pumpUntil;

const char* const kNetworkNotice = "Please check network connection@3";
const char* const kCars[] = {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                             "car_maserati_gts"};

Player* player() { return Env::player(); }

// The game's wiring on one data folder, talking to `serverUrl`.
class Client {
 public:
  Client(const std::string& serverUrl, const std::string& dir = std::string()) : env(true, dir) {
    useServer(serverUrl);
    StartupWiring::install();
    PlayerEvents::install(&events);
  }
  ~Client() {
    engine::HttpClient::destroyInstance();
    StartupWiring::uninstall();
    unsetenv(SocialSdkDesktop::SANDBOX_ENV);
  }
  void useServer(const std::string& url) {
    BuildSettings::setServerUrl(url);
    Singleton<HttpHelper>::getInstance()->setBaseUrl(url);
  }

  // Presses a social button: the stand-in signs in as `name` on `platform`,
  // and the answer goes the game's way. True once the login has settled.
  bool socialLogin(int platform, const std::string& name) {
    setenv(SocialSdkDesktop::SANDBOX_ENV, name.c_str(), 1);
    const size_t before = menu.entered.size();
    SocialSdk::create()->getPlatformInfo(platform, PlayerLogin::getAuthCallback);
    return pumpUntil([&] { return menu.entered.size() > before && idle(); });
  }
  // Every request answered.
  bool idle() { return engine::HttpClient::getInstance()->pendingCount() == 0; }
  bool settle() {
    return pumpUntil([&] { return idle(); });
  }
  std::string lastState() const { return menu.entered.empty() ? "" : menu.entered.back(); }

  Env env;
  Toasts toasts;
  MenuStates menu;
  struct Events : PlayerEvents {
  } events;
};

// A change of every kind the record has, each uploaded on its own.
void changeEverything() {
  Player* p = player();
  p->setGold(123, true);
  p->decreaseEnergy(3, true);  // 2 left: the recovery starts and its clock is uploaded
  p->updateLevelStars(0, 3);
  p->updateLevelStars(1, 2);
  p->setPropNum("hammer", 4, true);
  p->setActiveCar(JELLY_RED, "car_jeep_wrangler", true);
  p->setAdPaid(true, true);
  p->setGrossValue("shareCount", 3, true);
  p->increaseGrossValue("jellyCleared", 40, false);  // waits for the sync below
  p->syncGross();
  Task* task = Singleton<TaskManager>::getInstance()->getTask("m_red");
  ASSERT_NE(task, nullptr);
  task->setState(Task::STATE_FINISHED);
  p->uploadTasks("m_red");
}

void expectEverything() {
  Player* p = player();
  EXPECT_EQ(p->getGold(), 123);
  EXPECT_EQ(p->getEnergy(), 2);
  EXPECT_EQ(p->getRecoverTime(), 1000000);
  EXPECT_EQ(p->getLevelStars(), (std::vector<int>{3, 2}));
  EXPECT_EQ(p->getPropNum("hammer"), 4);
  EXPECT_EQ(p->getPropNum("car_mustang"), 1);
  EXPECT_EQ(p->getActiveCar(JELLY_RED), "car_jeep_wrangler");
  EXPECT_EQ(p->getActiveCar(JELLY_YELLOW), kCars[1]);
  EXPECT_TRUE(p->isAdPaid());
  EXPECT_EQ(p->getGrossValue("shareCount"), 3);
  EXPECT_EQ(p->getGrossValue("jellyCleared"), 40);
  EXPECT_EQ(Singleton<TaskManager>::getInstance()->getTask("m_red")->getState(), Task::STATE_FINISHED);
}

// Runs one launch of the client in a new process; true when it passed.
bool runLaunch(const std::string& stage, const std::string& dir, const std::string& url) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("GR_ACCOUNT_STAGE", stage.c_str(), 1);
    setenv("GR_ACCOUNT_DIR", dir.c_str(), 1);
    setenv("GR_ACCOUNT_SERVER", url.c_str(), 1);
    execl("/proc/self/exe", "account_stage", "--gtest_filter=AccountLaunch.Run", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class AccountPlay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
  grtest::ServerProcess server;
};

TEST_F(AccountPlay, FirstSocialLoginsCreateAccountsThatReplaceTheDevicesRecord) {
  Client client(server.url());
  // The device held a guest who had played: none of it is the account's.
  client.env.loginGuest();
  player()->setGold(999, true);
  player()->setPropNum("hammer", 7, true);
  player()->setGrossValue("shareCount", 5, false);
  player()->logout();

  struct Case {
    int platform;
    int type;
  } cases[] = {{SocialSdk::FACEBOOK, 1}, {SocialSdk::WECHAT, 2}};
  std::vector<std::string> accounts;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.platform);
    ASSERT_TRUE(client.socialLogin(c.platform, "Ann,female")) << server.log();
    EXPECT_EQ(client.lastState(), "menu:map");
    Player* p = player();
    EXPECT_TRUE(p->isLoggedIn());
    EXPECT_EQ(p->getLoginType(), c.type);
    EXPECT_EQ(p->getUsername().rfind("gr", 0), 0u) << p->getUsername();
    EXPECT_EQ(p->getNick(), "Ann");
    EXPECT_EQ(p->getGender(), 0);
    // A new account's record, as the server made it.
    EXPECT_EQ(p->getGold(), 60);
    EXPECT_EQ(p->getEnergy(), 5);
    EXPECT_EQ(p->getRecoverTime(), 0);
    EXPECT_TRUE(p->getLevelStars().empty());
    EXPECT_EQ(p->getPropNum("hammer"), 0);
    EXPECT_EQ(p->getGrossValue("shareCount"), 0);
    for (int colour = 1; colour <= 5; ++colour) {
      EXPECT_EQ(p->getPropNum(kCars[colour - 1]), 1);
      EXPECT_EQ(p->getActiveCar(JellyType(colour)), kCars[colour - 1]);
    }
    // The picture the stand-in named is the server's.
    ASSERT_TRUE(pumpUntil([&] { return p->getAvatar() != nullptr; }));
    accounts.push_back(p->getUsername());
    p->logout();
  }
  EXPECT_NE(accounts[0], accounts[1]);  // (type, uid) names the account
  EXPECT_TRUE(std::find(client.toasts.all.begin(), client.toasts.all.end(), kNetworkNotice) == client.toasts.all.end());

  // The same name again finds the same account; another name makes another.
  ASSERT_TRUE(client.socialLogin(SocialSdk::FACEBOOK, "Ann,female"));
  EXPECT_EQ(player()->getUsername(), accounts[0]);
  player()->logout();
  ASSERT_TRUE(client.socialLogin(SocialSdk::FACEBOOK, "Bo"));
  EXPECT_NE(player()->getUsername(), accounts[0]);
  EXPECT_EQ(player()->getGender(), 1);
}

TEST_F(AccountPlay, EveryChangeSurvivesARestartOfClientAndServerAndTheNextLaunchLogsInByItself) {
  char tmpl[] = "/tmp/gr_account_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = std::string(tmpl) + "/";
  ASSERT_TRUE(runLaunch("change", dir, server.url())) << server.log();
  ASSERT_TRUE(server.restart()) << server.log();
  EXPECT_TRUE(runLaunch("find", dir, server.url())) << server.log();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST_F(AccountPlay, AFailedUploadLogsOutAndItsChangesComeBackInOrderAtTheNextLogin) {
  Client client(server.url());
  ASSERT_TRUE(client.socialLogin(SocialSdk::WECHAT, "Cy"));
  const std::string account = player()->getUsername();
  const std::string pwd = player()->getLastLoginPwd();
  const std::string token = player()->getToken();

  // The server goes away: three changes fail on the way, the first failure
  // logs the player out with the transport's own words.
  ASSERT_TRUE(server.stop());
  player()->setGold(88, true);
  player()->setGold(90, true);
  player()->setActiveCar(JELLY_BLUE, "not a car name!", true);  // a form the server refuses
  ASSERT_TRUE(client.settle());
  EXPECT_FALSE(player()->isLoggedIn());
  EXPECT_EQ(client.lastState(), "menu:login");
  ASSERT_FALSE(client.toasts.all.empty());
  EXPECT_NE(client.toasts.all.back(), kNetworkNotice);
  ASSERT_EQ(UploadOutbox::load(account).size(), 3u);

  // A login while the server is still away cannot deliver them: they stay,
  // and the login ends as a failed download would.
  player()->login(2, account, pwd, token, "Cy", "", 1);
  ASSERT_TRUE(client.settle());
  EXPECT_FALSE(player()->isLoggedIn());
  EXPECT_EQ(UploadOutbox::load(account).size(), 3u);

  // Back: a login with a token the server does not know is refused; refused
  // for its token, not its content, the entries stay too.
  ASSERT_TRUE(server.start()) << server.log();
  player()->login(2, account, pwd, "not-the-token", "Cy", "", 1);
  ASSERT_TRUE(client.settle());
  EXPECT_FALSE(player()->isLoggedIn());
  EXPECT_EQ(client.toasts.all.back(), kNetworkNotice);
  EXPECT_EQ(UploadOutbox::load(account).size(), 3u);

  // The next login of that account sends them, in order, before its
  // download: the record has the last gold; the car name the server refuses
  // as invalid is dropped and the login goes on.
  ASSERT_TRUE(client.socialLogin(SocialSdk::WECHAT, "Cy")) << server.log();
  EXPECT_EQ(client.lastState(), "menu:map");
  EXPECT_EQ(player()->getUsername(), account);
  EXPECT_EQ(player()->getGold(), 90);
  EXPECT_EQ(player()->getActiveCar(JELLY_BLUE), kCars[2]);
  EXPECT_TRUE(UploadOutbox::load(account).empty());
}

TEST_F(AccountPlay, ARefusedUploadLogsOutWithTheNoticeAndItsChangeComesBackAtTheNextLogin) {
  // Tokens that live one second: the next upload after that is refused.
  grtest::ServerProcess::Settings shortTokens;
  shortTokens.configJson = R"({"passwordIterations":1000,"tokenLifetimeSeconds":1})";
  shortTokens.dbPath = server.dbPath();
  ASSERT_TRUE(server.stop());
  grtest::ServerProcess strict(shortTokens);
  ASSERT_TRUE(strict.start()) << strict.log();
  Client client(strict.url());
  ASSERT_TRUE(client.socialLogin(SocialSdk::FACEBOOK, "Di")) << strict.log();
  const std::string account = player()->getUsername();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));

  player()->setGold(61, true);  // one diamond bought
  player()->setPropNum("hammer", 1, true);
  ASSERT_TRUE(client.settle());
  EXPECT_FALSE(player()->isLoggedIn());
  EXPECT_EQ(client.lastState(), "menu:login");
  EXPECT_EQ(client.toasts.all.back(), kNetworkNotice);
  // Logged out: the cache of the automatic login is gone as before.
  EXPECT_EQ(player()->getLastLoginUser(), "");

  // The usual server again, on the same database.
  ASSERT_TRUE(strict.stop());
  ASSERT_TRUE(server.start()) << server.log();
  client.useServer(server.url());
  ASSERT_TRUE(client.socialLogin(SocialSdk::FACEBOOK, "Di")) << server.log();
  EXPECT_EQ(client.lastState(), "menu:map");
  EXPECT_EQ(player()->getUsername(), account);
  EXPECT_EQ(player()->getGold(), 61);
  EXPECT_EQ(player()->getPropNum("hammer"), 1);
  EXPECT_TRUE(UploadOutbox::load(account).empty());
}

// One launch of the client; skipped unless started by a test above.
TEST(AccountLaunch, Run) {
  const char* stage = std::getenv("GR_ACCOUNT_STAGE");
  const char* dir = std::getenv("GR_ACCOUNT_DIR");
  const char* url = std::getenv("GR_ACCOUNT_SERVER");
  if (!stage || !dir || !url) GTEST_SKIP() << "runs only as a launch of AccountPlay";
  Client client(url, dir);
  if (std::string(stage) == "change") {
    ASSERT_TRUE(client.socialLogin(SocialSdk::FACEBOOK, "Eve"));
    ASSERT_EQ(client.lastState(), "menu:map");
    changeEverything();
    ASSERT_TRUE(client.settle());
    EXPECT_TRUE(player()->isLoggedIn()) << "an upload failed";
    EXPECT_TRUE(client.toasts.all.empty() || client.toasts.all.back() != kNetworkNotice);
    return;
  }
  // The next launch: the cached account logs in by itself.
  PlayerLogin::autoLogin();
  ASSERT_TRUE(pumpUntil([&] { return !client.menu.entered.empty() && client.idle(); }));
  EXPECT_EQ(client.lastState(), "menu:map");
  EXPECT_EQ(player()->getLoginType(), 1);
  EXPECT_EQ(player()->getNick(), "Eve");
  expectEverything();
}
}  // namespace
