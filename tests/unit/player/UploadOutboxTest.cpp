// The outbox of failed uploads: kept in order of the changes whatever order
// their failures arrive in, out of date once a newer upload of the same member
// got through (only the keys it carried, for the merged counters and tasks),
// and a damaged store text costs nothing but its entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/UploadOutbox.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;
using Entry = UploadOutbox::Entry;

Entry number(uint64_t seq, const std::string& member, int value) {
  Entry e;
  e.seq = seq;
  e.member = member;
  e.isInt = true;
  e.intValue = value;
  return e;
}
Entry text(uint64_t seq, const std::string& member, const std::string& value) {
  Entry e;
  e.seq = seq;
  e.member = member;
  e.text = value;
  return e;
}

// "member=value" per entry, oldest first.
std::vector<std::string> listed(const std::string& account) {
  std::vector<std::string> out;
  for (const auto& e : UploadOutbox::load(account)) {
    out.push_back(e.member + "=" + (e.isInt ? std::to_string(e.intValue) : e.text));
  }
  return out;
}

TEST(UploadOutbox, KeepsChangesInTheirOrderPerAccount) {
  Env env(false);
  UploadOutbox::add("gr1", number(30, "gold", 90));
  UploadOutbox::add("gr1", text(10, "levels", "31"));  // an earlier change that failed later
  UploadOutbox::add("gr1", number(20, "gold", 88));
  UploadOutbox::add("gr2", number(15, "energy", 4));
  EXPECT_EQ(listed("gr1"), (std::vector<std::string>{"levels=31", "gold=88", "gold=90"}));
  EXPECT_EQ(listed("gr2"), std::vector<std::string>{"energy=4"});

  UploadOutbox::remove("gr1", 20);
  UploadOutbox::remove("gr1", 999);  // not there: nothing happens
  EXPECT_EQ(listed("gr1"), (std::vector<std::string>{"levels=31", "gold=90"}));
  UploadOutbox::remove("gr2", 15);
  EXPECT_TRUE(UploadOutbox::isEmpty("gr2"));
  EXPECT_FALSE(Env::store()->hasKey(UploadOutbox::storeKey("gr2")));
}

TEST(UploadOutbox, ANewerUploadThatGotThroughMakesOlderEntriesOfItsMemberOutOfDate) {
  struct Case {
    const char* what;
    Entry accepted;
    std::vector<std::string> left;
  } cases[] = {
      {"a newer gold", number(50, "gold", 70), {"gross={\"gross\":[{\"a\":1},{\"b\":2}]}", "energy=3"}},
      {"an older gold", number(5, "gold", 70), {"gold=60", "gross={\"gross\":[{\"a\":1},{\"b\":2}]}", "energy=3"}},
      {"one counter of two",
       text(50, "gross", R"({"gross":[{"b":9}]})"),
       {"gold=60", "gross={\"gross\":[{\"a\":1}]}", "energy=3"}},
      {"both counters", text(50, "gross", R"({"gross":[{"b":9},{"a":0}]})"), {"gold=60", "energy=3"}},
      {"no counter",
       text(50, "gross", R"({"gross":[]})"),
       {"gold=60", "gross={\"gross\":[{\"a\":1},{\"b\":2}]}", "energy=3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Env env(false);
    UploadOutbox::add("gr1", number(10, "gold", 60));
    UploadOutbox::add("gr1", text(20, "gross", R"({"gross":[{"a":1},{"b":2}]})"));
    UploadOutbox::add("gr1", number(60, "energy", 3));
    UploadOutbox::supersede("gr1", c.accepted);
    EXPECT_EQ(listed("gr1"), c.left);
  }
}

TEST(UploadOutbox, ADamagedTextReadsAsItsGoodEntriesOnly) {
  struct Case {
    std::string stored;
    std::vector<std::string> read;
  } cases[] = {
      {"not json", {}},
      {"[]", {}},
      {std::string(200000, '[') + std::string(200000, ']'), {}},
      {R"({"uploads":7})", {}},
      {R"({"uploads":[{"seq":2,"member":"gold","value":5},{"seq":"x","member":"gold","value":1},)"
       R"({"seq":1,"member":"","value":1},{"seq":3,"member":"levels","value":[1]},)"
       R"({"seq":1,"member":"props","value":"{}"}]})",
       {"props={}", "gold=5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.substr(0, 40));
    Env env(false);
    Env::store()->setStringForKey(UploadOutbox::storeKey("gr1"), c.stored);
    EXPECT_EQ(listed("gr1"), c.read);
  }
}

TEST(UploadOutbox, OnlyRefusalsOfTheUploadItselfCountAsInvalid) {
  for (const char* code : {"100001", "100003", "300001"}) EXPECT_TRUE(UploadOutbox::isRefusedAsInvalid(code));
  // The token, the signature, the store, or no answer at all: worth sending again.
  for (const char* code : {"200003", "100002", "500001", "", "000000"}) {
    EXPECT_FALSE(UploadOutbox::isRefusedAsInvalid(code)) << code;
  }
}
}  // namespace
