/*
 * Pins the JSON format on both sides of the client's requests: the bodies they send and what the
 * response classes take from a body they receive. Nothing goes over a network; requests are
 * serialized in memory and responses are fed literal text. The Requests fixture fixes what would
 * otherwise vary (screen size, language, client info, account), so that bodies can be compared
 * member by member. shape() turns a body into a list of typed names and values, by default without
 * the six common members in front. The response test runs without the fixture.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>

#include "core/Localization.h"
#include "engine/device/Device.h"
#include "engine/render/ScreenMetrics.h"
#include "net/AdConfigRequest.h"
#include "net/AdConfigResponse.h"
#include "net/AnalyticsRequest.h"
#include "net/ApkVersionRequest.h"
#include "net/ApkVersionResponse.h"
#include "net/DownloadPlayerDataRequest.h"
#include "net/DownloadPlayerDataResponse.h"
#include "net/GuestLoginRequest.h"
#include "net/PreWxPayRequest.h"
#include "net/PreWxPayResponse.h"
#include "net/PwdLoginRequest.h"
#include "net/PwdLoginResponse.h"
#include "net/RequestEnvironment.h"
#include "net/ResVersionRequest.h"
#include "net/ResVersionResponse.h"
#include "net/SSOLoginRequest.h"
#include "net/SSOLoginResponse.h"
#include "net/UploadPlayerDataRequest.h"
#include "unit/player/PlayerTestEnv.h"

using playertest::Env;

namespace {
// "name:s" for a string member, "name:i" for an integer one, in body order.
std::vector<std::string> shape(const std::string& body, size_t skip = 6) {
  // skip defaults to 6 because appVersion, timestamp, platform, deviceId, username and token open
  // the body, and the timestamp differs from run to run. With skip 0 they are listed too.
  rapidjson::Document doc;
  doc.Parse(body.c_str(), body.size());
  std::vector<std::string> out;
  // A body that does not parse ends here as well, since the new document then stays null. The
  // caller's comparison fails with a readable entry instead of iterating over a non-object.
  if (!doc.IsObject()) return {"not an object"};
  size_t i = 0;
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it, ++i) {
    if (i < skip) continue;
    std::string m = it->name.GetString();
    // IsInt() holds only for integers that fit 32 bits. A larger number, a fraction, a boolean or
    // a nested value becomes ":?", which matches no expected ":s=" or ":i=" entry.
    m += it->value.IsString() ? ":s=" + std::string(it->value.GetString())
         : it->value.IsInt()  ? ":i=" + std::to_string(it->value.GetInt())
                              : ":?";
    out.push_back(m);
  }
  return out;
}

// These settings are shared by the whole process, so TearDown puts back what SetUp changed in the
// client info, language and screen metrics.
class Requests : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shows up in the login bodies as "720x1280"; the "zh" override below is what makes their lan
    // member 1.
    engine::ScreenMetrics::get().setFrameSize(720, 1280);
    engine::Device::setLanguageOverride("zh");
    Singleton<Localization>::getInstance()->prepareLocal(false);
    // The three values come back as appVersion 3, platform 1 and deviceId "dev-1" in the common
    // members.
    Singleton<HttpHelper>::getInstance()->setClientInfo({3, 1, "dev-1"});
    RequestEnvironment::install(&account);
  }
  void TearDown() override {
    // The environment was installed by pointer and account dies with the fixture, so it has to be
    // withdrawn before that.
    RequestEnvironment::install(nullptr);
    Singleton<HttpHelper>::getInstance()->setClientInfo({});
    engine::Device::setLanguageOverride("");
    engine::ScreenMetrics::get().reset();
  }
  // Requests name the player's account, as in the game.
  struct PlayerAccount : RequestEnvironment {
    // The player is asked at the time of the call, so a username set after SetUp, such as "u42"
    // below, still reaches the body.
    std::string username() const override { return Env::player()->getUsername(); }
    std::string token() const override { return Env::player()->getToken(); }
  } account;
  // false leaves out the prop and task catalogues. As a member, env is built before SetUp runs, so
  // the temporary writable directory is in place when Localization is prepared.
  playertest::Env env{false};
};

TEST_F(Requests, CommonMembersComeFirstWithTheirTypes) {
  Env::player()->setUsername("u42");
  AdConfigRequest req;
  const std::string body = req.getJSONSerializedBody();
  // Skip 0 keeps the common members in view: six of them plus the request's own tag make seven.
  auto all = shape(body, 0);
  ASSERT_EQ(all.size(), 7u) << body;
  EXPECT_EQ(all[0], "appVersion:i=3");
  // A prefix check, because the value changes with the clock; it is examined further down.
  EXPECT_EQ(all[1].rfind("timestamp:s=", 0), 0u);
  EXPECT_EQ(all[2], "platform:i=1");
  EXPECT_EQ(all[3], "deviceId:s=dev-1");
  EXPECT_EQ(all[4], "username:s=u42");
  // An empty token is still sent, as an empty string member.
  EXPECT_EQ(all[5], "token:s=");
  EXPECT_EQ(all[6], "tag:s=AdConfigRequest");
  EXPECT_EQ(body.find(' '), std::string::npos);
  EXPECT_EQ(req.getURL(), "/config/ad");
  // The timestamp is milliseconds since the epoch, in decimal.
  rapidjson::Document doc;
  doc.Parse(body.c_str());
  // The value is sent as a string. stoll throws on text that does not start with a number, which
  // fails the test too; the five seconds below allow for a slow run.
  const long long ms = std::stoll(doc["timestamp"].GetString());
  EXPECT_NEAR(static_cast<double>(ms) / 1000.0, static_cast<double>(time(nullptr)), 5.0);
}

TEST_F(Requests, EachEndpointAddsItsMembers) {
  struct Case {
    // Each case owns its request. The cases are pushed one at a time because an initializer list
    // would have to copy the unique_ptr, which cannot be copied.
    std::unique_ptr<HttpHelper::Request> req;
    const char* path;
    std::vector<std::string> members;
  };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<SSOLoginRequest>(2, "uid1", "at", "Nick", "http://a/p.png", 1),
                   "/login/ssoLogin",
                   {"type:i=2", "uid:s=uid1", "accessToken:s=at", "tag:s=SSOLoginRequest", "nick:s=Nick",
                    "avatar:s=http://a/p.png", "gender:i=1", "lan:i=1", "resolution:s=720x1280"}});
  // Order is part of the comparison: this body has resolution before lan, while the guest login
  // below has lan first.
  cases.push_back({std::make_unique<PwdLoginRequest>("pw"),
                   "/login/pwdLogin",
                   {"pwd:s=pw", "tag:s=PwdLoginRequest", "resolution:s=720x1280", "lan:i=1"}});
  cases.push_back({std::make_unique<GuestLoginRequest>(),
                   "/login/guestLogin",
                   {"lan:i=1", "resolution:s=720x1280", "tag:s=GuestLoginRequest"}});
  cases.push_back({std::make_unique<DownloadPlayerDataRequest>(),
                   "/gaming/downloadPlayerData",
                   {"tag:s=DownloadPlayerDataRequest"}});
  cases.push_back({std::make_unique<ResVersionRequest>(3, 2, 5, 7, 1),
                   "/config/resVersion",
                   {"lvlVersion:i=3", "tasksVersion:i=2", "propsVersion:i=5", "localizationVersion:i=7", "lanCode:i=1",
                    "tag:s=ResVersionRequest"}});
  // With an integer value and an empty last argument the body has neither tag nor strValue, unlike
  // the string forms that follow.
  cases.push_back({std::make_unique<AnalyticsRequest>("level_start", 12, ""),
                   "/analytics/analytics",
                   {"event:s=level_start", "intValue:i=12"}});
  // An empty string value leaves strValue out altogether instead of sending it empty.
  cases.push_back({std::make_unique<AnalyticsRequest>("event", ""),
                   "/analytics/analytics",
                   {"tag:s=AnalyticsRequest", "event:s=event"}});
  cases.push_back({std::make_unique<AnalyticsRequest>("prop_use", "hammer"),
                   "/analytics/analytics",
                   {"tag:s=AnalyticsRequest", "event:s=prop_use", "strValue:s=hammer"}});
  cases.push_back({std::make_unique<PreWxPayRequest>(4, 1),
                   "/payment/preWxPay",
                   {"tag:s=PreWxPayRequest", "item:i=4", "quantity:i=1"}});
  cases.push_back({std::make_unique<ApkVersionRequest>(), "/config/apkVersion", {"tag:s=ApkVersionRequest"}});
  for (auto& c : cases) {
    EXPECT_EQ(c.req->getURL(), c.path);
    EXPECT_EQ(shape(c.req->getJSONSerializedBody()), c.members) << c.path;
  }
}

TEST_F(Requests, UploadCarriesExactlyItsOneField) {
  struct Case {
    std::function<void(UploadPlayerDataRequest&)> set;
    std::string member;
  } cases[] = {
      {[](UploadPlayerDataRequest& r) { r.setGold(60); }, "gold:i=60"},
      {[](UploadPlayerDataRequest& r) { r.setEnergy(4); }, "energy:i=4"},
      {[](UploadPlayerDataRequest& r) { r.setRecoverTime(1000000); }, "recoverTime:i=1000000"},
      {[](UploadPlayerDataRequest& r) { r.setAdPaid(true); }, "adPaid:i=1"},
      {[](UploadPlayerDataRequest& r) { r.setActiveCar(JELLY_BLUE, "car_jeep_wrangler"); },
       "active_car_3:s=car_jeep_wrangler"},
      {[](UploadPlayerDataRequest& r) { r.setLevels("3102"); }, "levels:s=3102"},
      {[](UploadPlayerDataRequest& r) { r.setGross(R"({"gross":[]})"); }, R"(gross:s={"gross":[]})"},
  };
  for (const auto& c : cases) {
    // Every case starts from a new request, since members add up in a body and an earlier field
    // would show in the next comparison.
    UploadPlayerDataRequest req;
    c.set(req);
    // Comparing the whole list makes an extra member fail as surely as a missing one. It also
    // fixes the types: adPaid goes out as integer 1, and gross as a string that holds JSON text.
    EXPECT_EQ(shape(req.getJSONSerializedBody()),
              (std::vector<std::string>{"tag:s=UploadPlayerDataRequest", c.member}));
  }
}

TEST_F(Requests, BodyMembersKeepOrderAndRepeats) {
  struct Probe : HttpHelper::Request {
    Probe() : HttpHelper::Request("/x", HttpHelper::RequestType::POST) {}
    int prepared = 0;
    // Runs during serialization, so what it adds lands behind the members added by the caller.
    void _prepare() override {
      ++prepared;
      addBodyKeyValue("late", 1);
    }
  } probe;
  probe.addBodyKeyValue("a", "x\"y");
  // The same key again, with another type: it is appended and does not replace the first.
  probe.addBodyKeyValue("a", 2);
  const std::string first = probe.getJSONSerializedBody();
  // The second call must return the same text, timestamp included. Had _prepare() run again,
  // "late" would be in the body twice.
  EXPECT_EQ(probe.getJSONSerializedBody(), first);
  EXPECT_EQ(probe.prepared, 1);
  // The closing brace in the pattern proves that "late" is the last member.
  EXPECT_NE(first.find(R"("a":"x\"y","a":2,"late":1})"), std::string::npos) << first;
}

TEST(Answers, ReadTheirMembersOnlyWhenPresentAndTyped) {
  DownloadPlayerDataResponse d;
  d.deserialize(std::string(R"({"returnCode":"000000","systemTime":"1","tag":"t","gold":60,)"
                            R"("energy":"3","adPaid":1,"recoverTime":1000000,"levels":"31",)"
                            R"("props":"{}","gross":7,"active_car_2":"car_alfa_romeo"})"));
  EXPECT_TRUE(d.isSuccess());
  EXPECT_EQ(d.getSystemTime(), "1");
  EXPECT_EQ(d.getTag(), "t");
  EXPECT_EQ(d.getGold(), 60);
  EXPECT_EQ(d.getEnergy(), 0);  // a string where an integer belongs
  EXPECT_TRUE(d.getAdPaid());
  EXPECT_EQ(d.getRecoverTime(), 1000000);
  EXPECT_EQ(d.getLevels(), "31");
  // gross was sent as the number 7 where text belongs, so it reads as empty.
  EXPECT_EQ(d.getGross(), "");
  EXPECT_EQ(d.getActiveCar(JELLY_YELLOW), "car_alfa_romeo");
  // Only active_car_2 was sent, which is the yellow one; a colour without a member gives an empty
  // name.
  EXPECT_EQ(d.getActiveCar(JELLY_RED), "");

  ApkVersionResponse a;
  a.deserialize(std::string(R"({"updateUrl":"http://x/a.apk"})"));
  // -1 marks a version that was not sent.
  EXPECT_EQ(a.getLatestVersion(), -1);
  EXPECT_EQ(a.getUpdateUrl(), "http://x/a.apk");
  EXPECT_FALSE(a.isSuccess());

  // Success takes a complete object whose returnCode is exactly the string "000000". The bodies
  // cover a missing code, empty text, an array, a numeric 0, another code, a missing closing brace
  // and one zero too many.
  for (const char* body : {R"({"tag":"AdConfigResponse"})", "", "[]", R"({"returnCode":0})",
                           R"({"returnCode":"000001"})", "{\"returnCode\":\"000000\"", R"({"returnCode":"0000000"})"}) {
    AdConfigResponse r;
    r.deserialize(std::string(body));
    EXPECT_FALSE(r.isSuccess()) << body;
  }
  SSOLoginResponse s;
  s.deserialize(std::string(R"({"returnCode":"000000","token":"t","pwd":"p","username":"u","type":2})"));
  EXPECT_EQ(s.getToken(), "t");
  EXPECT_EQ(s.getPwd(), "p");
  EXPECT_EQ(s.getUsername(), "u");
  EXPECT_EQ(s.getType(), 2);
  PwdLoginResponse p;
  // No returnCode here, yet the members are read: the getters do not depend on isSuccess().
  p.deserialize(std::string(R"({"nick":"N","avatar":"http://a","gender":0})"));
  EXPECT_EQ(p.getNick(), "N");
  EXPECT_EQ(p.getGender(), 0);
  ResVersionResponse v;
  // props is JSON text inside a JSON string; the getter returns it with one level of escaping
  // removed and does not parse it.
  v.deserialize(std::string(R"({"levels":"","props":"{\"version\":4}","localization":"x"})"));
  EXPECT_EQ(v.getServerPropsData(), "{\"version\":4}");
  EXPECT_EQ(v.getServerLocalizationData(), "x");
  PreWxPayResponse w;
  w.deserialize(std::string(R"({"prepayInfo":"pi","payMsg":"m"})"));
  EXPECT_EQ(w.getPrepayInfo(), "pi");
  EXPECT_EQ(w.getPayMsg(), "m");
}
}  // namespace
