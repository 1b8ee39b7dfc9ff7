/*
 * Checks Value's conversions between scalar types, its copies of nested containers, and assignment
 * of a value's own child over it. The conversions run from one table in which each row gives the
 * expected result of all four accessors.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(Value, ScalarConversions) {
  struct Case {
    const char* name;
    Value v;
    bool b;
    int i;
    double d;
    std::string s;
  };
  // Text turns into a number only when the whole string parses: " 1.5 " gives 1 and 1.5, while
  // "12abc" gives 0 and false, and asString returns both unchanged. The 0.1f row expects the
  // widened float, which differs from the double 0.1.
  const Case cases[] = {
      {"none", Value(), false, 0, 0.0, ""},
      {"true", Value(true), true, 1, 1.0, "true"},
      {"false", Value(false), false, 0, 0.0, "false"},
      {"int", Value(-42), true, -42, -42.0, "-42"},
      {"float", Value(0.1f), true, 0, static_cast<double>(0.1f), "0.1"},
      {"double", Value(2.75), true, 2, 2.75, "2.75"},
      {"double keeps digits", Value(1234567.125), true, 1234567, 1234567.125, "1234567.125"},
      {"int text", Value("12"), true, 12, 12.0, "12"},
      {"real text", Value(" 1.5 "), true, 1, 1.5, " 1.5 "},
      {"true text", Value("true"), true, 1, 1.0, "true"},
      {"zero text", Value("0"), false, 0, 0.0, "0"},
      {"garbage text", Value("12abc"), false, 0, 0.0, "12abc"},
      {"empty text", Value(""), false, 0, 0.0, ""},
      {"huge double clamps", Value(1e20), true, 2147483647, 1e20, "1e+20"},
      {"vector", Value(ValueVector{Value(1)}), false, 0, 0.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.v.asBool(), c.b);
    EXPECT_EQ(c.v.asInt(), c.i);
    EXPECT_DOUBLE_EQ(c.v.asDouble(), c.d);
    EXPECT_EQ(c.v.asString(), c.s);
  }
}

TEST(Value, ContainersAreDeepCopiesAndWrongTypeGivesEmpty) {
  ValueMap inner{{"a", Value(1)}};
  Value v(ValueMap{{"inner", Value(inner)}, {"list", Value(ValueVector{Value("x"), Value(2.5)})}});
  Value copy = v;
  // The write goes two levels down, so a copy that shared its inner maps would also change v.
  copy.asValueMap()["inner"].asValueMap()["a"] = 7;
  EXPECT_EQ(v.asValueMap().at("inner").asValueMap().at("a").asInt(), 1);
  EXPECT_EQ(copy.asValueMap().at("inner").asValueMap().at("a").asInt(), 7);
  EXPECT_NE(v, copy);

  const Value& list = v.asValueMap().at("list");
  EXPECT_EQ(list.getType(), Value::Type::VECTOR);
  EXPECT_TRUE(list.asValueMap().empty());

  // Writing through the map view of a non-map leaves the value as it was.
  Value num(3);
  num.asValueMap()["k"] = Value(1);
  EXPECT_TRUE(num.asValueMap().empty());
  EXPECT_EQ(num.getType(), Value::Type::INTEGER);
  EXPECT_EQ(num.asInt(), 3);
}

TEST(Value, AssigningAChildToItsParentKeepsTheChild) {
  Value v(ValueVector{Value(ValueMap{{"k", Value("deep")}})});
  // The right side lives inside the vector being replaced, so it must be secured before the old
  // contents are released.
  v = v.asValueVector()[0];
  ASSERT_EQ(v.getType(), Value::Type::MAP);
  EXPECT_EQ(v.asValueMap().at("k").asString(), "deep");

  Value w(ValueVector{Value(ValueVector{Value(5)})});
  // The move has the same overlap: its source is owned by its target.
  w = std::move(w.asValueVector()[0]);
  ASSERT_EQ(w.getType(), Value::Type::VECTOR);
  EXPECT_EQ(w.asValueVector().at(0).asInt(), 5);
}
