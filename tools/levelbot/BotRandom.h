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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    return _out[_i++];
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

  static uint32_t temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
  }
  static uint32_t mix(uint32_t hi, uint32_t lo, uint32_t far) {
    const uint32_t y = (hi & 0x80000000u) | (lo & 0x7fffffffu);
    return far ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
  }
#if defined(__SSE2__)
  // Four new words of state from k on, and their tempered outputs: each new
  // word reads only the old word after it and one `far` away that is final.
  void _mix4(uint32_t k, int far) {
    const __m128i upper = _mm_set1_epi32(int(0x80000000u)), lower = _mm_set1_epi32(0x7fffffff);
    const __m128i matrix = _mm_set1_epi32(int(0x9908b0dfu));
    const __m128i b = _mm_set1_epi32(int(0x9d2c5680u)), c = _mm_set1_epi32(int(0xefc60000u));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_x + k));
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_x + k + 1));
    const __m128i fa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(_x + int(k) + far));
    const __m128i y = _mm_or_si128(_mm_and_si128(hi, upper), _mm_and_si128(lo, lower));
    const __m128i odd = _mm_srai_epi32(_mm_slli_epi32(y, 31), 31);
    const __m128i v = _mm_xor_si128(_mm_xor_si128(fa, _mm_srli_epi32(y, 1)), _mm_and_si128(odd, matrix));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_x + k), v);
    __m128i t = _mm_xor_si128(v, _mm_srli_epi32(v, 11));
    t = _mm_xor_si128(t, _mm_and_si128(_mm_slli_epi32(t, 7), b));
    t = _mm_xor_si128(t, _mm_and_si128(_mm_slli_epi32(t, 15), c));
    t = _mm_xor_si128(t, _mm_srli_epi32(t, 18));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(_out + k), t);
  }
#endif

  void _twist() {
    uint32_t k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= N - M; k += 4) _mix4(k, int(M));
#endif
    for (; k < N - M; ++k) {
      _x[k] = mix(_x[k], _x[k + 1], _x[k + M]);
      _out[k] = temper(_x[k]);
    }
#if defined(__SSE2__)
    static_assert((N - 1 - (N - M)) % 4 == 0, "the second run is whole fours");
    for (; k + 4 <= N - 1; k += 4) _mix4(k, int(M) - int(N));
#else
    for (; k < N - 1; ++k) {
      _x[k] = mix(_x[k], _x[k + 1], _x[k + M - N]);
      _out[k] = temper(_x[k]);
    }
#endif
    _x[N - 1] = mix(_x[N - 1], _x[0], _x[M - 1]);
    _out[N - 1] = temper(_x[N - 1]);
    _i = 0;
  }

  uint32_t _x[N];
  uint32_t _out[N];  // the tempered words handed out
  uint32_t _i = N;
};

}  // namespace levelbot
