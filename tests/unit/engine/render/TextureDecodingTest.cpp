// Picture files decoded on a worker thread: the size is there at once, the
// pixels are the ones a decoding on the spot gives, work waiting for them runs
// before anyone reads them, and a file that fails late leaves a transparent
// picture of the size it declared instead of a crash.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "unit/engine/io/TempDir.h"

using engine::Texture2D;
using testutil::TempDir;

namespace {
// A w x h picture with a transparent corner, saved as a PNG.
std::string savePng(const std::string& dir, const char* name, int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = uint8_t(x * 9);
      p[1] = uint8_t(y * 7);
      p[2] = 200;
      p[3] = x < 3 && y < 3 ? 0 : 255;
    }
  const std::string path = dir + name;
  IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  return path;
}
}  // namespace

TEST(TextureDecoding, AWorkerDecodesTheSamePixelsAndWaitingWorkRunsFirst) {
  TempDir dir;
  const std::string path = savePng(dir.path(), "picture.png", 20, 12);
  auto now = Texture2D::create();
  ASSERT_TRUE(now->initWithImageFile(path));
  auto later = Texture2D::create();
  ASSERT_TRUE(later->initWithImageFileAsync(path));
  EXPECT_EQ(later->getPixelsWide(), 20) << "the size comes from the header at once";
  EXPECT_EQ(later->getPixelsHigh(), 12);
  bool ran = false;
  later->whenDecoded([&](Texture2D& t) {
    ran = true;
    EXPECT_EQ(t.getPixels().size(), size_t(20 * 12 * 4)) << "the pixels are in when it runs";
  });
  EXPECT_EQ(later->getPixels(), now->getPixels());
  EXPECT_TRUE(ran);
  EXPECT_FALSE(later->isDecoding());
  EXPECT_FALSE(later->isOpaque()) << "a transparent corner";
  bool afterwards = false;
  later->whenDecoded([&](Texture2D&) { afterwards = true; });
  EXPECT_TRUE(afterwards) << "once decoded, work runs at once";
}

TEST(TextureDecoding, MissingOrBrokenFilesGiveAClearResult) {
  TempDir dir;
  auto missing = Texture2D::create();
  EXPECT_FALSE(missing->initWithImageFileAsync(dir.path() + "none.png"));

  const std::string notAPicture = dir.path() + "text.png";
  std::ofstream(notAPicture) << "just some words";
  auto text = Texture2D::create();
  EXPECT_FALSE(text->initWithImageFileAsync(notAPicture)) << "the header is checked before the worker starts";

  // A true header, a broken body: known late, a transparent picture of its size.
  std::string good = savePng(dir.path(), "good.png", 16, 8);
  std::vector<char> bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes.resize(40);
  const std::string cut = dir.path() + "cut.png";
  std::ofstream(cut, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  auto broken = Texture2D::create();
  ASSERT_TRUE(broken->initWithImageFileAsync(cut));
  EXPECT_EQ(broken->getPixelsWide(), 16);
  const auto& px = broken->getPixels();
  ASSERT_EQ(px.size(), size_t(16 * 8 * 4));
  for (uint8_t b : px) ASSERT_EQ(b, 0);
}

// A texture let go while a worker still decodes its picture waits for the
// worker before the decoding's storage goes (the sanitizer build sees a write
// into freed memory otherwise).
TEST(TextureDecoding, ATextureDroppedWhileDecodingWaitsForItsWorker) {
  TempDir dir;
  const std::string path = savePng(dir.path(), "big.png", 512, 512);
  Texture2D::setDecodeAhead(true);
  for (int i = 0; i < 8; ++i) {
    auto t = Texture2D::create();
    ASSERT_TRUE(t->initWithImageFileAsync(path));
    EXPECT_TRUE(t->isDecoding());
  }
  Texture2D::setDecodeAhead(false);
}
