// The rules' generator computed inline must give exactly the C library's
// lrand48 sequences: a seeded match replays the same as it always did.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Random.h"

namespace {
// Draws a thousand from both after seeding both with `seed`.
void expectSameSequence(long seed) {
  srand48(seed);
  Random::seedRules(seed);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(Random::lrand(), lrand48()) << "seed " << seed << " draw " << i;
}
}  // namespace

TEST(RandomTest, RulesDrawsAreLrand48sForAnySeed) {
  // Zero, small, the bit above 31, all 32 bits, a negative number (srand48
  // keeps the low 32 bits) and a value wider than 32 bits.
  for (long seed : {0L, 1L, 7L, 0x1234ABCDL, 0x80000000L, 0xFFFFFFFFL, -5L, 0x123456789AL}) expectSameSequence(seed);
}

TEST(RandomTest, SeedSetsTheRulesLikeSrand48AndUniformsFollowTheSameDraws) {
  Random::seed(4242);
  srand48(4242);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(Random::lrandUniform(), static_cast<double>(lrand48()) / 2147483648.0);
}

TEST(RandomTest, ResetStartsWhereAnUnseededLrand48Starts) {
  Random::seed(99);
  Random::lrand();
  Random::reset();
  unsigned short zero[3] = {0, 0, 0};
  seed48(zero);  // the C library's state before any srand48
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::lrand(), lrand48()) << "draw " << i;
}
