/*
 * Follows the game's texts from the shipped property list to the table that lookups read.
 * prepareLocal sets up a writable working copy for the device's language and reads its version,
 * init fills the table from it, and updateFromServer replaces the copy on disk without touching
 * the table. A relaunch is played by calling reopen and building a new Localization, which then
 * sees only what was stored.
 */
#include <gtest/gtest.h>

#include "core/Localization.h"
#include "engine/device/Device.h"
#include "unit/core/FoundationsEnv.h"

class LocalizationStore : public foundations_test::StoreEnv {
 protected:
  void TearDown() override {
    // The override is static and outlives the test, so it is cleared here to keep it from choosing
    // the language of later tests.
    engine::Device::setLanguageOverride("");
    StoreEnv::TearDown();
  }
  // A text for every key of the shipped file.
  const std::string serverTexts =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><string>12</string>"
      "<key>Share</key><string>Share it</string><key>blue</key><string>blue</string>"
      "<key>SCORE</key><string>SCORE</string></dict></plist>";
};

TEST_F(LocalizationStore, EmptyTableShowsTheKey) {
  Localization loc;
  // Before prepareLocal and init the table is empty, and a lookup answers with the key itself, so
  // a missing text shows up as its key.
  EXPECT_EQ(loc.getLocalizedString("Share"), "Share");
  EXPECT_EQ(loc.getLocalizedString(""), "");
  EXPECT_EQ(loc.getVersion(), 0);
}

TEST_F(LocalizationStore, LanguageChoosesTheFile) {
  struct Case {
    const char* code;
    int language;
    bool chinese;
    const char* share;
    int version;
  };
  const Case cases[] = {
      {"zh", engine::CHINESE, true, "分享", 9},
      {"en", engine::ENGLISH, false, "Share", 4},
      {"ja", engine::JAPANESE, false, "Share", 4},  // any other language reads English
  };
  for (const Case& c : cases) {
    // Set before the object is created and prepared, because the language decides which file is
    // read.
    ASSERT_TRUE(engine::Device::setLanguageOverride(c.code));
    Localization loc;
    loc.prepareLocal(true);
    loc.init();
    EXPECT_EQ(loc.getLanguage(), c.language) << c.code;
    EXPECT_EQ(loc.isChinese(), c.chinese) << c.code;
    EXPECT_EQ(loc.getLocalizedString("Share"), c.share) << c.code;
    EXPECT_EQ(loc.getVersion(), c.version) << c.code;
    EXPECT_EQ(loc.getLocalizedString("No such key"), "No such key");
    EXPECT_EQ(loc.getLocalizedString("share"), "share") << "lookup is case-sensitive";
  }
}

TEST_F(LocalizationStore, MissingOrUnusableWorkingCopyIsCreatedFromTheAsset) {
  engine::Device::setLanguageOverride("en");
  const std::string path = writable + "localization/en.plist";
  const std::string asset = readFile(assets + "localization/en.plist");
  struct Case {
    const char* what;
    bool present;
    const char* stored;
  };
  const Case cases[] = {{"missing", false, ""}, {"empty", true, ""}, {"not a property list", true, "<<garbage"}};
  for (const Case& c : cases) {
    // Removes what the previous case created; otherwise the "missing" case would be the only one
    // to start without a good copy.
    std::filesystem::remove_all(writable + "localization");
    if (c.present) writeFile(path, c.stored);
    Localization loc;
    loc.prepareLocal(false);
    EXPECT_EQ(loc.getContentText(), asset) << c.what;
    // The version is known without init: preparing the copy already reads it.
    EXPECT_EQ(loc.getVersion(), 4) << c.what;
    EXPECT_EQ(readFile(path), asset) << c.what;
  }
}

TEST_F(LocalizationStore, ServerUpdateShowsAfterInitWhileTheVersionStays) {
  engine::Device::setLanguageOverride("en");
  Localization loc;
  loc.prepareLocal(true);
  loc.init();
  // An empty answer is refused, so the copy on disk survives it.
  EXPECT_FALSE(loc.updateFromServer(""));
  ASSERT_TRUE(loc.updateFromServer(serverTexts));
  EXPECT_EQ(loc.getLocalizedString("Share"), "Share") << "table changes only at init";
  EXPECT_EQ(readFile(writable + "localization/en.plist"), serverTexts) << "kept in the clear";
  // Only this second init moves the new texts into the table; the file itself changed at once.
  loc.init();
  EXPECT_EQ(loc.getLocalizedString("Share"), "Share it");
  // The new file says 12, but this launch goes on reporting the version it started with.
  EXPECT_EQ(loc.getVersion(), 4);

  // The next launch of the same app uses the server's texts and version.
  reopen();
  Localization next;
  next.prepareLocal(false);
  next.init();
  EXPECT_EQ(next.getLocalizedString("Share"), "Share it");
  EXPECT_EQ(next.getVersion(), 12);
}

// Texts the game cannot show are refused: the table and the working copy
// stay as they were. The texts a server update replaces stay as the last good
// copy, which a later launch falls back to when the working copy is damaged.
TEST_F(LocalizationStore, ServerTextsTheGameCannotUseAreRefusedAndTheLastGoodOnesKept) {
  engine::Device::setLanguageOverride("en");
  const std::string path = writable + "localization/en.plist";
  Localization loc;
  loc.prepareLocal(true);
  const std::string shipped = readFile(path);
  // The second text is a valid property list but lacks the keys "blue" and "SCORE"; a copy with
  // gaps is refused just like one that cannot be read.
  for (const char* text : {"not a plist",
                           "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key>"
                           "<string>12</string><key>Share</key><string>Share it</string></dict></plist>"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(loc.updateFromServer(text));
    // A refusal must leave the file byte for byte as it was.
    EXPECT_EQ(readFile(path), shipped);
  }
  loc.init();
  EXPECT_EQ(loc.getLocalizedString("SCORE"), "SCORE");

  ASSERT_TRUE(loc.updateFromServer(serverTexts));
  EXPECT_EQ(readFile(path + ".last-good"), shipped);
  // Swaps the 8 characters of "Share it"; the search cannot hit the key, since "Share" is followed
  // by a tag there.
  const std::string newer = std::string(serverTexts).replace(serverTexts.find("Share it"), 8, "Share now");
  ASSERT_TRUE(loc.updateFromServer(newer));
  // The backup moves along by one update: it now holds the first server texts, no longer the
  // shipped ones.
  EXPECT_EQ(readFile(path + ".last-good"), serverTexts);
  // Half a file is no complete property list, which stands for a write that was cut short.
  writeFile(path, newer.substr(0, newer.size() / 2));  // damaged on disk
  reopen();
  Localization next;
  next.prepareLocal(false);
  next.init();
  // "Share it" comes from the backup. "Share now" would mean the damaged file was used, and
  // "Share" that the shipped asset was taken instead.
  EXPECT_EQ(next.getLocalizedString("Share"), "Share it");
  // The fallback also repairs the working copy on disk.
  EXPECT_EQ(readFile(path), serverTexts);
}

TEST_F(LocalizationStore, LanguageChangeBetweenLaunchesUsesTheOtherFile) {
  engine::Device::setLanguageOverride("en");
  {
    // The block ends the first object's life before the second launch begins.
    Localization loc;
    loc.prepareLocal(false);  // same app version: only English is created
  }
  EXPECT_FALSE(exists(writable + "localization/zh.plist"));
  reopen();
  engine::Device::setLanguageOverride("zh");
  Localization loc;
  // The app version is unchanged, but the Chinese copy does not exist yet, so it has to be created
  // here all the same.
  loc.prepareLocal(false);
  loc.init();
  EXPECT_EQ(loc.getVersion(), 9);
  EXPECT_EQ(loc.getLocalizedString("SCORE"), "得分");
  EXPECT_TRUE(exists(writable + "localization/zh.plist"));
}

TEST_F(LocalizationStore, NonStringEntriesReadInTheirTextForm) {
  engine::Device::setLanguageOverride("en");
  writeFile(writable + "localization/en.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><integer>21</integer>"
            "<key>flag</key><true/><key>Share</key><string>S</string><key>blue</key><string>b</string>"
            "<key>SCORE</key><string>s</string></dict></plist>");
  Localization loc;
  loc.prepareLocal(false);
  loc.init();
  // The number 21 also proves that the stored file was read, since the shipped English one carries
  // 4.
  EXPECT_EQ(loc.getVersion(), 21);
  EXPECT_EQ(loc.getLocalizedString("flag"), "true");
}
