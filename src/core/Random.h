#pragma once
// The game's random numbers, from two sources kept apart. The rules draw from
// lrand48 (the board, the rewards, the props' picks) and from one
// Mersenne-Twister generator (the direction of spawned bonuses); what only
// changes the looks (wobbles and jiggles, praise words, the lose dialog's
// emoji, score-text scatter) draws from a generator of its own. So a match
// seeded the same replays the same whatever the buttons and animations do.
// The game seeds both in one place, from --seed or the clock (GameManager).
#include <cstdint>

namespace Random {
// Both sources from one number.
void seed(uint32_t seed);
// Back to the state a new process starts with (unseeded).
void reset();

// The rules' draws.
// Uniform in [0, 1) from lrand48().
double lrandUniform();
// lrand48() itself (0 .. 2^31 - 1).
long lrand();
// Uniform in [0, 1) from the Mersenne-Twister generator.
float mtUniform();

// The looks' draws: uniform in [0, 1), never shifting the rules' draws.
float cosmeticUniform();
}  // namespace Random
