// The pictures, sounds and fonts the game loads by file name: each exists in
// the right folder with the right kind of content, the globe textures have
// the screen's proportions, and the jelly weight map keeps its channels.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ContentFiles.h"

using namespace content_test;

namespace {

// The length is checked first, so a short or empty file answers false instead of being read past
// its end.
bool startsWith(const std::string& data, const char* magic, size_t len) {
  return data.size() >= len && std::memcmp(data.data(), magic, len) == 0;
}

bool isPng(const std::string& d) { return startsWith(d, "\x89PNG", 4); }
bool isJpeg(const std::string& d) { return startsWith(d, "\xFF\xD8\xFF", 3); }
// Accepts an ID3 tag or a bare frame, which opens with eleven set bits: FF, then a byte whose top
// three bits are set, as in FB & E0 = E0. The casts matter because a signed char would hold FF as
// -1.
bool isMp3(const std::string& d) {
  return startsWith(d, "ID3", 3) || (d.size() > 2 && uint8_t(d[0]) == 0xFF && (uint8_t(d[1]) & 0xE0) == 0xE0);
}

// Seconds of a 16-bit PCM WAV from its header, or -1.
double wavSeconds(const std::string& d) {
  if (!startsWith(d, "RIFF", 4) || d.size() < 44 || d.compare(8, 4, "WAVE") != 0) return -1;
  // The chunks start after "RIFF", the size and "WAVE", 12 bytes in all.
  size_t at = 12;
  uint32_t rate = 0, bytesPerSec = 0;
  while (at + 8 <= d.size()) {
    uint32_t len;
    std::memcpy(&len, d.data() + at + 4, 4);
    if (d.compare(at, 4, "fmt ") == 0 && at + 16 <= d.size()) {
      // The chunk's body starts at at + 8. The sample rate lies 4 bytes into it and the bytes per
      // second 8, hence 12 and 16.
      std::memcpy(&rate, d.data() + at + 12, 4);
      std::memcpy(&bytesPerSec, d.data() + at + 16, 4);
    } else if (d.compare(at, 4, "data") == 0) {
      // For example, 44100 bytes at 88200 per second last 0.5 s. A data chunk met before the
      // format leaves the divisor at 0 and gives -1.
      return bytesPerSec ? double(len) / bytesPerSec : -1;
    }
    // Steps over the 8-byte chunk header and the body, so chunks of other kinds are passed by.
    at += 8 + len;
  }
  return -1;
}

// Owns the converted picture. s stays null when loading or converting fails, so a test has to
// check it before calling at().
struct Surface {
  SDL_Surface* s = nullptr;
  explicit Surface(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw) {
      // Converted so that the bytes of a pixel lie in the order red, green, blue, alpha, which
      // at() relies on whatever the file's own format.
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Surface() {
    if (s) SDL_FreeSurface(s);
  }
  // Channel values 0..255 at a pixel given as fractions of the picture.
  SDL_Color at(double fx, double fy) const {
    // Scaled by size - 1 so that 1.0 lands on the last pixel and not one past it.
    const int x = int(fx * (s->w - 1)), y = int(fy * (s->h - 1));
    // Rows are pitch bytes apart, which can be more than w * 4.
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
};

}  // namespace

TEST(ContentAssets, PicturesLoadedByNameExistInBothFolders) {
  struct Case {
    const char* name;
    bool png;
  };
  const Case cases[] = {
      {"background.jpg", false},    {"bg_blur.png", true}, {"main_menu_bg.jpg", false}, {"transition_bg.jpg", false},
      {"transition_car.png", true}, {"cloud.jpg", false},  {"map.jpg", false},          {"net.png", true},
      {"shield.png", true},
  };
  for (const char* folder : {"1x", "2x"})
    for (const auto& c : cases) {
      const std::string data = readFile(resPath(std::string(folder) + "/" + c.name));
      // Judged by the content, so a picture saved in the other format under this name fails.
      EXPECT_TRUE(c.png ? isPng(data) : isJpeg(data)) << folder << "/" << c.name;
    }
  EXPECT_TRUE(isJpeg(readFile(resPath("role_weight.jpg"))));
  EXPECT_TRUE(isPng(readFile(resPath("assets/share.png"))));
}

TEST(ContentAssets, GlobeTexturesHaveTheScreensProportions) {
  for (const char* folder : {"1x", "2x"})
    for (const char* name : {"map.jpg", "cloud.jpg"}) {
      Surface img(resPath(std::string(folder) + "/" + name));
      ASSERT_TRUE(img.s) << folder << "/" << name << ": " << IMG_GetError();
      // Height over width, about 1.668. The tolerance leaves room for sizes rounded to whole
      // pixels, so both folders can meet it at different resolutions.
      EXPECT_NEAR(double(img.s->h) / img.s->w, 2048.0 / 1228.0, 0.01) << folder << "/" << name;
    }
}

TEST(ContentAssets, WeightMapHoldsStiffnessInRedAndTheBodyInGreen) {
  Surface img(resPath("role_weight.jpg"));
  ASSERT_TRUE(img.s) << IMG_GetError();
  // Top and bottom are taken on the centre line, 15 % in from either edge.
  const SDL_Color centre = img.at(0.5, 0.5), corner = img.at(0.0, 0.0), top = img.at(0.5, 0.15),
                  bottom = img.at(0.5, 0.85);
  EXPECT_GT(centre.g, 128) << "the middle of the body is inside the mask";
  EXPECT_LT(corner.g, 128) << "the corner is outside the rounded body";
  // High red means stiff, which is why the top of the body is expected to have less of it than the
  // base.
  EXPECT_GT(corner.r, 200) << "outside the body is rigid";
  EXPECT_LT(top.r, bottom.r) << "the top of the body moves more freely than its base";
}

TEST(ContentAssets, SoundsAreWhereTheGamePlaysThemFrom) {
  const char* effects[] = {
      "btn_down.wav",         "btn_up.wav", "enter.wav",    "jelly_selected.wav", "bubble_burst.wav", "bonus_set.wav",
      "target_collected.wav", "win.wav",    "win_star.wav", "lose.wav",           "claim.wav",        "popup.wav"};
  for (const char* name : effects) {
    const double s = wavSeconds(readFile(resPath(std::string("audio/") + name)));
    // Also catches a file that is not a readable WAV, as wavSeconds() then returns -1.
    EXPECT_GT(s, 0.0) << name;
    EXPECT_LT(s, 1.0) << name << " is an effect, under a second";
  }
  for (const char* name : {"bonus_sweep.mp3", "crack.mp3", "bgm_entry.mp3", "bgm_map.mp3", "bgm_match.mp3"})
    EXPECT_TRUE(isMp3(readFile(resPath(std::string("audio/") + name)))) << name;
}

TEST(ContentAssets, EveryFontNameHasAFile) {
  for (const char* name : {"Verdana-Bold.ttf", "Helvetica.ttf", "Arial.ttf", "wqy-microhei.ttc"}) {
    const std::string data = readFile(resPath(std::string("fonts/") + name));
    // A size floor, so that an empty file or a small stub does not pass as a font; the content
    // itself is not parsed.
    EXPECT_GT(data.size(), 10000u) << name;
  }
  for (const char* licence : {"DejaVu.txt", "Liberation.txt", "WenQuanYi-MicroHei.txt"})
    EXPECT_FALSE(readFile(resPath(std::string("fonts/licenses/") + licence)).empty()) << licence;
}
