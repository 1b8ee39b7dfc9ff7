#pragma once
// The match's two random sources: lrand48 for board and reward decisions and
// one Mersenne-Twister generator for the direction of spawned bonuses. Seeding
// both from one number replays a match exactly.
#include <cstdint>

namespace MatchRandom {
void seed(uint32_t seed);
// Back to the state a new process starts with (unseeded).
void reset();
// Uniform in [0, 1) from lrand48().
double lrandUniform();
// lrand48() itself (0 .. 2^31 - 1).
long lrand();
// Uniform in [0, 1) from the Mersenne-Twister generator.
float mtUniform();
// Uniform in [0, 1) for picks that only change what is shown (praise words,
// score-text scatter), kept apart so they never shift the board's draws.
float cosmeticUniform();
}  // namespace MatchRandom
