// The request frame against a real HTTP server on 127.0.0.1: what goes over
// the wire, how answers come back, and what the player does with them.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "GameObservers.h"
#include "app/StartupWiring.h"
#include "bridge/BuildSettings.h"
#include "core/Security.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture2D.h"
#include "integration/player/PlayerTestServer.h"
#include "items/Task.h"
#include "net/AdConfigRequest.h"
#include "net/AdConfigResponse.h"
#include "net/HttpHelper.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;
using playertest::pumpUntil;
using playertest::TestServer;

class RequestFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
    // Wired as in the game: requests name the player's account, failures toast.
    StartupWiring::install();
  }
  void TearDown() override {
    // Answers still on their way are delivered while the client shuts down;
    // the observers they reach live in the fixture.
    engine::HttpClient::destroyInstance();
    StartupWiring::uninstall();
  }
  // The answer lives with the completion, not on the test's stack: one
  // still on its way when a test stops early is delivered in TearDown.
  struct Answered {
    AdConfigResponse answer;
    bool got = false;
  };
  static std::shared_ptr<Answered> sendAdConfig(AdConfigRequest& req, int timeout) {
    auto answered = std::make_shared<Answered>();
    Singleton<HttpHelper>::getInstance()->request(
        req,
        [answered](engine::HttpResponse* r) {
          answered->answer.init(r);
          answered->got = true;
        },
        true, timeout);
    return answered;
  }

  TestServer server;
  Env env;
  Toasts toastsSeen;
  MenuStates menu;
  std::vector<std::string>& toasts = toastsSeen.all;
  std::vector<std::string>& states = menu.entered;  // "menu:<state>"
};

TEST_F(RequestFrame, SignedBodyOverTheWire) {
  server.reply("/config/ad", R"({"returnCode":"000000","bannerAdRate":30,"tag":"AdConfigResponse"})");
  AdConfigRequest req;
  const std::string body = req.getJSONSerializedBody();
  auto answered = sendAdConfig(req, 10);
  ASSERT_TRUE(pumpUntil([&] { return answered->got; }));
  const AdConfigResponse& answer = answered->answer;

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "/config/ad");
  EXPECT_EQ(seen[0].body, body);  // the exact bytes that were signed
  EXPECT_EQ(seen[0].sign, Security::getSign(seen[0].body));
  EXPECT_EQ(seen[0].sign.size(), 32u);
  EXPECT_EQ(seen[0].sign.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(seen[0].contentType, "application/json; charset=utf-8");

  rapidjson::Document doc;
  doc.Parse(seen[0].body.c_str());
  ASSERT_TRUE(doc.IsObject());
  EXPECT_TRUE(doc["appVersion"].IsInt());
  EXPECT_TRUE(doc["timestamp"].IsString());
  EXPECT_TRUE(doc["platform"].IsInt());
  EXPECT_TRUE(doc["deviceId"].IsString());
  EXPECT_TRUE(doc["username"].IsString());
  EXPECT_TRUE(doc["token"].IsString());

  EXPECT_TRUE(answer.isSuccess());
  EXPECT_EQ(answer.getBannerAdRate(), 30);
  EXPECT_EQ(answer.getRequestURL(), "/config/ad");
  EXPECT_EQ(answer.getResponseCode(), 200);
  EXPECT_TRUE(answer.isSucceed());
}

TEST_F(RequestFrame, OneChangedByteChangesTheSignature) {
  AdConfigRequest a;
  std::string body = a.getJSONSerializedBody();
  std::string other = body;
  other[other.size() - 3] ^= 1;
  EXPECT_NE(Security::getSign(body), Security::getSign(other));
}

TEST_F(RequestFrame, TransportFailureReportsTheClientsError) {
  Singleton<HttpHelper>::getInstance()->setBaseUrl("http://127.0.0.1:1");
  AdConfigRequest req;
  auto answered = sendAdConfig(req, 5);
  ASSERT_TRUE(pumpUntil([&] { return answered->got; }));
  const AdConfigResponse& answer = answered->answer;
  EXPECT_FALSE(answer.isSucceed());
  EXPECT_FALSE(answer.isSuccess());
  EXPECT_FALSE(answer.getErrorDetail().empty());
  HttpHelper::showFailure(answer);
  EXPECT_EQ(toasts, std::vector<std::string>{answer.getErrorDetail() + "@3"});
}

TEST_F(RequestFrame, AccountDownloadReplacesTheRecordAndStartsRecovery) {
  server.reply("/gaming/downloadPlayerData",
               R"({"returnCode":"000000","gold":120,"energy":3,"recoverTime":0,"adPaid":0,)"
               R"("levels":"32","props":"{\"props\":[{\"hammer\":2},{\"cars\":[\"car_mustang\"]}]}",)"
               R"("tasks":"{\"tasks\":[{\"m_share\":2}]}","gross":"{\"gross\":[{\"shareCount\":4}]}",)"
               R"("active_car_1":"car_mustang"})");
  Player* player = Env::player();
  player->login(Player::LOGIN_FACEBOOK, "acc1", "pw1", "tok1", "Nick", "", 1);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  EXPECT_EQ(states[0], "menu:map");
  EXPECT_EQ(player->getGold(), 120);
  EXPECT_EQ(player->getEnergy(), 3);
  EXPECT_EQ(player->getRecoverTime(), env.now);
  EXPECT_EQ(player->getLevelStars(), (std::vector<int>{3, 2}));
  EXPECT_EQ(player->getPropNum("hammer"), 2);
  EXPECT_EQ(player->getActiveCar(JELLY_RED), "car_mustang");
  EXPECT_EQ(player->getActiveCar(JELLY_BLUE), "");
  EXPECT_EQ(player->getGrossValue("shareCount"), 4);
  EXPECT_EQ(Singleton<TaskManager>::getInstance()->getTask("m_share")->getState(), 2);
  EXPECT_TRUE(player->isAdAllowed());  // not paid: ads allowed by default

  // The recovery that started was uploaded, with the account's token.
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& s : server.seen()) {
      if (s.body.find("\"recoverTime\":" + std::to_string(env.now)) != std::string::npos) return true;
    }
    return false;
  }));
  for (const auto& s : server.seen()) {
    EXPECT_NE(s.body.find(R"("username":"acc1","token":"tok1")"), std::string::npos) << s.body;
  }
  // The automatic login finds the account and its password again.
  EXPECT_EQ(player->getLastLoginUser(), "acc1");
  EXPECT_EQ(player->getLastLoginPwd(), "pw1");
  EXPECT_EQ(Env::store()->getStringForKey("lastPwd").find("pw1"), std::string::npos);
}

TEST_F(RequestFrame, RefusedUploadLogsTheAccountOut) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":1,"energy":5})");
  Player* player = Env::player();
  player->login(Player::LOGIN_WECHAT, "acc2", "pw", "tok", "N", "", 0);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  ASSERT_TRUE(player->isLoggedIn());

  server.reply("/gaming/uploadPlayerData", R"({"returnCode":"100001"})");
  player->setGold(50, true);
  ASSERT_TRUE(pumpUntil([&] { return !player->isLoggedIn(); }));
  EXPECT_EQ(states.back(), "menu:login");
  EXPECT_EQ(toasts.back(), "Please check network connection@3");
  EXPECT_EQ(player->getLastLoginUser(), "");
}

// Answers are delivered on the main thread later; a record destroyed in the
// meantime (a test starting fresh) is neither touched nor made again.
TEST_F(RequestFrame, AnswersThatArriveAfterTheRecordIsGoneTouchNothing) {
  auto settle = [] { return pumpUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; }); };
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":1,"energy":5})");
  Env::player()->login(Player::LOGIN_FACEBOOK, "acc5", "pw", "tok", "N", "", 0);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));

  // A refused upload would log the account out.
  server.reply("/gaming/uploadPlayerData", R"({"returnCode":"100001"})");
  Env::player()->setGold(50, true);
  Singleton<Player>::destroyInstance();
  ASSERT_TRUE(settle());
  EXPECT_EQ(Singleton<Player>::getInstanceIfExists(), nullptr);

  // A download would fill the record and enter the map.
  Env::player()->login(Player::LOGIN_FACEBOOK, "acc5", "pw", "tok", "N", "", 0);
  Singleton<Player>::destroyInstance();
  ASSERT_TRUE(settle());
  EXPECT_EQ(Singleton<Player>::getInstanceIfExists(), nullptr);
  EXPECT_EQ(states, std::vector<std::string>{"menu:map"});
}

TEST_F(RequestFrame, AccountSyncSendsOnlyTheChangedCounters) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":1,"energy":5})");
  Player* player = Env::player();
  player->login(Player::LOGIN_FACEBOOK, "acc3", "pw", "tok", "N", "", 0);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  // The "gross" texts the server received, in arrival order.
  auto grossTexts = [&] {
    std::vector<std::string> out;
    for (const auto& s : server.seen()) {
      rapidjson::Document doc;
      doc.Parse(s.body.c_str());
      if (doc.IsObject() && doc.HasMember("gross") && doc["gross"].IsString()) {
        out.push_back(doc["gross"].GetString());
      }
    }
    return out;
  };
  auto count = [&](const std::string& text) {
    auto all = grossTexts();
    return std::count(all.begin(), all.end(), text);
  };

  player->increaseGrossValue("shareCount", 2, false);
  player->increaseGrossValue("dirtCleared", 1, false);
  player->syncGross();
  ASSERT_TRUE(pumpUntil([&] { return player->getUnsyncedGross().empty(); }));
  EXPECT_EQ(count(R"({"gross":[{"dirtCleared":1},{"shareCount":2}]})"), 1);

  // Nothing changed: still one upload, with an empty array.
  player->syncGross();
  ASSERT_TRUE(pumpUntil([&] { return count(R"({"gross":[]})") == 1; }));
}
}  // namespace

namespace {
const unsigned char kPng2x2[] =
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00"
    "\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x11\x49\x44\x41\x54\x78\x9c\x63"
    "\xf8\xcf\xc0\xf0\x1f\x84\x41\x08\x0c\x01\x45\xcc\x07\xf9\xca\x27\x19\xcf\x00\x00\x00\x00"
    "\x49\x45\x4e\x44\xae\x42\x60\x82";

TEST_F(RequestFrame, AvatarIsDownloadedAtLogin) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":1,"energy":5})");
  server.reply("/pic/me.png", std::string(reinterpret_cast<const char*>(kPng2x2), sizeof kPng2x2 - 1));
  Player* player = Env::player();
  player->login(Player::LOGIN_FACEBOOK, "acc4", "pw", "tok", "N", server.url() + "/pic/me.png", 1);
  ASSERT_TRUE(pumpUntil([&] { return player->getAvatar() != nullptr; }));
  EXPECT_EQ(player->getAvatar()->getPixelsWide(), 2);
  // The picture request is a plain GET: no signature.
  bool sawPicture = false;
  for (const auto& s : server.seen()) {
    if (s.path == "/pic/me.png") {
      sawPicture = true;
      EXPECT_EQ(s.sign, "");
    }
  }
  EXPECT_TRUE(sawPicture);
  player->logout();
  EXPECT_EQ(player->getAvatar(), nullptr);
}
}  // namespace

namespace {
TEST(RequestFrameAddress, ComesFromTheBuildSettingByDefault) {
  TestServer server;
  Env env(false);
  BuildSettings::setServerUrl(server.url() + "/");
  AdConfigRequest req;
  bool got = false;
  Singleton<HttpHelper>::getInstance()->request(
      req, [&](engine::HttpResponse*) { got = true; }, true, 10);
  ASSERT_TRUE(pumpUntil([&] { return got; }));
  ASSERT_EQ(server.seen().size(), 1u);
  EXPECT_EQ(server.seen()[0].path, "/config/ad");
  engine::HttpClient::destroyInstance();
}

TEST(RequestFrameAddress, FireAndForgetNeedsNoHandler) {
  TestServer server;
  Env env(false);
  Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
  Env::player()->loginWithGuest();
  ASSERT_TRUE(pumpUntil([&] {
    for (const auto& s : server.seen())
      if (s.path == "/login/guestLogin") return true;
    return false;
  }));
  engine::HttpClient::destroyInstance();
}
}  // namespace

namespace {
TEST_F(RequestFrame, RefusedDownloadEndsTheLoginAndASecondLoginWaits) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"200002"})");
  Player* player = Env::player();
  player->login(Player::LOGIN_WECHAT, "acc5", "pw", "tok", "N", "", 0);
  player->login(Player::LOGIN_FACEBOOK, "other", "pw2", "tok2", "M", "", 1);  // ignored while loading
  EXPECT_EQ(player->getUsername(), "acc5");
  EXPECT_TRUE(toastsSeen.spinning);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  EXPECT_EQ(states, std::vector<std::string>{"menu:login"});
  EXPECT_FALSE(player->isLoggedIn());
  EXPECT_FALSE(toastsSeen.spinning);
  EXPECT_NE(std::find(toasts.begin(), toasts.end(), "Please check network connection@3"), toasts.end());
  EXPECT_EQ(player->getLastLoginUser(), "");
  // Each account keeps its own ad preference on the device.
  player->setUsername("acc5");
  player->setAdAllowed(false);
  EXPECT_FALSE(Env::store()->getBoolForKey("acc5adAllowed", true));
  EXPECT_TRUE(Env::store()->getBoolForKey("guestadAllowed", true));
}
}  // namespace

namespace {
// A test that ends with answers still on their way (as one stopped by a
// failed assertion does): the client's shutdown delivers them into the
// player and the fixture, which must both still be there.
TEST_F(RequestFrame, AnswersStillOnTheirWayAtTheEndAreDeliveredSafely) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":3,"energy":2})");
  Env::player()->login(Player::LOGIN_FACEBOOK, "acc6", "pw", "tok", "N", "", 1);
  AdConfigRequest req;
  sendAdConfig(req, 10);
  EXPECT_GT(engine::HttpClient::getInstance()->pendingCount(), 0u);
}
}  // namespace

namespace {
// An account's upload refused after the player has left it and started as a
// guest: the refusal concerns the ended login and logs nobody out.
TEST_F(RequestFrame, AnAnswerForAnEndedLoginLeavesTheNextOneAlone) {
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":1,"energy":5})");
  Player* player = Env::player();
  player->login(Player::LOGIN_FACEBOOK, "acc7", "pw", "tok", "N", "", 1);
  ASSERT_TRUE(pumpUntil([&] { return std::find(states.begin(), states.end(), "menu:map") != states.end(); }));

  server.reply("/gaming/uploadPlayerData", R"({"returnCode":"100001"})");
  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"100001"})");
  player->setGold(50, true);  // its refusal is on the way
  player->logout();
  player->login(Player::LOGIN_WECHAT, "acc8", "pw", "tok8", "M", "", 0);  // its download is on the way
  player->logout();
  player->loginWithGuest();
  ASSERT_TRUE(pumpUntil([&] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
  EXPECT_TRUE(player->isLoggedIn());
  EXPECT_TRUE(player->isGuest());
  EXPECT_EQ(player->getGold(), 60);
  EXPECT_EQ(std::count(toasts.begin(), toasts.end(), "Please check network connection@3"), 0);
  EXPECT_EQ(player->getLastLoginUser(), "guest");
}
}  // namespace
