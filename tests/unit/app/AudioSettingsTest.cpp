// The music and sound switches persist across runs and gate what plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "services/Audio.h"

namespace {
class AudioSettingsTest : public ::testing::Test {
 protected:
  // Gives each test an empty directory of its own, so no stored switch from another test is read.
  // mkdtemp writes the chosen name over the X characters, hence the local array instead of a
  // literal.
  void SetUp() override {
    char tmpl[] = "/tmp/gr_audio_XXXXXX";
    dir_ = mkdtemp(tmpl);
    engine::FileUtils::getInstance()->setWritablePath(dir_ + "/");
  }
  void TearDown() override {
    engine::UserDefault::destroyInstance();
    std::system(("rm -rf " + dir_).c_str());
  }
  // A new run: the store is reopened from disk and a fresh Audio reads it.
  void restart() { engine::UserDefault::destroyInstance(); }
  std::string dir_;
};
}  // namespace

TEST_F(AudioSettingsTest, FirstLaunchHasBothSwitchesOnAndQuietMusic) {
  Audio audio;
  audio.init();
  EXPECT_TRUE(audio.isBGMEnabled());
  EXPECT_TRUE(audio.isSoundEffectEnabled());
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.1f);
}

TEST_F(AudioSettingsTest, SwitchesSurviveARestartOnlyWhenPersisted) {
  struct Case {
    bool persist;
    bool musicAfterRestart;
    bool soundAfterRestart;
  };
  for (Case c : {Case{true, false, false}, Case{false, true, true}}) {
    SCOPED_TRACE(c.persist ? "persisted" : "not persisted");
    {
      // This Audio ends with the block, before the store is reopened, so the one below can learn
      // the switches only from what was stored.
      Audio audio;
      audio.init();
      audio.enableBGM(false, c.persist);
      audio.enableSoundEffect(false, c.persist);
    }
    restart();
    Audio audio;
    audio.init();
    EXPECT_EQ(audio.isBGMEnabled(), c.musicAfterRestart);
    EXPECT_EQ(audio.isSoundEffectEnabled(), c.soundAfterRestart);
    // Stores both switches as on again for the next row. Without this the false persisted by the
    // first row would still be on disk, and the unpersisted row, which expects true, would fail.
    audio.enableBGM(true, true);
    audio.enableSoundEffect(true, true);
    restart();
  }
}
