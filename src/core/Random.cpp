#include "core/Random.h"

#include <cstdlib>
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

void seed(uint32_t s) {
  srand48(static_cast<long>(s));
  rulesEngine().seed(s);
  cosmetic().seed(s == 0 ? 1u : s);
}

void reset() {
  // The C library's documented start state is the one srand48(0x1234ABCD) makes.
  srand48(0x1234ABCDL);
  rulesEngine() = std::mt19937();
  cosmetic() = std::minstd_rand();
}

double lrandUniform() { return static_cast<double>(lrand48()) / 2147483648.0; }

long lrand() { return lrand48(); }

float mtUniform() {
  // 24 random bits give every float in [0, 1) on a 2^-24 grid, never 1.
  return static_cast<float>(rulesEngine()() >> 8) * (1.0f / 16777216.0f);
}

float cosmeticUniform() {
  return static_cast<float>(cosmetic()() - 1) / static_cast<float>(std::minstd_rand::max());
}

}  // namespace Random
