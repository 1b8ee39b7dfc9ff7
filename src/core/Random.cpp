#include "core/Random.h"

#include <random>

namespace {
std::mt19937& rulesEngine() {
  static std::mt19937 gen;  // default-seeded like any fresh engine
  return gen;
}
std::minstd_rand& cosmetic() {
  static std::minstd_rand gen;
  return gen;
}
}  // namespace

namespace Random {

void seedRules(long s) {
  // srand48 keeps the low 32 bits of its argument above the fixed 0x330E.
  detail::lcgState = ((static_cast<uint64_t>(s) & 0xFFFFFFFFull) << 16) | 0x330E;
}

void seed(uint32_t s) {
  seedRules(static_cast<long>(s));
  rulesEngine().seed(s);
  cosmetic().seed(s == 0 ? 1u : s);
}

void reset() {
  // The C library's lrand48 starts from a zero state until srand48 is called.
  detail::lcgState = 0;
  rulesEngine() = std::mt19937();
  cosmetic() = std::minstd_rand();
}

float mtUniform() {
  // 24 random bits give every float in [0, 1) on a 2^-24 grid, never 1.
  return static_cast<float>(rulesEngine()() >> 8) * (1.0f / 16777216.0f);
}

float cosmeticUniform() { return static_cast<float>(cosmetic()() - 1) / static_cast<float>(std::minstd_rand::max()); }

}  // namespace Random
