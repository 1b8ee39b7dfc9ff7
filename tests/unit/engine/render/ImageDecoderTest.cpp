/*
 * Makes small PNG and JPEG pictures in memory, then patches the size in their headers or cuts them
 * short, and feeds each variant to probeImage, decodeImage and Texture2D. A table gives the
 * expected outcome of probing and of decoding separately, since a picture may have a readable
 * header and still be refused. The helpers write sizes at the byte positions the two formats
 * define.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>

#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"

using engine::DecodedImage;
using engine::ImageInfo;
using engine::ImageLimits;

namespace {
// A w x h picture, encoded as PNG or JPEG in memory.
std::vector<unsigned char> encoded(int w, int h, bool png) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 20, 140, 220, 255));
  // The memory stream cannot grow, so the buffer has room for the raw pixels plus 4096 bytes for
  // headers. It is then cut to the length written, or to nothing if encoding failed, which the
  // test checks first.
  std::vector<unsigned char> bytes(size_t(w) * h * 4 + 4096);
  SDL_RWops* mem = SDL_RWFromMem(bytes.data(), int(bytes.size()));
  // The 0 after the stream keeps it open after saving, so its position can still be read as the
  // encoded length.
  const int rc = png ? IMG_SavePNG_RW(s, mem, 0) : IMG_SaveJPG_RW(s, mem, 0, 90);
  bytes.resize(rc == 0 ? size_t(SDL_RWtell(mem)) : 0);
  SDL_RWclose(mem);
  SDL_FreeSurface(s);
  return bytes;
}

// High byte first, as both formats store numbers: 20000 is 0x4E20 and becomes 4E, 20.
void put16(std::vector<unsigned char>& b, size_t at, unsigned v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
  put16(b, at, v >> 16);
  put16(b, at + 2, v & 0xFFFF);
}

// The offset of the size in a JPEG's start-of-frame segment.
size_t jpegSizeAt(const std::vector<unsigned char>& b) {
  // The search starts after the two-byte start marker. From the frame marker, two bytes of marker,
  // two of length and one of precision lead to the height at i + 5, with the width two bytes
  // later.
  for (size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
  return 0;
}
}  // namespace

// The size a picture declares is read from its header, and a picture too
// large is refused from that alone: a 20000 x 20000 avatar costs nothing.
TEST(ImageDecoderTest, DeclaredSizesAreCheckedBeforeDecoding) {
  auto png = encoded(8, 6, true);
  auto jpeg = encoded(8, 6, false);
  ASSERT_FALSE(png.empty());
  ASSERT_FALSE(jpeg.empty());
  auto hugePng = png;
  // A PNG opens with 8 signature bytes, then 4 of chunk length and 4 of chunk type, which puts the
  // width at 16 and the height at 20.
  put32(hugePng, 16, 20000);
  put32(hugePng, 20, 20000);
  auto hugeJpeg = jpeg;
  ASSERT_NE(jpegSizeAt(jpeg), 0u);
  put16(hugeJpeg, jpegSizeAt(jpeg), 20000);
  put16(hugeJpeg, jpegSizeAt(jpeg) + 2, 20000);
  auto wide = png;
  put32(wide, 16, 4097);

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool probes;
    ImageInfo::Format format;
    int w, h;
    bool decodes;
    const char* errorPart;
  };
  const std::string gif = "GIF89a\x08\x00\x06\x00";
  // The cut at 20 bytes falls between width and height, so probing fails. The cut at 40 keeps the
  // whole header, which ends at 33, so the size is known but the pixels are missing.
  const Case cases[] = {
      {"png", png, true, ImageInfo::Format::PNG, 8, 6, true, ""},
      {"jpeg", jpeg, true, ImageInfo::Format::JPEG, 8, 6, true, ""},
      {"png declaring 20000 x 20000", hugePng, true, ImageInfo::Format::PNG, 20000, 20000, false, "20000 x 20000"},
      {"jpeg declaring 20000 x 20000", hugeJpeg, true, ImageInfo::Format::JPEG, 20000, 20000, false, "20000 x 20000"},
      {"one pixel too wide", wide, true, ImageInfo::Format::PNG, 4097, 6, false, "more than 4096"},
      {"png cut inside its header", std::vector<unsigned char>(png.begin(), png.begin() + 20), false,
       ImageInfo::Format::UNKNOWN, 0, 0, false, "not a PNG"},
      {"png cut after its header", std::vector<unsigned char>(png.begin(), png.begin() + 40), true,
       ImageInfo::Format::PNG, 8, 6, false, "cannot decode"},
      {"jpeg without a frame", {0xFF, 0xD8, 0xFF, 0xD9}, false, ImageInfo::Format::UNKNOWN, 0, 0, false, "not a PNG"},
      {"gif", std::vector<unsigned char>(gif.begin(), gif.end()), false, ImageInfo::Format::UNKNOWN, 0, 0, false,
       "not a PNG"},
      {"nothing", {}, false, ImageInfo::Format::UNKNOWN, 0, 0, false, "no picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImageInfo info;
    EXPECT_EQ(engine::probeImage(c.bytes.data(), c.bytes.size(), info), c.probes);
    // When probing fails, the info must still hold the unknown format and a zero size.
    EXPECT_EQ(info.format, c.format);
    EXPECT_EQ(info.width, c.w);
    EXPECT_EQ(info.height, c.h);
    DecodedImage image;
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(engine::decodeImage(c.bytes.data(), c.bytes.size(), ImageLimits(), image, error), c.decodes);
    // Half a second is the bound for refused pictures as well, so a declared 20000 x 20000 must
    // not lead to work on that many pixels.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.5);
    if (c.decodes) {
      EXPECT_EQ(image.width, 8);
      EXPECT_EQ(image.height, 6);
      ASSERT_EQ(image.rgba.size(), 8u * 6u * 4u);
      // Index 2 is the blue of the first pixel. JPEG is lossy, hence the tolerance, and it has no
      // alpha, so the decoder must supply 255.
      EXPECT_NEAR(image.rgba[2], 220, 8);
      EXPECT_EQ(image.rgba[3], 255);
      auto t = engine::Texture2D::create();
      // The pixels are moved into the texture, so the checks on the image have to come before
      // this.
      EXPECT_TRUE(t->initWithDecodedImage(std::move(image)));
      EXPECT_EQ(t->getPixelsWide(), 8);
    } else {
      // The text shows which check refused the picture, the size limit or the decoder, which the
      // result alone would not tell.
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_TRUE(image.rgba.empty());
      auto t = engine::Texture2D::create();
      EXPECT_FALSE(t->initWithImageData(c.bytes.data(), c.bytes.size()));
    }
  }
}
