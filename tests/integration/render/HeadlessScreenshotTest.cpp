// The real program drawing off screen: `gummyrace --headless --frames 30
// --screenshot FILE` must make an off-screen GL ES context, draw 30 frames
// with the GL back end and write the last one as a PNG of the window's size.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/app/Application.h"

namespace {

TEST(HeadlessScreenshotTest, ThirtyFramesOffScreenGiveAFullSizeOpaquePng) {
  const std::string path = std::string(GR_TEST_BINARY_DIR) + "/headless_screenshot.png";
  const std::string data = std::string(GR_TEST_BINARY_DIR) + "/headless_screenshot_data";
  std::remove(path.c_str());
  const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ") + GR_GAME_BINARY +
                          " --headless --frames 30 --data-dir " + data + " --screenshot " + path + " > /dev/null 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << cmd;

  SDL_Surface* img = IMG_Load(path.c_str());
  ASSERT_TRUE(img) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(img);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->w, engine::Application::DEFAULT_WINDOW_WIDTH);
  EXPECT_EQ(rgba->h, engine::Application::DEFAULT_WINDOW_HEIGHT);
  // Every pixel of a drawn frame is opaque (the frame starts from an opaque
  // clear colour); a frame never drawn would read back transparent.
  int transparent = 0;
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) transparent += row[x * 4 + 3] != 255;
  }
  EXPECT_EQ(transparent, 0);
  SDL_FreeSurface(rgba);
  std::remove(path.c_str());
}

}  // namespace
