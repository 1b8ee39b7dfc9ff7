#include "core/Localization.h"

#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "unit/core/FoundationsEnv.h"

class LocalizationStore : public foundations_test::StoreEnv {
 protected:
  void TearDown() override {
    engine::Device::setLanguageOverride("");
    StoreEnv::TearDown();
  }
  const std::string serverTexts =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><string>12</string>"
      "<key>Share</key><string>Share it</string></dict></plist>";
};

TEST_F(LocalizationStore, EmptyTableShowsTheKey) {
  Localization loc;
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
    std::filesystem::remove_all(writable + "localization");
    if (c.present) writeFile(path, c.stored);
    Localization loc;
    loc.prepareLocal(false);
    EXPECT_EQ(loc.getContentText(), asset) << c.what;
    EXPECT_EQ(loc.getVersion(), 4) << c.what;
    EXPECT_EQ(readFile(path), asset) << c.what;
  }
}

TEST_F(LocalizationStore, ServerUpdateShowsAfterInitWhileTheVersionStays) {
  engine::Device::setLanguageOverride("en");
  Localization loc;
  loc.prepareLocal(true);
  loc.init();
  EXPECT_FALSE(loc.updateFromServer(""));
  ASSERT_TRUE(loc.updateFromServer(serverTexts));
  EXPECT_EQ(loc.getLocalizedString("Share"), "Share") << "table changes only at init";
  EXPECT_EQ(readFile(writable + "localization/en.plist"), serverTexts) << "kept in the clear";
  loc.init();
  EXPECT_EQ(loc.getLocalizedString("Share"), "Share it");
  EXPECT_EQ(loc.getVersion(), 4);

  // The next launch of the same app uses the server's texts and version.
  reopen();
  Localization next;
  next.prepareLocal(false);
  next.init();
  EXPECT_EQ(next.getLocalizedString("Share"), "Share it");
  EXPECT_EQ(next.getVersion(), 12);
}

TEST_F(LocalizationStore, ServerTextThatIsNoPropertyListEmptiesTheTable) {
  engine::Device::setLanguageOverride("en");
  Localization loc;
  loc.prepareLocal(true);
  ASSERT_TRUE(loc.updateFromServer("not a plist"));
  loc.init();
  EXPECT_EQ(loc.getLocalizedString("SCORE"), "SCORE");
  EXPECT_EQ(loc.getLocalizedString("version"), "version");
}

TEST_F(LocalizationStore, LanguageChangeBetweenLaunchesUsesTheOtherFile) {
  engine::Device::setLanguageOverride("en");
  {
    Localization loc;
    loc.prepareLocal(false);  // same app version: only English is created
  }
  EXPECT_FALSE(exists(writable + "localization/zh.plist"));
  reopen();
  engine::Device::setLanguageOverride("zh");
  Localization loc;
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
            "<key>flag</key><true/><key>Share</key><string>S</string></dict></plist>");
  Localization loc;
  loc.prepareLocal(false);
  loc.init();
  EXPECT_EQ(loc.getVersion(), 21);
  EXPECT_EQ(loc.getLocalizedString("flag"), "true");
}
