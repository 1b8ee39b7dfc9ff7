// The update check at launch and the analytics reports, against a local server.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameManager.h"
#include "bridge/JavaBridge.h"
#include "core/Singleton.h"
#include "dialogs/UpdateWarningDialog.h"
#include "engine/app/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "integration/app/AppFixture.h"
#include "net/HttpHelper.h"
#include "services/Analytics.h"
#include "services/AppInfo.h"
#include "ui/DialogManager.h"
#include "ui/LayoutUtil.h"
#include "ui/ShrinkButton.h"
#include "ui/ToastUtil.h"
#include "unit/engine/net/TestHttpServer.h"

namespace {
using Server = testutil::TestHttpServer;

// Stands in for the platform's version and upgrade calls, and for the server, whose received
// bodies it keeps. The counters and lists belong to one test and add up over all the checks made
// in it.
class UpdateCheckAndAnalyticsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The lambda reads _installed when it is called, so a test can change the installed version
    // without registering the method again.
    JavaBridge::registerMethod(JavaBridge::UTILS_CLASS, "getVersionCode", "()I",
                               [this](const std::vector<JavaValue>&) { return JavaValue(_installed); });
    JavaBridge::registerMethod(JavaBridge::UTILS_CLASS, "upgradeApk", "(Ljava/lang/String;I)V",
                               [this](const std::vector<JavaValue>& args) {
                                 _upgrades.push_back(args[0].asString() + "#" + std::to_string(args[1].asInt()));
                                 return JavaValue();
                               });
    // The notice's buttons are placed on its panel picture: without the sheet the
    // panel has no size and both buttons sit on the same point.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res.plist");
    // Notices are shown through the dialog manager, so it needs its layer and backdrop before the
    // first check.
    auto* gm = Singleton<GameManager>::getInstance();
    Singleton<DialogManager>::getInstance()->init(gm->getDialogLayer(), gm->getDialogBackdrop());
  }

  void TearDown() override {
    // The stand-ins capture this fixture; later tests must not reach them.
    JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "getVersionCode", "()I");
    JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "upgradeApk", "(Ljava/lang/String;I)V");
    AppFixture::TearDown();
  }

  // Starts a server that gives the same answer to every request, whatever its path, and points the
  // game at it. The answer is captured by value because the handler outlives this call. The lock
  // is needed because requests are recorded while the test is reading the list.
  void serve(const std::string& apkAnswer) {
    _server = std::make_unique<Server>([this, apkAnswer](const Server::Request& req) {
      std::lock_guard<std::mutex> lock(_mutex);
      _bodies.push_back(req.body);
      Server::Response res;
      res.body = apkAnswer;
      return res;
    });
    Singleton<HttpHelper>::getInstance()->setBaseUrl(_server->url(""));
  }
  // Frames until `done` holds or two seconds of wall time pass (network replies).
  template <class F>
  void waitFor(F done) {
    // Replies need real time, while the game moves on only when frames are run, so each turn does
    // one frame and a short sleep. Running out of time is not reported here: callers must check
    // the condition themselves afterwards.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine::Director::getInstance()->mainLoop(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Half a second of further frames shows what follows the awaited event, such as a second call
    // that should not come.
    advance(0.5f);
  }
  // The order matters: the version is set first, then init() runs, and only then is the check
  // started.
  void checkForUpdate(int installed) {
    _installed = installed;
    Singleton<AppInfo>::getInstance()->init();
    Singleton<AppInfo>::getInstance()->checkForUpdate([this]() { ++_continued; });
  }
  // Null both when no dialog is up and when the current one is of another kind.
  UpdateWarningDialog* notice() {
    return dynamic_cast<UpdateWarningDialog*>(Singleton<DialogManager>::getInstance()->getCurrent());
  }
  // Takes the lock itself, so it must not be called while the test holds _mutex: a std::mutex
  // cannot be locked twice by the same thread.
  size_t bodies() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _bodies.size();
  }

  std::unique_ptr<Server> _server;
  std::mutex _mutex;
  std::vector<std::string> _bodies;
  int _installed = -1;
  // How often the continuation passed to checkForUpdate() has run; each check should add exactly
  // one, or none when the upgrade starts.
  int _continued = 0;
  std::vector<std::string> _upgrades;
};
}  // namespace

TEST_F(UpdateCheckAndAnalyticsTest, TheSameVersionContinuesAtOnce) {
  serve(R"({"returnCode":"000000","latestVersion":12,"updateUrl":"http://u/gr.apk"})");
  checkForUpdate(12);
  // Waits for the continuation, then checks that it ran just once, with no notice and no spinner
  // left behind.
  waitFor([&]() { return _continued > 0; });
  EXPECT_EQ(_continued, 1);
  EXPECT_EQ(notice(), nullptr);
  EXPECT_FALSE(Singleton<ToastUtil>::getInstance()->isSpinning());
}

TEST_F(UpdateCheckAndAnalyticsTest, AnOlderVersionIsOfferedTheUpgrade) {
  struct Case {
    bool accept;
    bool canUpgrade;  // the platform layer offers "upgradeApk"
    int continued;    // counted over the cases so far
    size_t upgrades;
  };
  serve(R"({"returnCode":"000000","latestVersion":12,"updateUrl":"http://u/gr.apk"})");
  // The counters are not reset between the rows. Declining continues (1, 0), accepting starts an
  // upgrade and does not continue (1, 1), and accepting without an installer continues after all
  // (2, 1). That last row stays last because the method it takes away is not put back.
  for (Case c : {Case{false, true, 1, 0u}, Case{true, true, 1, 1u}, Case{true, false, 2, 1u}}) {
    SCOPED_TRACE(testing::Message() << (c.accept ? "accepted" : "declined")
                                    << (c.canUpgrade ? "" : " without an installer"));
    if (!c.canUpgrade) JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "upgradeApk", "(Ljava/lang/String;I)V");
    checkForUpdate(11);
    waitFor([&]() { return notice() != nullptr; });
    ASSERT_NE(notice(), nullptr);
    tap(engine::Vec2(50, 50));  // outside the panel: the notice stays
    advance(0.5f);
    ASSERT_NE(notice(), nullptr);
    UpdateWarningDialog* dialog = notice();
    ShrinkButton* button = c.accept ? dialog->getYesButton() : dialog->getNoButton();
    tap(LayoutUtil::worldPosition(button->getSprite()));
    // The answered notice has to be gone before the next round, which waits for notice() and would
    // otherwise take the old dialog for a new one.
    advance(0.5f);
    EXPECT_EQ(_continued, c.continued) << "the continuation runs only when the player declines or nothing can upgrade";
    EXPECT_EQ(_upgrades.size(), c.upgrades);
  }
  ASSERT_EQ(_upgrades.size(), 1u);
  EXPECT_EQ(_upgrades.front(), "http://u/gr.apk#12");
}

TEST_F(UpdateCheckAndAnalyticsTest, TwoChecksInFlightShowOneNoticeThatAnswersBoth) {
  // The launch checks right after the content check and again when the menus
  // start; declining must run both continuations, whichever answer came first.
  serve(R"({"returnCode":"000000","latestVersion":12,"updateUrl":"http://u/gr.apk"})");
  // A counter of its own for the second check tells the two continuations apart; with a shared
  // one, the first running twice would look the same.
  int autoLogins = 0;
  _installed = 11;
  // One init() serves both checks, and no frame runs between them, so both requests are under way
  // together.
  Singleton<AppInfo>::getInstance()->init();
  Singleton<AppInfo>::getInstance()->checkForUpdate([this]() { ++_continued; });
  Singleton<AppInfo>::getInstance()->checkForUpdate([&]() { ++autoLogins; });
  // Both answers must have reached the main thread before the player answers:
  // the server having read both requests is not enough.
  waitFor(
      [&]() { return bodies() >= 2 && notice() != nullptr && engine::HttpClient::getInstance()->pendingCount() == 0; });
  advance(0.5f);
  ASSERT_NE(notice(), nullptr);
  // The second answer must not put another notice on top of the first, since a single tap has to
  // settle both checks.
  EXPECT_EQ(Singleton<DialogManager>::getInstance()->getShownCount(), 1u);
  tap(LayoutUtil::worldPosition(notice()->getNoButton()->getSprite()));
  advance(0.5f);
  EXPECT_EQ(notice(), nullptr);
  EXPECT_EQ(_continued, 1);
  EXPECT_EQ(autoLogins, 1);
  EXPECT_TRUE(_upgrades.empty());
}

TEST_F(UpdateCheckAndAnalyticsTest, WithoutNetworkTheCheckToastsAndContinues) {
  {
    // The server lives only inside this block. Its address stays set as the base URL, so the check
    // goes to a port where nobody listens any more.
    Server closed([](const Server::Request&) { return Server::Response{}; });
    Singleton<HttpHelper>::getInstance()->setBaseUrl(closed.url(""));
  }
  checkForUpdate(11);
  waitFor([&]() { return _continued > 0; });
  EXPECT_EQ(_continued, 1);
  EXPECT_EQ(Singleton<ToastUtil>::getInstance()->getToastContainer()->getChildrenCount(), 1u);

  // The launch's second check failing while the first one's toast is up adds
  // no second toast of the same words, and still goes on.
  Singleton<AppInfo>::getInstance()->checkForUpdate([this]() { ++_continued; });
  // Waits for more than one, because the first check has already raised the counter to 1.
  waitFor([&]() { return _continued > 1; });
  EXPECT_EQ(_continued, 2);
  EXPECT_EQ(Singleton<ToastUtil>::getInstance()->getToastContainer()->getChildrenCount(), 1u);
}

TEST_F(UpdateCheckAndAnalyticsTest, ReportsCarryTheEventAndItsValue) {
  serve(R"({"returnCode":"000000"})");
  auto* analytics = Singleton<Analytics>::getInstance();
  // One report to send, with the texts its body must contain and those it must not.
  struct Case {
    std::function<void()> report;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Optional fields are left out rather than sent empty: an event without a name has no strValue,
  // and a level start has neither strValue nor tag.
  const std::vector<Case> cases = {
      {[&]() { analytics->onEvent(""); }, {R"("event":"event")"}, {"strValue"}},
      {[&]() { analytics->onEvent("map_shop_btn_click"); },
       {R"("event":"event")", R"("strValue":"map_shop_btn_click")"},
       {}},
      {[&]() { analytics->onLevelStart(12); },
       {R"("event":"level_start")", R"("intValue":12)"},
       {"strValue", R"("tag")"}},
      {[&]() { analytics->onPropPurchase("gas_primary", 3); },
       {R"("event":"prop_purchase")", R"("intValue":3)", R"("strValue":"gas_primary")"},
       {}},
      {[&]() { analytics->onPropUse("hammer"); }, {R"("event":"prop_use")", R"("strValue":"hammer")"}, {}},
  };
  // Each case sends one request, so body i belongs to case i. This only holds as long as no report
  // sends more than one.
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    cases[i].report();
    waitFor([&]() { return bodies() > i; });
    ASSERT_GT(bodies(), i);
    // Taken after the last call of bodies(), which locks the same mutex, and released at the end
    // of each round so that the next round can call it again.
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& s : cases[i].present) EXPECT_NE(_bodies[i].find(s), std::string::npos) << _bodies[i];
    for (const auto& s : cases[i].absent) EXPECT_EQ(_bodies[i].find(s), std::string::npos) << _bodies[i];
  }
}

// Plays that are no player's (the level bot's) report nothing to the server;
// an observer still sees every report, and sending again sends.
TEST_F(UpdateCheckAndAnalyticsTest, ReportsAreNotSentWhileSendingIsOff) {
  serve(R"({"returnCode":"000000"})");
  auto* analytics = Singleton<Analytics>::getInstance();
  std::vector<std::string> seen;
  Analytics::setObserver([&](const std::string& kind, int, const std::string&) { seen.push_back(kind); });
  analytics->setSending(false);
  analytics->onLevelStart(3);
  analytics->onLevelWin(3);
  analytics->onEvent("hud_pause_btn_click");
  // Nothing is expected to arrive, so this runs for the whole waiting time and gives a wrongly
  // sent report the chance to show up.
  waitFor([&]() { return bodies() > 0; });
  EXPECT_EQ(bodies(), 0u);
  // The observer hears all three reports in order although none of them was sent.
  EXPECT_EQ(seen, (std::vector<std::string>{"level_start", "level_win", "event"}));
  analytics->setSending(true);
  analytics->onLevelLose(3);
  waitFor([&]() { return bodies() > 0; });
  // Exactly one body: the reports made while sending was off are dropped, not kept back and sent
  // later.
  ASSERT_EQ(bodies(), 1u);
  std::lock_guard<std::mutex> lock(_mutex);
  EXPECT_NE(_bodies[0].find(R"("event":"level_lose")"), std::string::npos) << _bodies[0];
}
