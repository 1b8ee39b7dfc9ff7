/*
 * Checks the text forms in which the player record is kept and exchanged: stars as one digit per
 * level, and props, counters and tasks as a JSON object with one named array. Most cases go both
 * ways, comparing the exact text written and then what reading it gives. The rest feed malformed,
 * mistyped or extremely nested text, which has to yield nothing or only its usable entries. The
 * props and tasks fixtures build an Env first, because the catalogues it loads decide which names
 * are cars and which task ids exist.
 */
#include <gtest/gtest.h>

#include "items/Task.h"
#include "player/Serialization.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using Map = std::map<std::string, int>;

TEST(LevelsText, DigitsPerLevel) {
  struct Case {
    std::vector<int> stars;
    std::string text;
  } cases[] = {{{}, ""}, {{3, 1, 0, 2}, "3102"}, {{3, 0}, "30"}, {{0}, "0"}};
  for (const auto& c : cases) {
    // The position in the text is the level: "3102" means three stars on level 0 and two on level
    // 3. A trailing 0 is kept, as in "30", or the number of levels would shrink on reading back.
    EXPECT_EQ(Serialization::serialize2(c.stars), c.text);
    EXPECT_EQ(Serialization::deserialize2(c.text), c.stars) << c.text;
  }
  // Other bytes are not rejected: each reads as its code minus '0'.
  EXPECT_EQ(Serialization::deserialize2("a/"), (std::vector<int>{'a' - '0', -1}));
}

class PropsText : public ::testing::Test {
 protected:
  playertest::Env env;
};

// The cars entry is written even when empty, and a count of 0 is kept as well. Cars appear by name
// only, without a count.
TEST_F(PropsText, WritesCountsThenCarsLastInByteOrder) {
  struct Case {
    Map props;
    std::string text;
  } cases[] = {
      {{{"car_mustang", 1}, {"gas_advance", 0}, {"gas_primary", 3}},
       R"({"props":[{"gas_advance":0},{"gas_primary":3},{"cars":["car_mustang"]}]})"},
      {{{"car_mustang", 1}, {"car_alfa_romeo", 1}}, R"({"props":[{"cars":["car_alfa_romeo","car_mustang"]}]})"},
      {{{"hammer", 2}}, R"({"props":[{"hammer":2},{"cars":[]}]})"},
      {{}, R"({"props":[{"cars":[]}]})"},
      // Capital letters sort before small ones; an unknown name is a count.
      {{{"swap", 1}, {"Zeta", 4}}, R"({"props":[{"Zeta":4},{"swap":1},{"cars":[]}]})"},
      {{{"say \"hi\"", 1}}, R"({"props":[{"say \"hi\"":1},{"cars":[]}]})"},
  };
  for (const auto& c : cases) {
    const std::string text = Serialization::serializeProps(c.props);
    EXPECT_EQ(text, c.text);
    Map back = Serialization::deserializeProps(text);
    // Cars come back with count 1 whatever they were written with.
    Map expected = c.props;
    // The catalogue decides what a car is; counts of other props have to survive unchanged.
    for (auto& e : expected) {
      if (Singleton<PropsManager>::getInstance()->getCarProp(e.first.c_str())) e.second = 1;
    }
    EXPECT_EQ(back, expected) << text;
  }
}

// Each array element carries one prop, so gas_advance, second in its object, is dropped. A later
// element wins over an earlier one: hammer 1, then 4, gives 4.
TEST_F(PropsText, ReadsFirstMemberOnlyAndToleratesBadInput) {
  struct Case {
    std::string text;
    Map props;
  } cases[] = {
      {R"({"props":[{"cars":["car_jeep_wrangler"]},{"gas_primary":2,"gas_advance":5}]})",
       {{"car_jeep_wrangler", 1}, {"gas_primary", 2}}},
      {R"({"props":[{},{"hammer":1},{"hammer":4}]})", {{"hammer", 4}}},
      {R"({"props":[{"cars":"car_mustang"},{"cars":[1,"car_mustang",null]}]})", {{"car_mustang", 1}}},
      {R"({"props":[{"hammer":"3"},{"swap":1.5},7,[1]]})", {{"hammer", 0}, {"swap", 0}}},
      {R"({"props":[{"hammer":99999999999}]})", {{"hammer", INT32_MAX}}},
      {"", {}},
      {"{", {}},
      {"[]", {}},
      {R"({"props":{"hammer":1}})", {}},
      {R"({"gross":[{"hammer":1}]})", {}},
      {R"({"props":[{"hammer":1}]} trailing)", {}},
  };
  // A count of the wrong type keeps its name with 0, while one too large is held at INT32_MAX.
  // Elements that are not objects are skipped, but text after the closing brace voids the whole
  // input.
  for (const auto& c : cases) EXPECT_EQ(Serialization::deserializeProps(c.text), c.props) << c.text;
}

TEST(CountersText, WritesInByteOrderAndReadsItsArrayOnly) {
  Map gross{{"shareCount", 3}, {"blueCleared", 12}, {"dailyTaskRefreshDate", 20240305}, {"Zed", -1}};
  const std::string text = Serialization::serializeGross(gross, "gross");
  EXPECT_EQ(text, R"({"gross":[{"Zed":-1},{"blueCleared":12},{"dailyTaskRefreshDate":20240305},)"
                  R"({"shareCount":3}]})");
  // Negative counts come back as written: Zed stays -1.
  EXPECT_EQ(Serialization::deserializeGross(text, "gross"), gross);
  EXPECT_EQ(Serialization::serializeGross({}, "gross"), R"({"gross":[]})");

  struct Case {
    std::string text;
    Map gross;
  } cases[] = {
      {R"({"counters":[{"a":1}]})", {}},
      {R"({"gross":[{"a":1,"b":2},{},{"c":3}]})", {{"a", 1}, {"c", 3}}},
      {R"({"gross":"a"})", {}},
      {"", {}},
      {"null", {}},
      {std::string(100000, '['), {}},
  };
  for (const auto& c : cases) {
    // The nested case is 100000 characters long, so only its first 40 go into a failure message.
    EXPECT_EQ(Serialization::deserializeGross(c.text, "gross"), c.gross) << c.text.substr(0, 40);
  }
}

class TasksText : public ::testing::Test {
 protected:
  playertest::Env env;
  // Declared after env, and so initialized after it, when the catalogue is already loaded.
  TaskManager* tasks = Singleton<TaskManager>::getInstance();
};

TEST_F(TasksText, WritesStatesInIdOrder) {
  std::map<std::string, Task*> some{{"m_red", tasks->getTask("m_red")}, {"d_pass3", tasks->getTask("d_pass3")}};
  // The map holds pointers to the catalogue's own tasks, so a state set after it was filled still
  // shows in the text, as 2.
  tasks->getTask("m_red")->setState(Task::STATE_CLAIMED);
  EXPECT_EQ(Serialization::serializeTasks(some), R"({"tasks":[{"d_pass3":0},{"m_red":2}]})");
  EXPECT_EQ(Serialization::serializeTasks({}), R"({"tasks":[]})");
}

TEST_F(TasksText, ReadsKnownIdsOnlyAndLeavesOthersAlone) {
  // Copies the map but not the tasks, so states read through it are visible through getTask().
  std::map<std::string, Task*> all = tasks->getDailyTasks();
  tasks->getTask("m_share")->setState(Task::STATE_FINISHED);

  // "nope" is not in the map and is passed over; m_red is ignored because it is the second member
  // of its object.
  Serialization::deserializeTasks(R"({"tasks":[{"nope":2},{"d_pass3":1,"m_red":2},{}]})", all);
  EXPECT_EQ(tasks->getTask("d_pass3")->getState(), Task::STATE_FINISHED);
  EXPECT_EQ(tasks->getTask("m_red")->getState(), Task::STATE_IN_PROGRESS);  // second member
  EXPECT_EQ(tasks->getTask("m_share")->getState(), Task::STATE_FINISHED);   // not named

  // The "gross" text names d_pass3 with 0, so reading the wrong array would show as a changed
  // state.
  for (const char* bad : {"", "{", R"({"tasks":{}})", R"({"gross":[{"d_pass3":0}]})", "[1]"}) {
    Serialization::deserializeTasks(bad, all);
    EXPECT_EQ(tasks->getTask("d_pass3")->getState(), Task::STATE_FINISHED) << bad;
  }

  // Round trip of the whole catalogue.
  tasks->getTask("m_dirt")->setState(Task::STATE_CLAIMED);
  const std::string text = Serialization::serializeTasks(all);
  // Clears every state, so that those checked below can only have come from the text.
  for (auto& e : all) e.second->setState(0);
  Serialization::deserializeTasks(text, all);
  EXPECT_EQ(tasks->getTask("m_dirt")->getState(), Task::STATE_CLAIMED);
  EXPECT_EQ(tasks->getTask("d_pass3")->getState(), Task::STATE_FINISHED);
  // Writing once more compares all tasks, not just the two looked at above.
  EXPECT_EQ(Serialization::serializeTasks(all), text);
}
}  // namespace

// The record texts a server or the store gives back, a million levels deep:
// refused like any malformed text, never read recursively.
TEST(Serialization, AMillionLevelsOfNestingReadAsNothing) {
  // The brackets balance, so this is well-formed JSON and only its depth can be the reason to
  // refuse it.
  const std::string deep = "{\"props\":" + std::string(1000000, '[') + std::string(1000000, ']') + "}";
  EXPECT_TRUE(Serialization::deserializeProps(deep).empty());
  // Asks for "props", the key that holds the nesting, so the text is not passed over merely for a
  // different name.
  EXPECT_TRUE(Serialization::deserializeGross(deep, "props").empty());
  std::map<std::string, Task*> none;
  // There is no result to check: the test passes if the call returns without exhausting the stack.
  Serialization::deserializeTasks(deep, none);
}
