// The account logins that start outside the player, against a real server on
// 127.0.0.1: the social SDK's answer sent on as an SSO login, and the
// automatic login at launch with the cached account.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <string>
#include <vector>

#include "GameObservers.h"
#include "app/StartupWiring.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "integration/player/PlayerTestServer.h"
#include "net/HttpHelper.h"
#include "player/PlayerEvents.h"
#include "player/PlayerLogin.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;
using playertest::pumpUntil;
using playertest::TestServer;

const char* const kNetworkNotice = "Please check network connection@3";
const char* const kDownloadOk = R"({"returnCode":"000000","gold":7,"energy":5})";

// Everything the observers record lives in the fixture, so answers delivered
// while the client shuts down in TearDown still find it.
class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
    // Wired as in the game, but the login menu is this fixture's counter.
    StartupWiring::install();
    PlayerEvents::install(&loginMenu);
  }
  void TearDown() override {
    engine::HttpClient::destroyInstance();
    StartupWiring::uninstall();
  }

  // The bodies the server received on `path`, parsed.
  std::vector<rapidjson::Document> bodies(const std::string& path) {
    std::vector<rapidjson::Document> out;
    for (const auto& s : server.seen()) {
      if (s.path != path) continue;
      out.emplace_back();
      out.back().Parse(s.body.c_str());
    }
    return out;
  }
  bool allAnswered() { return engine::HttpClient::getInstance()->pendingCount() == 0; }

  TestServer server;
  Env env;
  struct LoginMenuCount : PlayerEvents {
    int slidOut = 0;
    void slideOutLoginMenu() override { ++slidOut; }
  } loginMenu;
  Toasts toastsSeen;
  MenuStates menu;
  std::vector<std::string>& toasts = toastsSeen.all;
  std::vector<std::string>& states = menu.entered;
  bool& spinning = toastsSeen.spinning;
  int& slidOut = loginMenu.slidOut;
};

std::map<std::string, std::string> identity(const std::string& gender) {
  return {{"uid", "u-42"},
          {"accessToken", "sdk-token"},
          {"name", "Ann\xF0\x9F\x98\x80"},  // a grinning face after the name
          {"iconurl", "http://127.0.0.1:1/a.png"},
          {"gender", gender}};
}

TEST_F(Login, SocialIdentityBecomesTheSsoRequest) {
  server.reply("/login/ssoLogin", R"({"returnCode":"100001"})");
  struct Case {
    int platform;
    const char* genderText;
    int type;
    int gender;
  };
  const Case cases[] = {
      {1, "m", 2, 1}, {11, "female", 1, 0}, {11, "male", 1, 1}, {1, "M", 2, 0}, {5, "", 0, 0},
  };
  for (const Case& c : cases) {
    auto data = identity(c.genderText);
    PlayerLogin::getAuthCallback(c.platform, 200, data);
  }
  ASSERT_TRUE(pumpUntil([&] { return bodies("/login/ssoLogin").size() == 5 && allAnswered(); }));
  auto sent = bodies("/login/ssoLogin");
  // The server answers in any order; match each request by its type and gender.
  for (const Case& c : cases) {
    bool found = false;
    for (auto& doc : sent) {
      ASSERT_TRUE(doc.IsObject());
      if (doc["type"].GetInt() != c.type || doc["gender"].GetInt() != c.gender) continue;
      found = true;
      EXPECT_STREQ(doc["uid"].GetString(), "u-42");
      EXPECT_STREQ(doc["accessToken"].GetString(), "sdk-token");
      EXPECT_STREQ(doc["nick"].GetString(), "Ann");
      EXPECT_STREQ(doc["avatar"].GetString(), "http://127.0.0.1:1/a.png");
      EXPECT_STREQ(doc["tag"].GetString(), "SSOLoginRequest");
      EXPECT_TRUE(doc["lan"].IsInt());
      EXPECT_TRUE(doc["resolution"].IsString());
    }
    EXPECT_TRUE(found) << "platform " << c.platform << " gender " << c.genderText;
  }
  // Refused by the server: a notice each, nobody logged in, the screen stays.
  EXPECT_EQ(toasts, std::vector<std::string>(5, kNetworkNotice));
  EXPECT_FALSE(Env::player()->isLoggedIn());
  EXPECT_EQ(slidOut, 0);
  EXPECT_FALSE(spinning);
}

TEST_F(Login, SdkStatusOtherThanSuccessSendsNothing) {
  auto data = identity("m");
  PlayerLogin::getAuthCallback(11, 2009, data);  // ended by the player: silent
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(spinning);
  PlayerLogin::getAuthCallback(11, 500, data);
  EXPECT_EQ(toasts, std::vector<std::string>{kNetworkNotice});
  EXPECT_FALSE(spinning);
  EXPECT_TRUE(allAnswered());
  EXPECT_TRUE(server.seen().empty());
}

TEST_F(Login, AcceptedSsoLoginLoadsTheAccount) {
  server.reply("/login/ssoLogin", R"({"returnCode":"000000","token":"tk","username":"fb_77","pwd":"s3cret","type":1})");
  server.reply("/gaming/downloadPlayerData", kDownloadOk);
  auto data = identity("male");
  engine::setLogLevel(engine::LogLevel::Debug);
  ::testing::internal::CaptureStderr();
  PlayerLogin::getAuthCallback(11, 200, data);
  const bool loaded = pumpUntil([&] { return !states.empty(); });
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(loaded);
  // Neither the identity's token nor the account's password reaches the log.
  EXPECT_NE(log.find("getAuthCallback"), std::string::npos);
  EXPECT_EQ(log.find("sdk-token"), std::string::npos);
  EXPECT_EQ(log.find("s3cret"), std::string::npos);
  Player* player = Env::player();
  EXPECT_EQ(states, std::vector<std::string>{"menu:map"});
  EXPECT_EQ(slidOut, 1);
  EXPECT_TRUE(player->isLoggedIn());
  EXPECT_EQ(player->getLoginType(), Player::LOGIN_FACEBOOK);
  EXPECT_EQ(player->getUsername(), "fb_77");
  EXPECT_EQ(player->getToken(), "tk");
  EXPECT_EQ(player->getNick(), "Ann");
  EXPECT_EQ(player->getGender(), 1);
  EXPECT_EQ(player->getGold(), 7);
  EXPECT_FALSE(spinning);
  // The download went out with the account the server issued.
  auto download = bodies("/gaming/downloadPlayerData");
  ASSERT_EQ(download.size(), 1u);
  EXPECT_STREQ(download[0]["username"].GetString(), "fb_77");
  EXPECT_STREQ(download[0]["token"].GetString(), "tk");
  // Cached for the next launch, the password sealed.
  EXPECT_EQ(player->getLastLoginUser(), "fb_77");
  EXPECT_EQ(player->getLastLoginType(), Player::LOGIN_FACEBOOK);
  EXPECT_EQ(player->getLastLoginPwd(), "s3cret");
  EXPECT_EQ(Env::store()->getStringForKey("lastPwd").find("s3cret"), std::string::npos);
}

TEST_F(Login, AutomaticLoginOnlyForACachedAccount) {
  Player* player = Env::player();
  PlayerLogin::autoLogin();  // nothing cached
  player->cacheLastLoginInfo("guest", "", 0);
  PlayerLogin::autoLogin();  // a guest presses the guest button again
  EXPECT_TRUE(allAnswered());
  EXPECT_FALSE(spinning);

  server.reply("/login/pwdLogin", R"({"returnCode":"000000","token":"t9","nick":"Nine","avatar":"","gender":0})");
  server.reply("/gaming/downloadPlayerData", kDownloadOk);
  player->cacheLastLoginInfo("wx_9", "pw9", 2);
  PlayerLogin::autoLogin();
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  EXPECT_EQ(states, std::vector<std::string>{"menu:map"});
  EXPECT_EQ(player->getLoginType(), Player::LOGIN_WECHAT);
  EXPECT_EQ(player->getUsername(), "wx_9");
  EXPECT_EQ(player->getToken(), "t9");
  EXPECT_EQ(player->getNick(), "Nine");
  EXPECT_EQ(player->getGender(), 0);
  EXPECT_EQ(player->getLastLoginPwd(), "pw9");
  auto sent = bodies("/login/pwdLogin");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_STREQ(sent[0]["username"].GetString(), "wx_9");
  EXPECT_STREQ(sent[0]["pwd"].GetString(), "pw9");
  EXPECT_STREQ(sent[0]["token"].GetString(), "");
  EXPECT_STREQ(sent[0]["tag"].GetString(), "PwdLoginRequest");
  EXPECT_EQ(slidOut, 0);  // nobody pressed a button
}

TEST_F(Login, AutomaticLoginRefusedIsSilentAndAFailureIsShown) {
  Player* player = Env::player();
  player->cacheLastLoginInfo("wx_9", "old", 2);
  server.reply("/login/pwdLogin", R"({"returnCode":"100002"})");
  PlayerLogin::autoLogin();
  ASSERT_TRUE(pumpUntil([&] { return bodies("/login/pwdLogin").size() == 1 && allAnswered(); }));
  EXPECT_TRUE(toasts.empty());
  EXPECT_FALSE(player->isLoggedIn());
  EXPECT_FALSE(spinning);
  EXPECT_TRUE(states.empty());

  Singleton<HttpHelper>::getInstance()->setBaseUrl("http://127.0.0.1:1");
  PlayerLogin::autoLogin();
  ASSERT_TRUE(pumpUntil([&] { return !toasts.empty(); }));
  EXPECT_NE(toasts[0], kNetworkNotice);  // the transport's own error text
  EXPECT_FALSE(player->isLoggedIn());
  EXPECT_FALSE(spinning);
}
}  // namespace

// A downloaded record's values are brought into the ranges the game works
// with: no negative gold, gas or counts, gas within reason, stars 0 to 3.
TEST_F(Login, ADownloadedRecordOutOfRangeIsBroughtIntoRange) {
  server.reply("/login/ssoLogin", R"({"returnCode":"000000","token":"tk","username":"fb_77","pwd":"p","type":1})");
  server.reply("/gaming/downloadPlayerData",
               R"({"returnCode":"000000","gold":-100,"energy":-4,"recoverTime":-7,"levels":"3\u00009z1",)"
               R"("props":"{\"props\":[{\"hammer\":-3},{\"gas_primary\":2},{\"cars\":[\"car_mustang\"]}]}",)"
               R"("gross":"{\"gross\":[{\"jellyCleared\":-50},{\"shareCount\":4}]}"})");
  auto data = identity("male");
  PlayerLogin::getAuthCallback(11, 200, data);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  Player* player = Env::player();
  ASSERT_TRUE(player->isLoggedIn());
  EXPECT_EQ(player->getGold(), 0);
  EXPECT_GE(player->getEnergy(), 0);
  EXPECT_EQ(player->getLevelStars(), (std::vector<int>{3, 0, 3, 3, 1}));
  EXPECT_EQ(player->getPropNum("hammer"), 0);
  EXPECT_EQ(player->getPropNum("gas_primary"), 2);
  EXPECT_EQ(player->getGrossValue("jellyCleared"), 0);
  EXPECT_EQ(player->getGrossValue("shareCount"), 4);

  server.reply("/gaming/downloadPlayerData", R"({"returnCode":"000000","gold":5,"energy":2000000000})");
  player->logout();
  states.clear();
  PlayerLogin::getAuthCallback(11, 200, data);
  ASSERT_TRUE(pumpUntil([&] { return !states.empty(); }));
  EXPECT_EQ(player->getEnergy(), 999);
}
