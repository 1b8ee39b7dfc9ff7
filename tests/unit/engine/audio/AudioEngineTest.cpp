/*
 * Checks music and effect playback against a generated tone, a file that is no sound, and missing
 * files. The fixture writes the files to a temporary directory and makes it the search path. Each
 * test picks the SDL audio driver through the environment before the engine is first created, and
 * teardown destroys the engine so the next test can pick another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "unit/engine/io/TempDir.h"

using engine::AudioEngine;
using engine::FileUtils;

namespace {
// A mono 16-bit PCM WAV holding a sine tone.
std::vector<unsigned char> makeWav(double seconds) {
  const uint32_t rate = 22050;
  const uint32_t samples = static_cast<uint32_t>(rate * seconds);
  std::vector<unsigned char> out;
  auto u32 = [&](uint32_t v) {
    // Writes the lowest byte first, as WAV requires, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header counts as 36. Two seconds
  // are 44100 samples, or 88200 data bytes, so the field holds 88236.
  u32(36 + samples * 2);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(rate);
  // Bytes per second, then bytes per sample frame and bits per sample; with one 16-bit channel
  // these are 44100, 2 and 16.
  u32(rate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
  return out;
}

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops the instance an earlier test may have left, along with its search paths.
    FileUtils::destroyInstance();
    ASSERT_TRUE(FileUtils::getInstance()->writeDataToFile(makeWav(2.0), dir.path() + "sounds/tone.wav"));
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a sound", dir.path() + "sounds/bad.wav"));
    FileUtils::getInstance()->setSearchPaths({dir.path()});
  }
  void TearDown() override {
    // The engine must go here, or the next test would get this one with its driver already chosen.
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
  }
  testutil::TempDir dir;
};
}  // namespace

TEST_F(AudioEngineTest, MusicPlaysPausesResumesAndStops) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine* a = AudioEngine::getInstance();
  ASSERT_TRUE(a->isEnabled());
  a->preloadBackgroundMusic("sounds/tone.wav");
  // Preloading alone must not start playback.
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->playBackgroundMusic("sounds/tone.wav", true);
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  a->pauseBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->resumeBackgroundMusic();
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
  // Volume is capped at 1.0, so 1.5 reads back as 1.0.
  a->setBackgroundMusicVolume(1.5f);
  EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 1.0f);
  a->setBackgroundMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.25f);
  a->stopBackgroundMusic();
  EXPECT_FALSE(a->isBackgroundMusicPlaying());

  // Missing or undecodable music leaves nothing playing and nothing broken.
  a->playBackgroundMusic("sounds/absent.ogg", true);
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  a->playBackgroundMusic("sounds/bad.wav", false);
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  // A good file must still play after the two failures.
  a->playBackgroundMusic("sounds/tone.wav", false);
  EXPECT_TRUE(a->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, EffectsAreCachedByPathAndPlay) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioEngine* a = AudioEngine::getInstance();
  ASSERT_TRUE(a->isEnabled());
  a->preloadEffect("sounds/tone.wav");
  // A repeated preload of the same path must reuse the entry, so the count stays at 1.
  a->preloadEffect("sounds/tone.wav");
  EXPECT_EQ(a->cachedEffectCount(), 1u);
  int first = a->playEffect("sounds/tone.wav");
  int second = a->playEffect("sounds/tone.wav");
  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0);
  EXPECT_NE(first, second);  // overlapping plays get their own channels
  EXPECT_EQ(a->playEffect("sounds/absent.wav"), -1);
  EXPECT_EQ(a->playEffect("sounds/bad.wav"), -1);
  // The failed plays must not leave entries behind.
  EXPECT_EQ(a->cachedEffectCount(), 1u);
  a->unloadEffect("sounds/tone.wav");  // while playing
  EXPECT_EQ(a->cachedEffectCount(), 0u);
  // The cache is empty by now, so this play has to load the file again.
  EXPECT_GE(a->playEffect("sounds/tone.wav"), 0);
}

TEST_F(AudioEngineTest, WithoutADeviceEveryCallIsANoOp) {
  ::setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1);
  AudioEngine* a = AudioEngine::getInstance();
  EXPECT_FALSE(a->isEnabled());
  a->preloadBackgroundMusic("sounds/tone.wav");
  a->playBackgroundMusic("sounds/tone.wav", true);
  EXPECT_FALSE(a->isBackgroundMusicPlaying());
  // These calls have no result to compare; the test only needs them to return normally without a
  // device.
  a->pauseBackgroundMusic();
  a->resumeBackgroundMusic();
  a->setBackgroundMusicVolume(0.5f);
  a->stopBackgroundMusic();
  a->preloadEffect("sounds/tone.wav");
  EXPECT_EQ(a->playEffect("sounds/tone.wav"), -1);
  EXPECT_EQ(a->cachedEffectCount(), 0u);
  a->stopAllEffects();
}
