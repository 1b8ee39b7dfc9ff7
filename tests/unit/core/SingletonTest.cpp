/*
 * Checks that instances are made on first use, may create one another, and are torn down newest
 * first. The helper structs reach each other through Singleton from a member initialiser or a
 * destructor, and the destructors write to one shared log that the teardown test compares with the
 * expected order. Instances outlive a single test, so construction counts are measured from a
 * starting value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Singleton.h"

namespace {
struct Counted {
  static inline int constructions = 0;
  Counted() { ++constructions; }
};
struct NeedsOther {
  Counted* other = Singleton<Counted>::getInstance();
};

// Destruction order, written down by the destructors.
std::vector<std::string>& destroyed() {
  static std::vector<std::string> log;
  return log;
}
struct Base {
  ~Base() { destroyed().push_back("base"); }
};
struct UsesBase {
  // Made during this one's construction, so it outlives it.
  Base* base = Singleton<Base>::getInstance();
  ~UsesBase() { destroyed().push_back("usesBase"); }
};
struct Later {
  ~Later() { destroyed().push_back("later"); }
};
// Its destructor leaves word with another instance, made on the spot.
struct Farewell {
  ~Farewell() {
    destroyed().push_back("farewell");
    Singleton<Later>::getInstance();
  }
};
}  // namespace

TEST(Singleton, CreatesOnFirstUseOnceAndReturnsTheSamePointer) {
  // The check expects exactly one new construction, so no Counted instance may exist yet when this
  // runs.
  const int before = Counted::constructions;
  Counted* a = Singleton<Counted>::getInstance();
  Counted* b = Singleton<Counted>::getInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Counted::constructions, before + 1);
}

TEST(Singleton, ConstructionMayReachAnotherInstance) {
  NeedsOther* n = Singleton<NeedsOther>::getInstance();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->other, Singleton<Counted>::getInstance());
}

TEST(Singleton, DestroyAllEndsEveryInstanceNewestFirstAndTheNextUseStartsFresh) {
  // Tearing down leftovers can itself write to the log, so the log is cleared only afterwards.
  SingletonRegistry::destroyAll();
  destroyed().clear();
  Singleton<UsesBase>::getInstance();
  Singleton<Farewell>::getInstance();
  // Two calls give three instances, because making UsesBase also makes Base.
  EXPECT_EQ(SingletonRegistry::count(), 3u);

  SingletonRegistry::destroyAll();
  // The one made by a destructor goes too.
  EXPECT_EQ(destroyed(), (std::vector<std::string>{"farewell", "later", "usesBase", "base"}));
  EXPECT_EQ(SingletonRegistry::count(), 0u);
  EXPECT_EQ(Singleton<Base>::getInstanceIfExists(), nullptr);

  const int before = Counted::constructions;
  Singleton<Counted>::getInstance();
  EXPECT_EQ(Counted::constructions, before + 1);
}
