// The whole launch, headless, against a local server or none: the scene and its
// layers, the content check, the catalogues and dialogs, and the login screen.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "app/GameManager.h"
#include "bridge/BuildSettings.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "integration/app/OfflineGameTest.h"
#include "menus/LoginMenu.h"
#include "menus/MenuManager.h"
#include "net/HttpHelper.h"
#include "services/AppInfo.h"
#include "ui/DialogManager.h"
#include "ui/ToastUtil.h"
#include "unit/engine/net/HostileServer.h"
#include "unit/engine/net/TestHttpServer.h"

namespace {
// An address that takes no connection and refuses none, as a host lost on the
// network: a listener with a backlog of zero whose queue is already full, so
// further connection attempts go unanswered until they time out.
class UnreachableAddress {
 public:
  UnreachableAddress() {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(_listener, 0) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    _port = ntohs(address.sin_port);
    for (int& filler : _fillers) {  // fill the queue; these never get accepted
      filler = socket(AF_INET, SOCK_STREAM, 0);
      fcntl(filler, F_SETFL, O_NONBLOCK);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~UnreachableAddress() {
    for (int filler : _fillers) close(filler);
    close(_listener);
  }
  int port() const { return _port; }

 private:
  int _listener = -1;
  int _fillers[3] = {-1, -1, -1};
  int _port = 0;
};

class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gr_launch_XXXXXX";
    _dir = mkdtemp(tmpl);
    engine::FileUtils::getInstance()->setWritablePath(_dir + "/");
    engine::Director::getInstance()->setFrameSize(614, 1024);
  }
  void TearDown() override {
    _server.reset();
    std::system(("rm -rf " + _dir).c_str());
  }

  void startServer(const std::string& apkAnswer) {
    using Server = testutil::TestHttpServer;
    _server = std::make_unique<Server>([this, apkAnswer](const Server::Request& req) {
      Server::Response res;
      if (req.path.rfind("/config/resVersion", 0) == 0) {
        res.body = R"({"returnCode":"000000","tag":"ResVersionResponse"})";
      } else if (req.path.rfind("/config/apkVersion", 0) == 0) {
        res.body = apkAnswer;
      } else if (req.path.rfind("/analytics/analytics", 0) == 0) {
        std::lock_guard<std::mutex> lock(_mutex);
        _events.push_back(req.body);
        res.body = R"({"returnCode":"000000"})";
      } else {
        res.status = 404;
      }
      return res;
    });
    useServer("http://127.0.0.1:" + std::to_string(_server->port()));
  }
  void useServer(const std::string& url) {
    BuildSettings::setServerUrl(url);
    Singleton<HttpHelper>::getInstance()->setBaseUrl(url);
  }

  // Steps frames (with the wall clock, for the network) until the menu machine
  // has started or `limit` seconds have passed; answers the seconds waited.
  double launchAndWait(double limit, bool launch = true) {
    if (launch) GameManager::launch();
    auto* director = engine::Director::getInstance();
    auto begin = std::chrono::steady_clock::now();
    double waited = 0;
    while (waited < limit && !Singleton<GameManager>::getInstance()->isStarted()) {
      director->mainLoop(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    for (int i = 0; i < 120; ++i) {  // let the start-up animations and the update check run
      director->mainLoop(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return waited;
  }

  void expectOnTheLoginScreen() {
    auto* gm = Singleton<GameManager>::getInstance();
    ASSERT_TRUE(gm->isStarted());
    const auto& layers = gm->getScene()->getChildren();
    ASSERT_EQ(layers.size(), 7u);
    const engine::Node* expected[] = {gm->getMatchLayer(),    gm->getMenuLayer(),   gm->getDialogLayer(),
                                      gm->getTutorialLayer(), gm->getSplashLayer(), gm->getToastLayer(),
                                      gm->getTopLayer()};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(layers[i].get(), expected[i]) << "layer " << i;
    EXPECT_EQ(gm->getDialogLayer()->getChildren().front().get(), gm->getDialogBackdrop());
    EXPECT_TRUE(gm->getSplashLayer()->getChildren().empty());
    EXPECT_EQ(Singleton<FSMManager>::getInstance()->getFSM("menu")->getCurrentStateName(), "login");
    EXPECT_NE(dynamic_cast<LoginMenu*>(Singleton<MenuManager>::getInstance()->getCurrent()), nullptr);
    EXPECT_NE(Singleton<DialogManager>::getInstance()->getDialog(DialogManager::SETTINGS_DIALOG), nullptr);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("app_version", -99),
              Singleton<AppInfo>::getInstance()->getVersionCode());
  }

  std::string _dir;
  std::unique_ptr<testutil::TestHttpServer> _server;
  std::mutex _mutex;
  std::vector<std::string> _events;
};
}  // namespace

TEST_F(LaunchTest, FirstLaunchWithoutAServerStartsAtOnce) {
  useServer("http://127.0.0.1:" + std::to_string(testutil::closedPort()));
  double waited = launchAndWait(8.0);
  EXPECT_LT(waited, 5.0) << "a refused connection must not hold the splash";
  expectOnTheLoginScreen();
}

TEST_F(LaunchTest, AnUnreachableServerHoldsTheSplashForTheTimeoutThenTheGameStarts) {
  UnreachableAddress lost;
  ASSERT_NE(lost.port(), 0);
  useServer("http://127.0.0.1:" + std::to_string(lost.port()));
  const auto begin = std::chrono::steady_clock::now();
  GameManager::launch();
  auto* gm = Singleton<GameManager>::getInstance();
  auto* director = engine::Director::getInstance();
  for (int i = 0; i < 60; ++i) {  // about a second of frames: still behind the splash
    director->mainLoop(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  EXPECT_FALSE(gm->isStarted());
  EXPECT_FALSE(gm->getSplashLayer()->getChildren().empty());
  launchAndWait(15.0, false);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GT(seconds, 9.5) << "the content check gives up only after its 10-second timeout";
  EXPECT_LT(seconds, 14.0);
  expectOnTheLoginScreen();
}

TEST_F(LaunchTest, FirstLaunchWithAServerReportsTheLaunchAndOffersNoUpdate) {
  startServer(R"({"returnCode":"000000","latestVersion":0,"updateUrl":"http://x/y.apk"})");
  launchAndWait(8.0);
  expectOnTheLoginScreen();
  for (int i = 0; i < 200; ++i) {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      if (!_events.empty()) break;
    }
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::lock_guard<std::mutex> lock(_mutex);
  ASSERT_FALSE(_events.empty());
  EXPECT_NE(_events.front().find(R"("strValue":"launch")"), std::string::npos) << _events.front();
  Dialog* shown = Singleton<DialogManager>::getInstance()->getCurrent();
  EXPECT_EQ(shown, nullptr) << (shown ? typeid(*shown).name() : "");
}

TEST_F(LaunchTest, ASecondLaunchKeepsTheWorkingCopies) {
  // As left by an earlier run of this same version: a working copy with its own text.
  const int version = BuildSettings::versionCode();
  engine::UserDefault::getInstance()->setIntegerForKey("app_version", version);
  engine::FileUtils::getInstance()->createDirectory(_dir + "/localization");
  std::string texts = engine::FileUtils::getInstance()->getStringFromFile(std::string(GUMMYRACE_SOURCE_RES_DIR) +
                                                                          "/localization/en.plist");
  const std::string full = "<key>Full</key>\n\t<string>Full</string>";
  ASSERT_NE(texts.find(full), std::string::npos);
  texts.replace(texts.find(full), full.size(), "<key>Full</key><string>Tank full</string>");
  std::ofstream(_dir + "/localization/en.plist") << texts;
  engine::UserDefault::destroyInstance();
  setenv("LANG", "en_US.UTF-8", 1);
  useServer("http://127.0.0.1:" + std::to_string(testutil::closedPort()));
  launchAndWait(8.0);
  expectOnTheLoginScreen();
  EXPECT_EQ(Singleton<Localization>::getInstance()->getLocalizedString("Full"), "Tank full");
}

// The content check's time-out is a deadline for the whole exchange: a server
// that accepts and trickles its answer a byte at a time (or never answers)
// holds the splash only that long, then the game starts.
TEST_F(LaunchTest, AServerThatTricklesItsAnswerHoldsTheSplashOnlyForTheTimeout) {
  testutil::HostileServer drip(testutil::HostileServer::trickle(std::chrono::milliseconds(300)));
  useServer("http://127.0.0.1:" + std::to_string(drip.port()));
  const auto begin = std::chrono::steady_clock::now();
  launchAndWait(25.0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_LT(seconds, GameManager::CONTENT_CHECK_TIMEOUT + 4.0);
  expectOnTheLoginScreen();
}

// A store that cannot be opened (here a folder where its log goes) is not
// moved aside: the game goes on, and tells the player that progress cannot
// be saved.
TEST_F(LaunchTest, AStoreThatCannotBeOpenedIsToldToThePlayer) {
  engine::UserDefault::getInstance()->setIntegerForKey("gold", 60);
  engine::UserDefault::destroyInstance();
  std::filesystem::create_directories(_dir + "/" + engine::UserDefault::FILE_NAME + "-wal");
  std::vector<std::string> toasts;
  ToastUtil::Observer watch;
  watch.toast = [&toasts](const std::string& text, float) { toasts.push_back(text); };
  ToastUtil::setObserver(watch);
  useServer("http://127.0.0.1:" + std::to_string(testutil::closedPort()));
  launchAndWait(8.0);
  for (int i = 0; i < 90; ++i) {  // the store is looked at once a second
    engine::Director::getInstance()->mainLoop(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(12));
  }
  ToastUtil::setObserver(ToastUtil::Observer());
  EXPECT_FALSE(engine::UserDefault::getInstance()->canSave());
  const std::string told = Singleton<Localization>::getInstance()->getLocalizedString("Progress cannot be saved");
  EXPECT_NE(told, "Progress cannot be saved") << "a text of its own";
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), told), 1);
  EXPECT_TRUE(std::filesystem::is_directory(_dir + "/" + engine::UserDefault::FILE_NAME + "-wal"));
}
