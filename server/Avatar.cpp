/*
 * Draws a small face from an id and packs it as a PNG. The id is hashed, separate parts of the
 * hash choose the body colour, the smile and the gaze, and the sampled shapes become rows of RGBA
 * bytes. Those rows are wrapped in a zlib stream and then in PNG chunks. The CRC table is the only
 * thing kept between calls, so equal ids give equal bytes. Drawing accepts any string; checking
 * the id is a separate call left to the caller.
 */
#include "Avatar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace grserver {

namespace {

constexpr int kSize = 96;

// The CRC-32 that PNG chunks carry, one table lookup per byte. The inversions at both ends cancel
// out between calls, so passing an earlier result as `crc` continues it over further bytes.
uint32_t crc32(const std::string& bytes, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Most significant byte first, as PNG and the zlib checksum need: 96 is written as 00 00 00 60.
void put32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// The length counts the data alone, while the CRC covers type and data together. `type` must have
// at least four characters, as exactly four are read.
void chunk(std::string& png, const char* type, const std::string& data) {
  put32(png, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  png += body;
  put32(png, crc32(body));
}

// A zlib stream of stored (uncompressed) blocks: the picture is small, and
// this needs no compression library.
std::string zlibStored(const std::string& raw) {
  std::string z("\x78\x01", 2);
  size_t pos = 0;
  // The body runs once even for empty input, because the stream needs a block marked as last. The
  // 36960 bytes of a picture fit in one block; 65535 is the most a stored block can hold.
  do {
    const size_t n = std::min<size_t>(raw.size() - pos, 65535);
    const bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Block length and its complement go low byte first, the opposite of put32.
    z.push_back(static_cast<char>(n & 0xff));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xff));
    z.push_back(static_cast<char>((~n >> 8) & 0xff));
    z.append(raw, pos, n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes. Reducing at every step keeps both sums below 65521, so
  // each fits in its 16-bit half.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

struct Colour {
  float r, g, b;
};

// The jelly colours of the game, and two more.
const Colour kBodies[] = {{0.93f, 0.27f, 0.30f}, {0.99f, 0.80f, 0.22f}, {0.25f, 0.55f, 0.95f}, {0.92f, 0.92f, 0.96f},
                          {0.99f, 0.56f, 0.18f}, {0.40f, 0.80f, 0.40f}, {0.66f, 0.42f, 0.90f}};

uint32_t fnv1a(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// Gives the squared distance in units of the radii: below 1 inside, 1 on the outline, above 1
// outside. Neither radius may be zero.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy;
}

}  // namespace

bool isValidAvatarId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string avatarPng(const std::string& id) {
  const uint32_t h = fnv1a(id);
  // Changing the number or order of the colours changes the pictures of existing ids.
  const Colour body = kBodies[h % (sizeof kBodies / sizeof kBodies[0])];
  // Four steps, from 0.10 to 0.18 of the picture's width.
  const float smile = 0.10f + 0.08f * static_cast<float>((h >> 8) % 4) / 3.0f;  // how wide the smile opens
  const float lookX = (static_cast<float>((h >> 12) % 5) - 2.0f) * 0.012f;      // where the eyes look

  // Four by four samples per pixel smooth the edges.
  std::string raw;
  raw.reserve(static_cast<size_t>(kSize) * (kSize * 4 + 1));
  for (int py = 0; py < kSize; ++py) {
    raw.push_back(0);  // filter: none
    for (int px = 0; px < kSize; ++px) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const float x = (px + (sx + 0.5f) / 4.0f) / kSize;
          const float y = (py + (sy + 0.5f) / 4.0f) / kSize;
          // The body: a soft, slightly squashed drop.
          if (ellipse(x, y, 0.5f, 0.54f, 0.44f, 0.40f) > 1.0f) continue;
          Colour c = body;
          const float shade = 0.80f + 0.20f * (1.0f - y);
          c = {c.r * shade, c.g * shade, c.b * shade};
          if (ellipse(x, y, 0.34f, 0.32f, 0.10f, 0.06f) <= 1.0f) c = {1.0f, 1.0f, 1.0f};  // highlight
          // Later shapes paint over earlier ones, so each pupil must follow its white. Only the
          // pupil moves with lookX, by at most 0.024 either way.
          for (float ex : {0.37f, 0.63f}) {
            if (ellipse(x, y, ex, 0.50f, 0.075f, 0.09f) <= 1.0f) c = {1.0f, 1.0f, 1.0f};
            if (ellipse(x, y, ex + lookX, 0.52f, 0.035f, 0.045f) <= 1.0f) c = {0.12f, 0.10f, 0.14f};
          }
          // The smile: the lower half of a thin ring.
          const float d = std::sqrt(ellipse(x, y, 0.5f, 0.64f, smile, 0.08f));
          if (y > 0.64f && d > 0.75f && d < 1.0f) c = {0.25f, 0.08f, 0.10f};
          r += c.r;
          g += c.g;
          b += c.b;
          a += 1.0f;
        }
      }
      // Colour is averaged over the samples that hit the body, so edges don't darken; coverage
      // goes into alpha alone. With 8 of 16 samples hit, alpha is 127.5, rounded to 128. A pixel
      // with no hit skips the division and stays fully transparent.
      if (a > 0) {
        r /= a;
        g /= a;
        b /= a;
      }
      raw.push_back(static_cast<char>(std::lround(r * 255.0f)));
      raw.push_back(static_cast<char>(std::lround(g * 255.0f)));
      raw.push_back(static_cast<char>(std::lround(b * 255.0f)));
      raw.push_back(static_cast<char>(std::lround(a / 16.0f * 255.0f)));
    }
  }

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, kSize);
  put32(header, kSize);
  // The explicit length is needed because the text holds NUL bytes, which would otherwise end it
  // early.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace grserver
