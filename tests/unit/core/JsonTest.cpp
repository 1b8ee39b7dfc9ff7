#include <gtest/gtest.h>

#include <string>

#include "core/Json.h"

namespace {
std::string nested(size_t depth, char open, char close, const std::string& inner = "") {
  return std::string(depth, open) + inner + std::string(depth, close);
}
}  // namespace

// Outside texts are read iteratively with a cap on the nesting: a text a
// million levels deep is refused (it once overflowed the stack), and so is
// one a level deeper than the cap, while the cap itself still reads.
TEST(JsonTest, NestingIsCappedAndNeverOverflowsTheStack) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    bool tooDeep;
  };
  const Case cases[] = {
      {"object", "{\"version\":3,\"levels\":[\"a\",\"b\"]}", true, false},
      {"a million arrays", nested(1000000, '[', ']'), false, true},
      {"a million arrays, unclosed", std::string(1000000, '['), false, true},
      {"a million objects",
       [] {
         std::string s;
         for (int i = 0; i < 1000000; ++i) s += "{\"a\":";
         return s + "1" + std::string(1000000, '}');
       }(),
       false, true},
      {"at the cap", nested(Json::MAX_DEPTH, '[', ']'), true, false},
      {"one past the cap", nested(Json::MAX_DEPTH + 1, '[', ']'), false, true},
      {"trailing garbage", "{}x", false, false},
      {"two values", "{} {}", false, false},
      {"empty", "", false, false},
      {"cut short", "{\"a\":[1,2", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rapidjson::Document doc;
    Json::ParseResult r = Json::parse(doc, c.text);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.tooDeep, c.tooDeep);
    if (!c.ok) {
      EXPECT_TRUE(doc.IsNull());
    }
  }
  rapidjson::Document doc;
  ASSERT_TRUE(Json::parse(doc, std::string("{\"version\":3,\"levels\":[\"a\",\"b\"]}")));
  EXPECT_EQ(doc["version"].GetInt(), 3);
  EXPECT_EQ(doc["levels"].Size(), 2u);
  EXPECT_TRUE(Json::isObject("{}"));
  EXPECT_FALSE(Json::isObject("[]"));
  EXPECT_FALSE(Json::isObject(nested(200, '[', ']')));
}
