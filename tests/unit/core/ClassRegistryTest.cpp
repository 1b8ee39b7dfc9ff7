/*
 * Tests a process-wide map from class names to creators, each tagged with the family it belongs
 * to. Two small classes register themselves through macros at static initialization; the tests
 * then look names up, create objects through newInstance and use kind() to tell which class came
 * out. Because the tests share that one map, the test that overwrites an entry also restores it.
 * The last test holds the real item classes to a fixed list of names.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Class.h"
#include "core/ClassRegistry.h"
#include "items/ItemClasses.h"

namespace regtest {
struct Gadget {
  virtual ~Gadget() = default;
  virtual int kind() const = 0;
};
// No class here registers under this family, so asking for it with a gadget's name has to fail on
// the family alone.
struct Widget {
  virtual ~Widget() = default;
};
}  // namespace regtest

// Registered the way the item classes register: companion declared, then
// defined with the macro at namespace scope.
class RegTestGadgetA : public regtest::Gadget {
 public:
  int kind() const override { return 1; }
};
class RegTestGadgetB : public regtest::Gadget {
 public:
  int kind() const override { return 2; }
};
GR_DECLARE_CLASS_REGISTRY(RegTestGadgetA)
GR_DECLARE_CLASS_REGISTRY(RegTestGadgetB)
GR_REGISTER_CLASS(RegTestGadgetA, regtest::Gadget)
GR_REGISTER_CLASS(RegTestGadgetB, regtest::Gadget)

TEST(ClassRegistry, StaticRegistrationIsInPlaceWhenTestsRun) {
  EXPECT_EQ(Class::_classFactories.count("RegTestGadgetA"), 1u);
  EXPECT_EQ(Class::_classFactories.count("RegTestGadgetB"), 1u);
}

TEST(ClassRegistry, LookupIsExactAndCaseSensitive) {
  for (const char* miss : {"regtestgadgeta", "REGTESTGADGETA", "RegTestGadget", "RegTestGadgetA ", ""}) {
    EXPECT_EQ(Class::_classFactories.find(miss), Class::_classFactories.end()) << miss;
    EXPECT_EQ(Class::newInstance<regtest::Gadget>(miss), nullptr) << miss;
  }
}

TEST(ClassRegistry, CreatorMakesANewObjectOfTheNamedClassEachCall) {
  std::unique_ptr<regtest::Gadget> a1(Class::newInstance<regtest::Gadget>("RegTestGadgetA"));
  std::unique_ptr<regtest::Gadget> a2(Class::newInstance<regtest::Gadget>("RegTestGadgetA"));
  std::unique_ptr<regtest::Gadget> b(Class::newInstance<regtest::Gadget>("RegTestGadgetB"));
  ASSERT_TRUE(a1 && a2 && b);
  // Both objects are alive here, so different addresses cannot come from one freed and reused
  // block.
  EXPECT_NE(a1.get(), a2.get());
  EXPECT_EQ(a1->kind(), 1);
  EXPECT_EQ(b->kind(), 2);
  // The raw map entry hands out the same kind of object.
  std::unique_ptr<regtest::Gadget> raw(static_cast<regtest::Gadget*>(Class::_classFactories.at("RegTestGadgetB")()));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->kind(), 2);
}

TEST(ClassRegistry, AskingForAnotherFamilyCreatesNothing) {
  EXPECT_EQ(Class::newInstance<regtest::Widget>("RegTestGadgetA"), nullptr);
}

TEST(ClassRegistry, ALaterRegistrationReplacesTheEarlierOne) {
  // The registry lives for the whole process: the entry is put back after.
  const ClassFactory original = Class::_classFactories.at("RegTestGadgetA");
  // Restores from a destructor so that it also runs when ASSERT_TRUE below returns early; a
  // leftover entry would make RegTestGadgetA build a B when the tests are repeated or shuffled.
  struct Restore {
    ClassFactory entry;
    ~Restore() { Class::registerClass("RegTestGadgetA", entry); }
  } restore{original};
  ClassFactory f;
  // The pointer goes into void* as a Gadget*, the type it is cast back to; void* keeps no type, so
  // both ends have to agree.
  f.create = []() -> void* { return static_cast<regtest::Gadget*>(new RegTestGadgetB()); };
  f.family = &typeid(regtest::Gadget);
  Class::registerClass("RegTestGadgetA", f);
  std::unique_ptr<regtest::Gadget> g(Class::newInstance<regtest::Gadget>("RegTestGadgetA"));
  ASSERT_TRUE(g);
  EXPECT_EQ(g->kind(), 2);
}

// All eighteen item classes made it through the static library into the
// program and registered themselves under their own names.
TEST(ClassRegistry, EveryLinkedItemClassIsRegistered) {
  const std::vector<std::string> expected = {
      "TaskPassLevel",   "TaskUseProp",      "TaskCollectColor", "TaskNumClearedOnce", "Task3StarsLevel",
      "TaskClearDirt",   "TaskClearCrystal", "TaskShare",        "PropSpareTyre",      "PropCar",
      "PropShuffle",     "PropHammer",       "PropMagnet",       "PropMagicKey",       "PropSwap",
      "PropTimeMachine", "PropGas",          "PropPassLevel"};
  // Compares vectors, so the order of the names counts as well as the set.
  EXPECT_EQ(ItemClasses::linkedNames(), expected);
  for (const std::string& name : ItemClasses::linkedNames()) {
    auto it = Class::_classFactories.find(name);
    ASSERT_NE(it, Class::_classFactories.end()) << name;
    EXPECT_NE(it->second.create, nullptr) << name;
    EXPECT_NE(it->second.family, nullptr) << name;
  }
}
