// The server's pieces that need no process: the signature and identity
// derivation the client must reproduce, and the player-text forms.
#include <gtest/gtest.h>

#include "Crypto.h"
#include "IdentityVerifier.h"
#include "PlayerTexts.h"
#include "Service.h"

namespace {

// Vectors made with md5sum and openssl dgst -hmac, so that the client side
// can check its own code against the same figures.
TEST(Signatures, MatchTheClientsMd5OfBodyAndSecretAndTheDocumentedIdentityToken) {
  // Fixed figures pin the order of the arguments, the hash and its lower-case hex form. A change
  // to any of these would break clients that compute the same signature.
  EXPECT_EQ(grserver::requestSignature("abc", "gummyrace-dev-secret"), "ede46a5ae68ee0c98aebe37b171aaa05");
  EXPECT_EQ(grserver::DevIdentityVerifier::accessTokenFor("gummyrace-dev-identity-key", 1, "alice"),
            "f550532b551b31a25a6cff4abe17970f965a6f4ed05d198657d7b6c8da763b91");
  grserver::DevIdentityVerifier verifier("gummyrace-dev-identity-key");
  const std::string token = grserver::DevIdentityVerifier::accessTokenFor("gummyrace-dev-identity-key", 1, "alice");
  EXPECT_TRUE(verifier.verify(1, "alice", token));
  EXPECT_FALSE(verifier.verify(2, "alice", token));  // bound to the login type
  // One changed letter in the uid is enough to refuse the token, so it cannot be used for another
  // player of the same login type.
  EXPECT_FALSE(verifier.verify(1, "alicf", token));
  // The token has 64 hex digits; its first 63 are all correct, yet a shortened token must not
  // match.
  EXPECT_FALSE(verifier.verify(1, "alice", token.substr(0, 63)));
  EXPECT_FALSE(grserver::DevIdentityVerifier("another-identity-key").verify(1, "alice", token));
}

// Each text goes through all four checks, so a row also shows that a text of one form is refused
// by the other three. The empty text, for instance, counts as levels but not as props, tasks or
// counters.
TEST(PlayerTexts, AcceptExactlyTheClientsForms) {
  struct Case {
    const char* text;
    bool levels, props, tasks, counters;
  };
  // Levels are a plain run of digits, while the others are a JSON object whose single member is
  // props, tasks or gross. Task values 0 and 2 pass but 3 does not, and a task may not appear
  // twice. Counters must be numbers: 12 passes and "12" in quotes fails.
  const Case cases[] = {
      {"", true, false, false, false},
      {"3102", true, false, false, false},
      {"31024", false, false, false, false},
      {"31a", false, false, false, false},
      {R"({"props":[{"cars":[]}]})", false, true, false, false},
      {R"({"props":[{"gas_advance":0},{"gas_primary":3},{"cars":["car_mustang"]}]})", false, true, false, false},
      {R"({"props":[{"gas_primary":3}]})", false, false, false, false},                       // no cars
      {R"({"props":[{"cars":[]},{"gas_primary":3}]})", false, false, false, false},           // cars not last
      {R"({"props":[{"gas_primary":-1},{"cars":[]}]})", false, false, false, false},          // negative count
      {R"({"props":[{"gas_primary":1.5},{"cars":[]}]})", false, false, false, false},         // not an integer
      {R"({"props":[{"a":1,"b":2},{"cars":[]}]})", false, false, false, false},               // two members
      {R"({"props":[{"x y":1},{"cars":[]}]})", false, false, false, false},                   // not a name
      {R"({"props":[{"cars":["car_mustang","car_mustang"]}]})", false, false, false, false},  // a car twice
      {R"({"props":[{"cars":[[1]]}]})", false, false, false, false},
      {R"({"tasks":[]})", false, false, true, false},
      {R"({"tasks":[{"daily_pass_3":2},{"main_1":0}]})", false, false, true, false},
      {R"({"tasks":[{"daily_pass_3":3}]})", false, false, false, false},
      {R"({"tasks":[{"daily_pass_3":1},{"daily_pass_3":2}]})", false, false, false, false},
      {R"({"gross":[{"blueCleared":12},{"shareCount":3}]})", false, false, false, true},
      {R"({"gross":[{"blueCleared":"12"}]})", false, false, false, false},
      {R"({"counters":[{"blueCleared":12}]})", false, false, false, false},
      {R"({"gross":[{"blueCleared":12}],"more":1})", false, false, false, false},
      {R"({"gross":[[{"blueCleared":12}]]})", false, false, false, false},
      {"not json", false, false, false, false},
  };
  for (const Case& c : cases) {
    // Only the return values are checked. The map is new for each case, so entries read from one
    // text cannot affect the next.
    std::map<std::string, int> entries;
    EXPECT_EQ(grserver::isValidLevelsText(c.text), c.levels) << c.text;
    EXPECT_EQ(grserver::isValidPropsText(c.text), c.props) << c.text;
    EXPECT_EQ(grserver::readTasksText(c.text, entries), c.tasks) << c.text;
    EXPECT_EQ(grserver::readCountersText(c.text, entries), c.counters) << c.text;
  }
  // The digit 1 is accepted in "3102" above, so only the length, one past the limit, can cause the
  // refusal.
  EXPECT_FALSE(grserver::isValidLevelsText(std::string(grserver::TextLimits::MAX_LEVELS + 1, '1')));
  std::map<std::string, int> entries;
  // The JSON takes 19 bytes and the NUL is the 20th. The explicit length keeps it in the string,
  // where building from the pointer alone would drop it; a text with something after its closing
  // brace must be refused.
  EXPECT_FALSE(grserver::readCountersText(std::string("{\"gross\":[{\"a\":1}]}\0", 20), entries));
}

// The values are pinned exactly, so changing what a new player starts with means changing this
// test too.
TEST(PlayerTexts, StarterRecordIsAGuestsFirstStart) {
  const grserver::PlayerRecord r = grserver::Service::starterRecord();
  EXPECT_EQ(r.gold, 60);
  EXPECT_EQ(r.energy, 5);
  EXPECT_EQ(r.recoverTime, 0);
  EXPECT_EQ(r.props, R"({"props":[{"cars":["car_alfa_romeo","car_jeep_wrangler","car_maserati_gts","car_mustang",)"
                     R"("car_volkswagen_beetle"]}]})");
  // The starter text must itself pass the props check: a final cars member that names no car
  // twice.
  EXPECT_TRUE(grserver::isValidPropsText(r.props));
}

}  // namespace
