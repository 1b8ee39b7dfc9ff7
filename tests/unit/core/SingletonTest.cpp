#include "core/Singleton.h"

#include <gtest/gtest.h>

namespace {
struct Counted {
  static inline int constructions = 0;
  Counted() { ++constructions; }
};
struct NeedsOther {
  Counted* other = Singleton<Counted>::getInstance();
};
}  // namespace

TEST(Singleton, CreatesOnFirstUseOnceAndReturnsTheSamePointer) {
  EXPECT_EQ(Counted::constructions, 0);
  Counted* a = Singleton<Counted>::getInstance();
  Counted* b = Singleton<Counted>::getInstance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(Counted::constructions, 1);
}

TEST(Singleton, ConstructionMayReachAnotherInstance) {
  NeedsOther* n = Singleton<NeedsOther>::getInstance();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->other, Singleton<Counted>::getInstance());
}
