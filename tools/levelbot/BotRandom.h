#pragma once
// The level bot's random numbers, inline: the 32-bit Mersenne Twister
// (std::mt19937's generator: the same words for the same seed) and the three
// draws the bot makes from it, each giving the very numbers the C++ library
// of GCC gives for the same generator state and taking as many words:
//   uniform(a, b)  std::uniform_real_distribution<double>(a, b)
//   below(n)       std::uniform_int_distribution<unsigned long>(0, n - 1)
//   shuffle8(p)    std::shuffle(p, p + 8, generator)
// The library's versions are not inlined into the bot's walks; these are,
// and so a fixed seed still plays the plays it played before.
#include <cmath>
#include <cstdint>

namespace levelbot {

class BotRandom {
 public:
  explicit BotRandom(uint32_t seed) {
    _x[0] = seed;
    for (uint32_t i = 1; i < N; ++i) _x[i] = 1812433253u * (_x[i - 1] ^ (_x[i - 1] >> 30)) + i;
    _i = N;
  }

  uint32_t operator()() {
    if (_i >= N) _twist();
    uint32_t y = _x[_i++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
  }

  // Uniform in 0 .. n - 1 (n >= 1) from one word, drawing again only in the
  // rare case the product's low half falls in the biased range.
  uint32_t below(uint32_t n) {
    uint64_t product = uint64_t((*this)()) * n;
    uint32_t low = uint32_t(product);
    if (low < n) {
      const uint32_t threshold = (0u - n) % n;
      while (low < threshold) {
        product = uint64_t((*this)()) * n;
        low = uint32_t(product);
      }
    }
    return uint32_t(product >> 32);
  }

  // Uniform in [0, 1) from two words, the first the low half.
  double canonical() {
    double sum = double((*this)());
    sum += double((*this)()) * 4294967296.0;
    const double r = sum / 18446744073709551616.0;
    return r >= 1.0 ? std::nextafter(1.0, 0.0) : r;
  }

  double uniform(double a, double b) { return canonical() * (b - a) + a; }

  // A random order of eight values: the first swap from a draw of two, the
  // other six in pairs, one draw for each pair.
  template <class T>
  void shuffle8(T* p) {
    swap(p[1], p[below(2)]);
    for (uint32_t i = 2; i < 8; i += 2) {
      const uint32_t x = below((i + 1) * (i + 2));
      swap(p[i], p[x / (i + 2)]);
      swap(p[i + 1], p[x % (i + 2)]);
    }
  }

 private:
  static constexpr uint32_t N = 624;
  static constexpr uint32_t M = 397;

  template <class T>
  static void swap(T& a, T& b) {
    const T t = a;
    a = b;
    b = t;
  }

  void _twist() {
    auto mix = [](uint32_t hi, uint32_t lo, uint32_t far) {
      const uint32_t y = (hi & 0x80000000u) | (lo & 0x7fffffffu);
      return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    };
    uint32_t k = 0;
    for (; k < N - M; ++k) _x[k] = mix(_x[k], _x[k + 1], _x[k + M]);
    for (; k < N - 1; ++k) _x[k] = mix(_x[k], _x[k + 1], _x[k + M - N]);
    _x[N - 1] = mix(_x[N - 1], _x[0], _x[M - 1]);
    _i = 0;
  }

  uint32_t _x[N];
  uint32_t _i = N;
};

}  // namespace levelbot
