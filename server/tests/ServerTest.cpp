// The real gummyrace-server, started by each test on 127.0.0.1 with its own
// database, spoken to over HTTP as the game speaks to it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "ServerClient.h"
#include "ServerProcess.h"

using grtest::Body;
using grtest::Client;
using grtest::quoted;
using grtest::Reply;
using grtest::ServerProcess;

namespace {

// Codes are compared as text, so the leading zeros count. The refusals in these tests fall into
// groups: 1xxxxx for the request itself (form, signature, size, path), 2xxxxx for identity,
// password or token, 300001 for a well-formed member whose value is refused.
const char* const kOk = "000000";

// Reads in binary so that texts can be compared byte for byte. A file that cannot be opened gives
// an empty string, which the last test relies on when it reads database side files that may not
// exist.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One integer from the test's own read-only look at the server's database.
long long queryInt(const std::string& db, const std::string& sql) {
  // The result starts at -1, which no COUNT can give, so a failed open, a failed prepare or a
  // missing row shows up as a wrong number in the caller's EXPECT_EQ.
  sqlite3* h = nullptr;
  long long v = -1;
  // Read-only mode neither creates a missing database nor changes the one the running server has
  // open.
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The server may hold a lock at this moment; SQLite then retries for up to 5 s instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(h, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      // An SQL NULL reads as 0 here, so MIN() over no rows would give 0 and not -1.
      v = sqlite3_column_int64(s, 0);
    }
    // Finalizing a null statement does nothing, so this also covers a failed prepare. It has to
    // come before the close, which refuses while a statement is still open.
    sqlite3_finalize(s);
  }
  // SQLite usually hands out a handle even when opening fails, so the close stands outside the
  // success branch.
  sqlite3_close(h);
  return v;
}

// Every member of a downloaded record, for comparing two downloads.
std::string recordOf(const Reply& r) {
  // The bars keep neighbouring values apart: without them 1 followed by 23 would look like 12
  // followed by 3. The return code goes in as well, so a refused download cannot equal a good one.
  std::string out = r.code() + "|";
  for (const char* n : {"gold", "energy", "recoverTime", "adPaid"}) out += std::to_string(r.number(n)) + "|";
  for (const char* n : {"active_car_1", "active_car_2", "active_car_3", "active_car_4", "active_car_5", "levels",
                        "props", "tasks", "gross"}) {
    out += r.member(n) + "|";
  }
  return out;
}

// GoogleTest builds a new fixture object for each test, so each one gets its own process, folder,
// database and port, and players made in one test are unknown in the next. Tests that need other
// settings use plain TEST, because SetUp() has already started this server with the defaults.
class ServerTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs against a
  // server that did not start. The log is printed because the reason is usually there.
  void SetUp() override { ASSERT_TRUE(server.start()) << server.log(); }
  // Takes the port at the moment of the call, so it must come after start(); before that port() is
  // 0. A restart asks for the same port again.
  Client client() { return Client(server.port()); }
  // Its destructor stops the process and deletes the folder, also when an ASSERT leaves the test
  // early.
  ServerProcess server;
};

// --- accounts ----------------------------------------------------------------

TEST_F(ServerTest, SsoLoginMakesTheAccountOnceAndFindsItAfterwards) {
  Client c = client();
  Client::Login first = c.sso(1, "alice", "Alice", server.url() + "/avatar/alice.png", 0);
  ASSERT_EQ(first.reply.code(), kOk) << first.reply.body;
  EXPECT_EQ(first.reply.member("tag"), "SSOLoginResponse");
  EXPECT_FALSE(first.reply.member("systemTime").empty());
  EXPECT_EQ(first.type, 1);
  EXPECT_EQ(first.username.size(), 14u) << first.username;
  EXPECT_EQ(first.pwd.size(), 32u);
  EXPECT_EQ(first.token.size(), 64u);

  Client::Login second = c.sso(1, "alice", "Alice");
  ASSERT_EQ(second.reply.code(), kOk);
  EXPECT_EQ(second.username, first.username);
  // A repeated login finds the same account but replaces its password and issues a further token.
  EXPECT_NE(second.pwd, first.pwd);
  EXPECT_NE(second.token, first.token);
  // Only the newest password logs in; both tokens stay good until they expire.
  EXPECT_NE(c.pwdLogin(first.username, first.pwd).code(), kOk);
  EXPECT_EQ(c.pwdLogin(second.username, second.pwd).code(), kOk);
  EXPECT_EQ(c.download(first.username, first.token).code(), kOk);

  // The same uid under the other login type is another player.
  Client::Login wechat = c.sso(2, "alice");
  ASSERT_EQ(wechat.reply.code(), kOk);
  EXPECT_NE(wechat.username, first.username);
  EXPECT_EQ(wechat.type, 2);
  // Three logins, two rows: the second one for type 1 reused its account, and type 2 added its
  // own.
  EXPECT_EQ(queryInt(server.dbPath(), "SELECT COUNT(*) FROM accounts"), 2);
}

TEST_F(ServerTest, PwdLoginChecksTheNameAndPasswordAndIssuesAWorkingToken) {
  Client c = client();
  const std::string avatar = server.url() + "/avatar/bob.png";
  Client::Login bob = c.sso(2, "bob", "Bob", avatar, 1);
  ASSERT_EQ(bob.reply.code(), kOk);

  Reply ok = c.pwdLogin(bob.username, bob.pwd);
  ASSERT_EQ(ok.code(), kOk) << ok.body;
  EXPECT_EQ(ok.member("tag"), "PwdLoginResponse");
  EXPECT_EQ(ok.member("nick"), "Bob");
  EXPECT_EQ(ok.member("avatar"), avatar);
  EXPECT_EQ(ok.number("gender"), 1);
  EXPECT_EQ(ok.member("token").size(), 64u);
  // A token from a password login opens the record just as one from an SSO login does.
  EXPECT_EQ(c.download(bob.username, ok.member("token")).code(), kOk);

  // A wrong password, an unknown name and an empty name get the same code, so the answer does not
  // tell whether an account exists.
  EXPECT_EQ(c.pwdLogin(bob.username, bob.pwd + "x").code(), "200002");
  // Fourteen characters, the length of an issued username, so this is refused because the name is
  // unknown and not because of its length.
  EXPECT_EQ(c.pwdLogin("gr000000000000", bob.pwd).code(), "200002");
  EXPECT_EQ(c.pwdLogin("", bob.pwd).code(), "200002");
  EXPECT_FALSE(c.pwdLogin(bob.username, "wrong").has("token"));
}

TEST_F(ServerTest, SsoLoginRefusesIdentitiesTheVerifierDoesNotAccept) {
  Client c = client();
  // Made for the pair (1, "alice"). The first rows below send it with another uid or another type,
  // so they pass only if the token is bound to both.
  const std::string forAlice = grserver::DevIdentityVerifier::accessTokenFor(GR_BUILD_DEV_IDENTITY_KEY, 1, "alice");
  struct Case {
    const char* what;
    int type;
    const char* uid;
    std::string accessToken;
  };
  const Case cases[] = {
      {"another uid's token", 1, "mallory", forAlice},
      {"another login type's token", 2, "alice", forAlice},
      {"a token made with another key", 1, "alice",
       grserver::DevIdentityVerifier::accessTokenFor("not-the-identity-key", 1, "alice")},
      {"an upper-case token", 1, "alice",
       [&] {
         // Works on a copy, since the other rows use forAlice too. The row shows that the
         // comparison respects case.
         std::string s = forAlice;
         for (char& ch : s) ch = static_cast<char>(toupper(ch));
         return s;
       }()},
      {"an unchecked token", 1, "alice", "trust-me"},
  };
  for (const Case& k : cases) {
    // Built by hand because c.sso() has no parameter for an access token, and this test has to
    // send ones that do not fit.
    Body b = Body::common();
    b.num("type", k.type).str("uid", k.uid).str("accessToken", k.accessToken).str("nick", "n").str("avatar", "");
    b.num("gender", 0);
    Reply r = c.post("/login/ssoLogin", b.text());
    EXPECT_EQ(r.code(), "200001") << k.what;
    EXPECT_FALSE(r.has("pwd")) << k.what;
  }
  // A refused login must not leave an account behind, not even for alice, whose uid is a valid
  // one.
  EXPECT_EQ(queryInt(server.dbPath(), "SELECT COUNT(*) FROM accounts"), 0);
}

TEST_F(ServerTest, GuestLoginIsAcceptedAndRecordedPerDevice) {
  Client c = client();
  for (int i = 0; i < 2; ++i) {
    // Username and token are empty, as a guest has neither; the third argument is the device id
    // the row is found by.
    Body b = Body::common("", "", "guest-device");
    b.num("lan", 1).str("resolution", "720x1280").str("tag", "GuestLoginRequest");
    EXPECT_EQ(c.post("/login/guestLogin", b.text()).code(), kOk);
  }
  // The second post raises the counter in the device's row, so two logins give 2. No row at all
  // would give -1.
  EXPECT_EQ(queryInt(server.dbPath(), "SELECT logins FROM guest_logins WHERE device_id = 'guest-device'"), 2);
  EXPECT_EQ(queryInt(server.dbPath(), "SELECT lan FROM guest_logins WHERE device_id = 'guest-device'"), 1);
}

// --- records -----------------------------------------------------------------

TEST_F(ServerTest, ANewAccountsRecordIsWhatAGuestsFirstStartGrants) {
  Client c = client();
  Client::Login l = c.sso(1, "newcomer");
  Reply r = c.download(l.username, l.token);
  ASSERT_EQ(r.code(), kOk) << r.body;
  EXPECT_EQ(r.member("tag"), "DownloadPlayerDataResponse");
  // Other tests count on this starting value: gold still at 60 is their proof that a refused
  // upload stored nothing.
  EXPECT_EQ(r.number("gold"), 60);
  EXPECT_EQ(r.number("energy"), 5);
  EXPECT_EQ(r.number("recoverTime"), 0);
  EXPECT_EQ(r.number("adPaid"), 0);
  const char* cars[] = {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler", "car_volkswagen_beetle",
                        "car_maserati_gts"};
  // The members count from 1 and the array from 0: i = 0 compares active_car_1 with car_mustang.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.member(("active_car_" + std::to_string(i + 1)).c_str()), cars[i]);
  // Presence is checked apart from the value, so that a missing member cannot pass as an empty
  // text.
  EXPECT_TRUE(r.has("levels"));
  EXPECT_EQ(r.member("levels"), "");
  // The member is JSON inside a JSON string and is compared as exact text, so order and spacing
  // matter. The cars stand here in alphabetical order, unlike the active cars above, which follow
  // their slots.
  EXPECT_EQ(r.member("props"),
            R"({"props":[{"cars":["car_alfa_romeo","car_jeep_wrangler","car_maserati_gts","car_mustang",)"
            R"("car_volkswagen_beetle"]}]})");
  EXPECT_EQ(r.member("tasks"), R"({"tasks":[]})");
  EXPECT_EQ(r.member("gross"), R"({"gross":[]})");
}

TEST_F(ServerTest, EveryUploadMemberIsStoredAndSurvivesARestart) {
  Client::Login l = client().sso(1, "carol");
  ASSERT_EQ(l.reply.code(), kOk);
  // The zero count of hammer is there on purpose: it must come back as sent and not be dropped as
  // empty.
  const std::string props = R"({"props":[{"gas_primary":3},{"hammer":0},{"cars":["car_mustang","car_taxi"]}]})";
  // Each pair is a member and its raw JSON value: numbers go in as they are, texts through
  // quoted(). The order matters, because the later tasks and gross uploads are merged into what
  // the earlier ones stored.
  const std::pair<const char*, std::string> uploads[] = {
      {"gold", "1234"},
      {"energy", "7"},
      {"recoverTime", "1700000123"},
      {"adPaid", "1"},
      {"active_car_1", quoted("car_taxi")},
      {"active_car_5", quoted("")},
      {"levels", quoted("3102")},
      {"props", quoted(props)},
      {"tasks", quoted(R"({"tasks":[{"daily_pass_3":1},{"main_pass_10":0}]})")},
      {"tasks", quoted(R"({"tasks":[{"main_pass_10":2}]})")},  // one task: merged with the others
      {"gross", quoted(R"({"gross":[{"blueCleared":12},{"shareCount":3}]})")},
      {"gross", quoted(R"({"gross":[{"shareCount":4}]})")},  // one counter: merged
      {"gross", quoted(R"({"gross":[]})")},                  // nothing unsynchronised: still accepted
  };
  {
    // The block ends this client before the restart, so the checks below go through new
    // connections.
    Client c = client();
    for (const auto& u : uploads) {
      // One member per request, as the server refuses an upload with two of them (see "two members
      // to store" below).
      Reply r = c.upload(l.username, l.token, u.first, u.second);
      EXPECT_EQ(r.code(), kOk) << u.first << " " << u.second << ": " << r.body;
      EXPECT_EQ(r.member("tag"), "UploadPlayerDataResponse");
    }
  }
  // Run before and after the restart with the same expectations. ASSERT_EQ needs a function
  // returning void and leaves just this lambda, not the test.
  auto check = [&](const Reply& r) {
    ASSERT_EQ(r.code(), kOk) << r.body;
    EXPECT_EQ(r.number("gold"), 1234);
    EXPECT_EQ(r.number("energy"), 7);
    EXPECT_EQ(r.number("recoverTime"), 1700000123);
    EXPECT_EQ(r.number("adPaid"), 1);
    EXPECT_EQ(r.member("active_car_1"), "car_taxi");
    // Slot 2 was not uploaded and keeps its first car, while slot 5 was uploaded as an empty text
    // and is now empty.
    EXPECT_EQ(r.member("active_car_2"), "car_alfa_romeo");
    EXPECT_EQ(r.member("active_car_5"), "");
    EXPECT_EQ(r.member("levels"), "3102");
    // Props are replaced as a whole, unlike tasks and gross: the granted cars are gone and the
    // uploaded text comes back unchanged.
    EXPECT_EQ(r.member("props"), props);
    // Merged by name: daily_pass_3 stays at 1 from the first upload, and main_pass_10 goes from 0
    // to 2 by the second.
    EXPECT_EQ(r.member("tasks"), R"({"tasks":[{"daily_pass_3":1},{"main_pass_10":2}]})");
    // blueCleared keeps 12, shareCount goes from 3 to 4, and the upload with the empty array
    // removed neither.
    EXPECT_EQ(r.member("gross"), R"({"gross":[{"blueCleared":12},{"shareCount":4}]})");
  };
  check(client().download(l.username, l.token));
  // The same database file is opened by a new process, so whatever had been kept in memory alone
  // would be missing in the second check.
  ASSERT_TRUE(server.restart()) << server.log();
  check(client().download(l.username, l.token));  // the token survives too
  EXPECT_EQ(client().pwdLogin(l.username, l.pwd).code(), kOk);
}

TEST_F(ServerTest, RefusedRequestsAnswerTheirCodeAndChangeNothing) {
  Client c = client();
  Client::Login dave = c.sso(1, "dave");
  Client::Login erin = c.sso(1, "erin");
  ASSERT_EQ(dave.reply.code(), kOk);
  // Gives the record one value that differs from a new account's, so that a reset to the defaults
  // would also show in the comparison.
  ASSERT_EQ(c.upload(dave.username, dave.token, "levels", quoted("21")).code(), kOk);
  const std::string before = recordOf(c.download(dave.username, dave.token));

  const std::string upload = "/gaming/uploadPlayerData";
  // A valid upload of 999 gold. Several rows below spoil it in one place, and at the end it is
  // sent unspoiled to show that nothing else was wrong with it.
  const std::string good = Client::uploadBody(dave.username, dave.token, "gold", "999");
  // Starts from dave's valid common members and token, so a row fails because of the members it
  // adds and not because of its identity.
  auto withMembers = [&](const std::function<void(Body&)>& add) {
    Body b = Body::common(dave.username, dave.token);
    add(b);
    return b.text();
  };
  // 100,000 levels make 200,000 bytes, well under the body limit, so the refusal has to come from
  // the JSON check (100001) and not from the size (100003). A parser that recursed without a bound
  // could run out of stack on it.
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* what;
    std::string body;
    std::string sign;  // empty: signed correctly
    const char* code;
  };
  // The expected codes follow the kind of mistake: 100002 for the signature, 200003 for a token
  // that does not fit the name, 100001 for a body of the wrong form or type, 300001 for a member
  // of the right type with a value that is refused. Gold "9.5" is thus 100001, but gold -1 is
  // 300001.
  const std::vector<Case> cases = {
      {"forged signature", good, Client::sign(good + " "), "100002"},
      {"signature made with another secret", good, Client::sign(good, "another-secret-20byt"), "100002"},
      {"signature in capitals", good,
       [&] {
         // The digits are right and just the case differs, so the signature must match exactly as
         // it is written.
         std::string s = Client::sign(good);
         for (char& ch : s) ch = static_cast<char>(toupper(ch));
         return s;
       }(),
       "100002"},
      {"no signature", good, "-", "100002"},
      {"wrong token", Client::uploadBody(dave.username, std::string(64, 'a'), "gold", "999"), "", "200003"},
      {"no token", Client::uploadBody(dave.username, "", "gold", "999"), "", "200003"},
      {"another account's token", Client::uploadBody(dave.username, erin.token, "gold", "999"), "", "200003"},
      {"token of the account under another name", Client::uploadBody(erin.username, dave.token, "gold", "999"), "",
       "200003"},
      {"malformed JSON", good.substr(0, good.size() - 1), "", "100001"},
      {"not an object", "[" + good + "]", "", "100001"},
      {"deeply nested JSON", withMembers([&](Body& b) { b.raw("gold", "999").raw("deep", nested); }), "", "100001"},
      {"a member given twice", withMembers([](Body& b) { b.raw("gold", "999").raw("gold", "5"); }), "", "100001"},
      {"invalid UTF-8", withMembers([](Body& b) { b.raw("levels", "\"\xff\xfe\""); }), "", "100001"},
      {"common member of the wrong type", withMembers([](Body& b) {
                                            // The position is looked up in good but used on this
                                            // body, so appVersion must stand at the same offset in
                                            // both; they share their leading common members. The
                                            // 14 characters "appVersion":1 are swapped for the
                                            // same member with the value as text. If the member
                                            // were not found, replace() would throw.
                                            b.raw("gold", "999");
                                          }).replace(good.find("\"appVersion\":1"), 14, "\"appVersion\":\"1\""),
       "", "100001"},
      {"gold as a string", Client::uploadBody(dave.username, dave.token, "gold", "\"999\""), "", "100001"},
      {"gold as a fraction", Client::uploadBody(dave.username, dave.token, "gold", "9.5"), "", "100001"},
      {"gold beyond 32 bits", Client::uploadBody(dave.username, dave.token, "gold", "4294967296"), "", "100001"},
      {"levels as a number", Client::uploadBody(dave.username, dave.token, "levels", "3102"), "", "100001"},
      {"props as an object", Client::uploadBody(dave.username, dave.token, "props", R"({"props":[]})"), "", "100001"},
      {"no member to store", withMembers([](Body& b) { b.str("tag", "UploadPlayerDataRequest"); }), "", "100001"},
      {"two members to store", withMembers([](Body& b) { b.raw("gold", "1").raw("energy", "2"); }), "", "100001"},
      {"a member that is not stored", withMembers([](Body& b) { b.raw("active_car_6", "\"car_taxi\""); }), "",
       "100001"},
      {"negative gold", Client::uploadBody(dave.username, dave.token, "gold", "-1"), "", "300001"},
      {"adPaid 2", Client::uploadBody(dave.username, dave.token, "adPaid", "2"), "", "300001"},
      {"levels with a 4", Client::uploadBody(dave.username, dave.token, "levels", quoted("3142")), "", "300001"},
      {"levels with a letter", Client::uploadBody(dave.username, dave.token, "levels", quoted("3x")), "", "300001"},
      {"levels too long", Client::uploadBody(dave.username, dave.token, "levels", quoted(std::string(10001, '1'))), "",
       "300001"},
      {"car name with a slash", Client::uploadBody(dave.username, dave.token, "active_car_2", quoted("../x")), "",
       "300001"},
      {"props that are no JSON", Client::uploadBody(dave.username, dave.token, "props", quoted("{props")), "",
       "300001"},
      {"props without cars",
       Client::uploadBody(dave.username, dave.token, "props", quoted(R"({"props":[{"gas_primary":3}]})")), "",
       "300001"},
      {"props with a negative count",
       Client::uploadBody(dave.username, dave.token, "props", quoted(R"({"props":[{"hammer":-2},{"cars":[]}]})")), "",
       "300001"},
      {"tasks with state 3",
       Client::uploadBody(dave.username, dave.token, "tasks", quoted(R"({"tasks":[{"daily_pass_3":3}]})")), "",
       "300001"},
      {"tasks as an empty text", Client::uploadBody(dave.username, dave.token, "tasks", quoted("")), "", "300001"},
      {"counters under another array name",
       Client::uploadBody(dave.username, dave.token, "gross", quoted(R"({"counters":[{"a":1}]})")), "", "300001"},
      {"counter value as a string",
       Client::uploadBody(dave.username, dave.token, "gross", quoted(R"({"gross":[{"a":"1"}]})")), "", "300001"},
  };
  for (const Case& k : cases) {
    // An empty sign means the correct one, computed here over the final body. "-" sends the
    // request with no signature through postTo(), and other text is sent as it stands.
    const std::string sign = k.sign.empty() ? Client::sign(k.body) : k.sign == "-" ? "" : k.sign;
    Reply r = k.sign == "-" ? c.postTo(upload, k.body) : c.postSigned(upload, k.body, sign);
    // The answer is cut to 200 characters to keep a failure message readable.
    EXPECT_EQ(r.code(), k.code) << k.what << ": " << r.body.substr(0, 200);
    // The refusal must show in the HTTP status too, not just in the return code.
    EXPECT_NE(r.status, 200) << k.what;
  }
  // One comparison after all rows is enough: a single row that had stored something for dave would
  // change the text.
  EXPECT_EQ(recordOf(c.download(dave.username, dave.token)), before);
  EXPECT_EQ(c.download(dave.username, dave.token).number("gold"), 60);
  // The server is still whole after all of that.
  EXPECT_EQ(c.post(upload, good).code(), kOk);
  EXPECT_EQ(c.download(dave.username, dave.token).number("gold"), 999);
}

TEST_F(ServerTest, DownloadNeedsTheAccountsOwnToken) {
  Client c = client();
  Client::Login frank = c.sso(1, "frank");
  Client::Login grace = c.sso(1, "grace");
  EXPECT_EQ(c.download(frank.username, frank.token).code(), kOk);
  // Both tokens are valid, but this one belongs to grace: a token counts for its own account and
  // not for another name.
  EXPECT_EQ(c.download(frank.username, grace.token).code(), "200003");
  EXPECT_EQ(c.download(frank.username, "").code(), "200003");
  EXPECT_EQ(c.download("", frank.token).code(), "200003");
  // A refusal must not carry the record along with its code.
  EXPECT_FALSE(c.download(frank.username, grace.token).has("gold"));
}

TEST(ServerTokens, AnExpiredTokenIsRefusedAndALoginIssuesAFreshOne) {
  ServerProcess::Settings s;
  // This replaces the whole default text, so passwordIterations has to be repeated or logins would
  // lose their fast setting.
  s.configJson = R"({"passwordIterations":1000,"tokenLifetimeSeconds":1})";
  ServerProcess server(s);
  ASSERT_TRUE(server.start()) << server.log();
  Client c(server.port());
  Client::Login l = c.sso(1, "heidi");
  ASSERT_EQ(c.download(l.username, l.token).code(), kOk);
  // 300 ms more than the lifetime of one second. The good download above has to happen within that
  // second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_EQ(c.download(l.username, l.token).code(), "200003");
  EXPECT_EQ(c.upload(l.username, l.token, "gold", "5").code(), "200003");
  // The password outlives the token, so a client can get a new token without another SSO login.
  Reply fresh = c.pwdLogin(l.username, l.pwd);
  ASSERT_EQ(fresh.code(), kOk);
  Reply r = c.download(l.username, fresh.member("token"));
  EXPECT_EQ(r.code(), kOk);
  // Still the starting amount: the upload of 5 with the expired token was not stored.
  EXPECT_EQ(r.number("gold"), 60);
}

// Two processes on one database: nothing a request needs is kept in a
// process, so either serves what the other stored.
TEST(ServerProcesses, TwoServersOnOneDatabaseServeTheSamePlayers) {
  // Declared before the second server and therefore destroyed after it. The shared database lies
  // in this one's folder, which must last until the second process has stopped.
  ServerProcess first;
  ASSERT_TRUE(first.start()) << first.log();
  ServerProcess::Settings s;
  // Just the database is shared; the second server still has its own folder with its configuration
  // and log, and its own free port.
  s.dbPath = first.dbPath();
  ServerProcess second(s);
  ASSERT_TRUE(second.start()) << second.log();
  Client a(first.port()), b(second.port());
  Client::Login l = a.sso(1, "ivan");
  // The token was issued by the first process and is accepted by the second, so it has to be
  // looked up in the database.
  ASSERT_EQ(b.upload(l.username, l.token, "gold", "77").code(), kOk);
  EXPECT_EQ(a.download(l.username, l.token).number("gold"), 77);
  Reply again = b.pwdLogin(l.username, l.pwd);
  ASSERT_EQ(again.code(), kOk);
  EXPECT_EQ(a.download(l.username, again.member("token")).code(), kOk);
}

// --- the body limit ----------------------------------------------------------

// A raw connection: the request exactly as written, and what came back until
// the answer's JSON closed, the server closed, or `waitMs` passed.
std::string rawExchange(int port, const std::string& request, int waitMs) {
  // A plain socket is used because these requests are meant to be odd: one announces a body that
  // does not follow.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  // When the connection fails the answer stays empty, and the caller's checks on its text fail.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500,000 µs. The
    // timeout holds for each recv() separately, so it limits the silence between two pieces and
    // not the whole exchange.
    timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    ssize_t n;
    // Ends at 0 (the server closed) and at -1 (timeout or error) alike; what arrived before that
    // is returned.
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
      answer.append(buf, static_cast<size_t>(n));
      // The headers must be complete first, so that a brace among them does not count. Leaving at
      // the closing brace avoids waiting for the timeout on a connection the server keeps open.
      const size_t body = answer.find("\r\n\r\n");
      if (body != std::string::npos && answer.back() == '}') break;
    }
  }
  ::close(fd);
  return answer;
}

TEST_F(ServerTest, ABodyOverOneMegabyteIsRefusedBeforeItIsRead) {
  // Only the headers are sent: an answer that comes at once was given
  // without waiting for the two megabytes announced.
  const auto start = std::chrono::steady_clock::now();
  // The signature "x" is wrong as well, yet 100003 is expected and not 100002: the size is judged
  // before the signature.
  const std::string answer = rawExchange(server.port(),
                                         "POST /gaming/uploadPlayerData?sign=x HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                         "Content-Type: application/json\r\nContent-Length: 2000000\r\n\r\n",
                                         3000);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_NE(answer.find(" 413 "), std::string::npos) << answer;
  EXPECT_NE(answer.find("\"returnCode\":\"100003\""), std::string::npos) << answer;
  // Shorter than the 3000 ms wait above, so a server that kept waiting for the body until this
  // side gave up would fail here.
  EXPECT_LT(took, std::chrono::milliseconds(2500));

  // Without a length, in chunks: reading stops at the limit.
  std::string chunked = "POST /config/ad?sign=x HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // 16 pieces of 64 KiB are exactly 1,048,576 bytes, the limit; the 17 sent below go one piece
  // beyond it.
  const std::string piece(64 * 1024, ' ');
  char size[16];
  // A chunk starts with its length in hexadecimal: 65536 gives "10000" and a line end, which fits
  // the buffer.
  std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
  for (int i = 0; i < 17; ++i) chunked += size + piece + "\r\n";
  // The closing chunk completes the request, so its size is the one thing wrong with its framing.
  chunked += "0\r\n\r\n";
  rawExchange(server.port(), chunked, 1000);
  // The answer itself may be lost when the server closes a connection that
  // still holds unread bytes; its log line is not.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.log().find("POST /config/ad 413 100003") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Checked again after the loop, which also ends when the ten seconds are over.
  EXPECT_NE(server.log().find("POST /config/ad 413 100003"), std::string::npos) << server.log();

  // Up to the limit is fine: "/config/ad" reads no member of its own and
  // ignores the padding.
  Client c = client();
  Body b = Body::common().str("tag", "AdConfigRequest");
  const std::string shell = b.text();
  // The opening brace part loses its last character (-1), the text before the padding adds 8 and
  // the closing quote and brace add 2. That is 9 more than the shell, hence the 9 subtracted from
  // the padding to land on 1,048,576.
  const std::string padded =
      shell.substr(0, shell.size() - 1) + ",\"pad\":\"" + std::string(1024 * 1024 - shell.size() - 9, 'p') + "\"}";
  ASSERT_EQ(padded.size(), 1024u * 1024u);
  EXPECT_EQ(c.post("/config/ad", padded).code(), kOk);
  // One byte over is refused unread. As above, the answer may be lost when the
  // server closes the connection on the unread body; when it arrives it says so,
  // and the log says so in any case.
  auto refusals = [&] {
    // Counts the refusals logged so far by searching on from just after each hit; the log is read
    // anew on each call.
    const std::string log = server.log();
    size_t n = 0;
    for (size_t at = log.find("POST /config/ad 413 100003"); at != std::string::npos;
         at = log.find("POST /config/ad 413 100003", at + 1)) {
      ++n;
    }
    return n;
  };
  // The chunked request above has already left one such line, so the test has to look for a rise
  // in the count and not for the line itself.
  const size_t before = refusals();
  // Drops the closing quote and brace and puts them back after two more padding characters, so the
  // JSON stays valid and the size alone is the reason to refuse.
  const std::string code = c.post("/config/ad", padded.substr(0, padded.size() - 2) + "pp\"}").code();
  // An empty code means that no answer arrived, which is allowed here; the log decides.
  if (!code.empty()) {
    EXPECT_EQ(code, "100003");
  }
  const auto logged = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (refusals() == before && std::chrono::steady_clock::now() < logged) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Exactly one more, so the request was neither missed nor counted twice.
  EXPECT_EQ(refusals(), before + 1) << server.log();
}

// --- content and configuration -------------------------------------------------

TEST_F(ServerTest, ResVersionSendsTheWholeNewerTextsAndNothingForCurrentOnes) {
  Client c = client();
  // Sends one version number for all four stores, so each answer is either full or empty
  // throughout. The language code picks the localization file: 0 gives en.plist, 1 gives zh.plist.
  auto ask = [&](int version, int lanCode) {
    Body b = Body::common();
    b.num("lvlVersion", version).num("tasksVersion", version).num("propsVersion", version);
    b.num("localizationVersion", version).num("lanCode", lanCode).str("tag", "ResVersionRequest");
    return c.post("/config/resVersion", b.text());
  };
  // The macro must be a string literal, as it is joined with the slash at compile time.
  const std::string res = GR_SERVER_SOURCE_RES_DIR "/";
  Reply old = ask(0, 0);
  ASSERT_EQ(old.code(), kOk) << old.body.substr(0, 200);
  EXPECT_EQ(old.member("tag"), "ResVersionResponse");
  EXPECT_EQ(old.member("levels"), readFile(res + "levels.json"));
  EXPECT_EQ(old.member("tasks"), readFile(res + "tasks.json"));
  EXPECT_EQ(old.member("props"), readFile(res + "props.json"));
  EXPECT_EQ(old.member("localization"), readFile(res + "localization/en.plist"));
  EXPECT_EQ(ask(0, 1).member("localization"), readFile(res + "localization/zh.plist"));

  // This relies on the shipped files carrying version 1: they are sent to a client at 0 and not to
  // one at 1. Raising a version in res/ means changing this number too.
  Reply current = ask(1, 0);
  ASSERT_EQ(current.code(), kOk);
  for (const char* m : {"levels", "tasks", "props", "localization"}) {
    // The members stay in the answer even with nothing to send; an empty text is what says "up to
    // date".
    EXPECT_TRUE(current.has(m)) << m;
    EXPECT_EQ(current.member(m), "") << m;
  }
  EXPECT_EQ(ask(5, 0).member("levels"), "");  // a client ahead of the server gets nothing either
}

TEST(ServerContent, OnlyTheStoresThatAreBehindGetTextAndBrokenFilesAreNotSent) {
  ServerProcess::Settings s;
  // The process id keeps test programs that run side by side out of each other's folder.
  s.contentDir = std::string("/tmp/gr_content_") + std::to_string(::getpid());
  std::filesystem::create_directories(s.contentDir + "/localization");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the server starts.
  std::ofstream(s.contentDir + "/levels.json") << R"({"version":3,"levels":[]})";
  std::ofstream(s.contentDir + "/tasks.json") << R"({"version":3,"tasks":[)";  // cut short
  std::ofstream(s.contentDir + "/props.json") << R"({"version":1,"props":[]})";
  std::ofstream(s.contentDir + "/localization/en.plist")
      << "<plist><dict><key>a</key><string>b</string></dict></plist>";
  ServerProcess server(s);
  ASSERT_TRUE(server.start()) << server.log();
  Client c(server.port());
  Body b = Body::common();
  // Against the files above: levels are behind (2 < 3), props are level (1 = 1), and tasks and
  // localization ask from 0, so that a usable file of version 1 or more would be sent.
  b.num("lvlVersion", 2).num("tasksVersion", 0).num("propsVersion", 1).num("localizationVersion", 0).num("lanCode", 0);
  Reply r = c.post("/config/resVersion", b.text());
  // A broken file leaves its own member empty but does not fail the request.
  EXPECT_EQ(r.code(), kOk);
  EXPECT_EQ(r.member("levels"), R"({"version":3,"levels":[]})");
  EXPECT_EQ(r.member("tasks"), "");
  EXPECT_EQ(r.member("props"), "");
  EXPECT_EQ(r.member("localization"), "");  // no version entry
  EXPECT_NE(server.log().find("tasks.json is not a JSON object"), std::string::npos) << server.log();
  // Stopped by hand, because the destructor would run only after the content folder had been
  // removed.
  server.stop();
  std::error_code ec;
  std::filesystem::remove_all(s.contentDir, ec);
}

TEST(ServerConfig, AdAndApkVersionAnswerFromTheConfiguration) {
  ServerProcess::Settings s;
  s.configJson = R"({"passwordIterations":1000,"ad":{"bannerAdRate":40,"interstitialAdRate":15},)"
                 R"("apkVersion":{"latestVersion":7,"updateUrl":"http://127.0.0.1/g.apk","upgradeInfo":"New levels"}})";
  ServerProcess server(s);
  ASSERT_TRUE(server.start()) << server.log();
  Client c(server.port());
  Reply ad = c.post("/config/ad", Body::common().str("tag", "AdConfigRequest").text());
  EXPECT_EQ(ad.code(), kOk);
  EXPECT_EQ(ad.member("tag"), "AdConfigResponse");
  EXPECT_EQ(ad.number("bannerAdRate"), 40);
  EXPECT_EQ(ad.number("interstitialAdRate"), 15);
  Reply apk = c.post("/config/apkVersion", Body::common().str("tag", "ApkVersionRequest").text());
  EXPECT_EQ(apk.code(), kOk);
  EXPECT_EQ(apk.number("latestVersion"), 7);
  EXPECT_EQ(apk.member("updateUrl"), "http://127.0.0.1/g.apk");
  EXPECT_EQ(apk.member("upgradeInfo"), "New levels");
}

TEST_F(ServerTest, ApkVersionDefaultsToTheBuildsVersionSoNoUpdateIsOffered) {
  Reply apk = client().post("/config/apkVersion", Body::common().text());
  EXPECT_EQ(apk.code(), kOk);
  // Without an apkVersion entry in the configuration the server reports the version of its build,
  // so a client of the same build sees nothing newer.
  EXPECT_EQ(apk.number("latestVersion"), GR_BUILD_VERSION_CODE);
  EXPECT_EQ(apk.member("updateUrl"), "");
}

TEST(ServerAnalytics, EventsAreStoredAndEachDeviceKeepsOnlyItsNewest) {
  ServerProcess::Settings s;
  // A limit of 3 is small enough to be passed by the five events below.
  s.configJson = R"({"passwordIterations":1000,"analyticsEventsPerDevice":3})";
  ServerProcess server(s);
  ASSERT_TRUE(server.start()) << server.log();
  Client c(server.port());
  for (int i = 1; i <= 5; ++i) {
    Body b = Body::common("", "", "phone-a");
    b.str("event", "level_start").num("intValue", i);
    EXPECT_EQ(c.post("/analytics/analytics", b.text()).code(), kOk);
  }
  // Sends a text value and no number; the missing number must be stored as NULL and not as 0,
  // which the last query checks.
  Body named = Body::common("", "", "phone-b");
  named.str("tag", "AnalyticsRequest").str("event", "event").str("strValue", "launch");
  EXPECT_EQ(c.post("/analytics/analytics", named.text()).code(), kOk);
  Body bad = Body::common("", "", "phone-b");
  bad.num("event", 3);
  EXPECT_EQ(c.post("/analytics/analytics", bad.text()).code(), "100001");

  const std::string db = server.dbPath();
  EXPECT_EQ(queryInt(db, "SELECT COUNT(*) FROM analytics WHERE device_id = 'phone-a'"), 3);
  // Of the values 1 to 5 the newest three are 3, 4 and 5. A minimum of 3 shows that the oldest
  // were dropped and not the latest.
  EXPECT_EQ(queryInt(db, "SELECT MIN(int_value) FROM analytics WHERE device_id = 'phone-a'"), 3);
  EXPECT_EQ(queryInt(db,
                     "SELECT COUNT(*) FROM analytics WHERE device_id = 'phone-b' AND str_value = 'launch' "
                     "AND int_value IS NULL"),
            1);
}

TEST_F(ServerTest, PreWxPayAnswersASandboxPrePayment) {
  Client c = client();
  Body b = Body::common();
  b.str("tag", "PreWxPayRequest").num("item", 3).num("quantity", 1);
  Reply r = c.post("/payment/preWxPay", b.text());
  ASSERT_EQ(r.code(), kOk) << r.body;
  EXPECT_EQ(r.member("tag"), "PreWxPayResponse");
  rapidjson::Document info;
  // prepayInfo is a text that holds JSON itself, so it needs a parse of its own.
  info.Parse(r.member("prepayInfo").c_str());
  // Has to be an ASSERT: RapidJSON's member access below requires an object.
  ASSERT_TRUE(info.IsObject()) << r.member("prepayInfo");
  EXPECT_TRUE(info["sandbox"].GetBool());
  EXPECT_EQ(info["item"].GetInt(), 3);
  EXPECT_FALSE(r.member("payMsg").empty());
  Body unknown = Body::common();
  unknown.num("item", 9).num("quantity", 1);
  EXPECT_EQ(c.post("/payment/preWxPay", unknown.text()).code(), "100001");
}

// --- pictures, paths and methods ------------------------------------------------

TEST_F(ServerTest, AvatarPicturesAreServedAsPngByIdAndNothingElseByGet) {
  Client c = client();
  Reply a = c.get("/avatar/alice.png");
  ASSERT_EQ(a.status, 200);
  // The eight bytes every PNG file starts with; the length is given so that exactly these are
  // compared.
  EXPECT_EQ(a.body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The picture depends on the id alone: the same id gives the same bytes again, and another id
  // gives a different picture.
  EXPECT_EQ(c.get("/avatar/alice.png").body, a.body);
  EXPECT_NE(c.get("/avatar/bob-2.png").body, a.body);
  // %2F is an encoded slash, so the id would become a path leading out of the folder; an id of 65
  // characters is refused the same way.
  EXPECT_EQ(c.get("/avatar/..%2Fsecret.png").status, 404);
  EXPECT_EQ(c.get("/avatar/" + std::string(65, 'a') + ".png").status, 404);
  // The path exists but takes no GET, hence 405; an unknown path below gives 404 with a code of
  // its own.
  Reply getEndpoint = c.get("/config/ad");
  EXPECT_EQ(getEndpoint.status, 405);
  EXPECT_EQ(getEndpoint.code(), "100005");
  Reply unknown = c.post("/config/nothing", Body::common().text());
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.code(), "100004");
}

// --- what is written down ---------------------------------------------------------

TEST_F(ServerTest, NeitherTheLogNorTheDatabaseHoldsAPasswordOrToken) {
  Client c = client();
  Client::Login l = c.sso(1, "judy", "Judy-Marker");
  Reply again = c.pwdLogin(l.username, l.pwd);
  ASSERT_EQ(again.code(), kOk);
  ASSERT_EQ(c.upload(l.username, l.token, "levels", quoted("333")).code(), kOk);
  c.pwdLogin(l.username, "wrong-password-marker");
  // Stopping first lets the server finish its writing, so the log and database files no longer
  // change while they are searched. They stay until the server object is destroyed.
  server.stop();

  const std::string log = server.log();
  EXPECT_NE(log.find("POST /login/ssoLogin 200 000000"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /gaming/uploadPlayerData 200 000000"), std::string::npos) << log;
  EXPECT_NE(log.find("POST /login/pwdLogin 401 200002"), std::string::npos) << log;
  // Computed from the key, type and uid of judy's login, to search the log for the proof of
  // identity as well.
  const std::string accessToken = grserver::DevIdentityVerifier::accessTokenFor(GR_BUILD_DEV_IDENTITY_KEY, 1, "judy");
  for (const std::string& secret : {l.pwd, l.token, again.member("token"), accessToken,
                                    std::string("wrong-password-marker"), std::string("Judy-Marker")}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  std::string stored;
  // In WAL mode SQLite can keep recent changes beside the main file, so the side files are
  // searched too. Those that are gone after the stop add nothing.
  for (const char* suffix : {"", "-wal", "-shm"}) stored += readFile(server.dbPath() + suffix);
  // The nickname is not in this list: the server has to store it, as a password login sends it
  // back.
  for (const std::string& secret : {l.pwd, l.token, again.member("token")}) {
    EXPECT_EQ(stored.find(secret), std::string::npos) << secret;
  }
  EXPECT_NE(stored.find(l.username), std::string::npos);  // the file was read at all
}

}  // namespace
