#pragma once
// The game's random numbers, from two sources kept apart. The rules draw from
// lrand48's generator (the board, the rewards, the props' picks) and from one
// Mersenne-Twister generator (the direction of spawned bonuses); what only
// changes the looks (wobbles and jiggles, praise words, the lose dialog's
// emoji, score-text scatter) draws from a generator of its own. So a match
// seeded the same replays the same whatever the buttons and animations do.
// The game seeds both in one place, from --seed or the clock (GameManager).
//
// The rules' lrand48 is computed here, inline: the same 48-bit linear
// congruential generator as the C library's (x = x * 0x5DEECE66D + 0xB mod
// 2^48, the top 31 bits drawn; srand48's seeding), so every sequence is the
// one lrand48 gives, without a call into the library for each draw.
#include <cstdint>

namespace Random {
// Both sources from one number.
void seed(uint32_t seed);
// Only the rules' lrand48 source, as srand48 seeds it (the clock at launch).
void seedRules(long seed);
// Back to the state a new process starts with (unseeded).
void reset();

namespace detail {
constexpr uint64_t LCG_MULTIPLIER = 0x5DEECE66Dull;
constexpr uint64_t LCG_INCREMENT = 0xBull;
constexpr uint64_t LCG_MASK = (uint64_t{1} << 48) - 1;
// The 48-bit state; zero, as the C library's generator starts unseeded.
inline uint64_t lcgState = 0;
}  // namespace detail

// The rules' draws.
// lrand48() itself (0 .. 2^31 - 1).
inline long lrand() {
  detail::lcgState = (detail::lcgState * detail::LCG_MULTIPLIER + detail::LCG_INCREMENT) & detail::LCG_MASK;
  return static_cast<long>(detail::lcgState >> 17);
}
// Uniform in [0, 1) from lrand48().
inline double lrandUniform() { return static_cast<double>(lrand()) / 2147483648.0; }
// Uniform in [0, 1) from the Mersenne-Twister generator.
float mtUniform();

// The looks' draws: uniform in [0, 1), never shifting the rules' draws.
float cosmeticUniform();
}  // namespace Random
