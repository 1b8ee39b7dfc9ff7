/*
 * Tests how content stores choose between the text shipped as an asset and a working copy in the
 * writable directory, which a server text can replace. The JsonStore tests drive one store:
 * prepareLocal picks the source, and updateFromServer swaps the text but keeps the version read at
 * launch. The LaunchDecision tests run a level store and a localization store together, where the
 * app version recorded in the settings decides whether working copies are kept. reopen() stands
 * for a new launch on the same directories, so only what reached the disk carries over.
 */
#include <gtest/gtest.h>

#include "core/ContentStore.h"
#include "core/JsonContentStore.h"
#include "core/Localization.h"
#include "core/Security.h"
#include "engine/device/Device.h"
#include "match/LevelManager.h"
#include "unit/core/FoundationsEnv.h"

using foundations_test::StoreEnv;

namespace {
// Version 8 against the asset's 7 lets getVersion() alone show which text was loaded.
const char* const kServerText = "{\"version\": 8, \"items\": [\"server\"]}";
}

class JsonStore : public StoreEnv {
 protected:
  std::string assetText() { return readFile(assets + "content.json"); }
  std::string workingPath() { return writable + "content.json"; }
  // Reads the file rather than the store, so it shows what the next launch would find.
  std::string workingPlain() { return Security::aesDecrypt(readFile(workingPath())); }
};

TEST_F(JsonStore, WorkingCopyIsTheEncipheredAssetAfterAnUpdateOfTheApp) {
  writeFile(workingPath(), Security::aesEncrypt(std::string(kServerText)));
  JsonContentStore store("content.json");
  // With true the asset wins although a readable copy with a higher version is in place.
  store.prepareLocal(true);
  EXPECT_EQ(store.getContentText(), assetText());
  EXPECT_EQ(store.getVersion(), 7);
  const std::string onDisk = readFile(workingPath());
  // This check has meaning only while the fixture's content.json contains the word "asset".
  EXPECT_EQ(onDisk.find("asset"), std::string::npos) << "stored in the clear";
  EXPECT_EQ(Security::aesDecrypt(onDisk), assetText());
}

TEST_F(JsonStore, SameAppVersionKeepsTheServerCopy) {
  writeFile(workingPath(), Security::aesEncrypt(std::string(kServerText)));
  JsonContentStore store("content.json");
  store.prepareLocal(false);
  EXPECT_EQ(store.getContentText(), kServerText);
  EXPECT_EQ(store.getVersion(), 8);
}

// Each unusable working copy falls back to the asset text, which is written back.
TEST_F(JsonStore, UnusableWorkingCopyFallsBackToTheAssetAndIsRepaired) {
  struct Case {
    const char* what;
    bool present;
    std::string stored;
  };
  // The rows fail at different stages: no file, no bytes, not hexadecimal, no JSON, JSON but no
  // object. In the last row 40 hex digits make 20 bytes, which is not a whole number of 16-byte
  // blocks.
  const Case cases[] = {
      {"missing", false, ""},
      {"empty file", true, ""},
      {"not hexadecimal", true, "this is not cipher text"},
      {"plain JSON, not enciphered", true, kServerText},
      {"enciphered non-JSON", true, Security::aesEncrypt(std::string("not json {"))},
      {"enciphered JSON array", true, Security::aesEncrypt(std::string("[1, 2, 3]"))},
      {"enciphered empty text", true, Security::aesEncrypt(std::string(""))},
      {"truncated cipher text", true, Security::aesEncrypt(std::string(kServerText)).substr(0, 40)},
  };
  for (const Case& c : cases) {
    // The round before left a repaired copy in the same directory; a case with present false would
    // otherwise find it.
    files()->removeFile(workingPath());
    if (c.present) writeFile(workingPath(), c.stored);
    JsonContentStore store("content.json");
    store.prepareLocal(false);
    EXPECT_EQ(store.getContentText(), assetText()) << c.what;
    EXPECT_EQ(store.getVersion(), 7) << c.what;
    EXPECT_EQ(workingPlain(), assetText()) << c.what;
  }
}

TEST_F(JsonStore, VersionIsZeroWithoutAnIntegerVersionMember) {
  // All four are JSON objects, so the working copy is kept and only the version reads as 0: "5" is
  // not converted and 2.5 is not cut to 2.
  for (const char* text : {"{}", "{\"version\": \"5\"}", "{\"version\": 2.5}", "{\"version\": null}"}) {
    writeFile(workingPath(), Security::aesEncrypt(std::string(text)));
    JsonContentStore store("content.json");
    store.prepareLocal(false);
    EXPECT_EQ(store.getContentText(), text);
    EXPECT_EQ(store.getVersion(), 0) << text;
  }
}

TEST_F(JsonStore, ServerTextReplacesTheWorkingCopyButNotTheVersion) {
  JsonContentStore store("content.json");
  store.prepareLocal(true);
  ASSERT_TRUE(store.updateFromServer(kServerText));
  EXPECT_EQ(store.getContentText(), kServerText);
  // The text now says 8, but the store keeps the 7 it read in prepareLocal until the next launch.
  EXPECT_EQ(store.getVersion(), 7);
  EXPECT_EQ(workingPlain(), kServerText);

  // The next launch of the same app reads the server's copy and its version.
  reopen();
  JsonContentStore next("content.json");
  next.prepareLocal(false);
  EXPECT_EQ(next.getVersion(), 8);
}

TEST_F(JsonStore, ServerTextThatIsNotAnObjectChangesNothing) {
  JsonContentStore store("content.json");
  store.prepareLocal(true);
  const std::string before = readFile(workingPath());
  for (const char* text : {"", "[]", "\"text\"", "{\"version\": 9", "12"}) {
    EXPECT_FALSE(store.updateFromServer(text)) << text;
    EXPECT_EQ(store.getContentText(), assetText());
    // Memory and disk are both checked, since a text written before it was validated would show
    // only in the file.
    EXPECT_EQ(readFile(workingPath()), before);
  }
}

TEST_F(JsonStore, WithoutAssetOrWorkingCopyTheStoreIsEmpty) {
  // The assets directory is this test's own copy, so the fixture in the source tree stays.
  files()->removeFile(assets + "content.json");
  JsonContentStore store("content.json");
  store.prepareLocal(true);
  EXPECT_EQ(store.getContentText(), "");
  EXPECT_EQ(store.getVersion(), 0);
  EXPECT_FALSE(exists(workingPath()));
}

// The launch decision, over the real level and localization stores.
class LaunchDecision : public StoreEnv {
 protected:
  void SetUp() override {
    // The override is static and would outlast the test, so TearDown has to undo it.
    StoreEnv::SetUp();
    engine::Device::setLanguageOverride("en");
  }
  void TearDown() override {
    engine::Device::setLanguageOverride("");
    StoreEnv::TearDown();
  }
  // One launch of an app with the given version code; returns the flag.
  bool launch(int versionCode, LevelManager& levels, Localization& loc) {
    // The flag is true on a first launch and when versionCode is above the recorded one; an equal
    // or lower code gives false.
    return ContentStore::prepareAll({&loc, &levels}, versionCode);
  }
  // One playable level.
  const std::string serverLevels =
      "{\"version\": 11, \"levels\": [\"" + std::string(128, '0') + "-4-1000-0-1000-2000-3000-20\"]}";
  // Every key of the shipped file.
  const std::string serverTexts =
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><string>12</string>"
      "<key>Share</key><string>Share it</string><key>blue</key><string>blue</string>"
      "<key>SCORE</key><string>SCORE</string></dict></plist>";
};

TEST_F(LaunchDecision, FirstLaunchStartsFromTheAssetsAndRecordsTheVersion) {
  // Stale working copies from an unknown earlier install.
  writeFile(writable + "levels.json", Security::aesEncrypt(serverLevels));
  // Written plain, unlike the levels: localization working copies are expected to equal the asset
  // files byte for byte.
  writeFile(writable + "localization/en.plist", serverTexts);
  LevelManager levels;
  Localization loc;
  EXPECT_TRUE(launch(5, levels, loc));
  EXPECT_EQ(levels.getVersion(), 3);
  EXPECT_EQ(loc.getVersion(), 4);
  EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("app_version", 0), 5);
  // Both languages' working copies were rewritten from the assets.
  EXPECT_EQ(readFile(writable + "localization/zh.plist"), readFile(assets + "localization/zh.plist"));
  EXPECT_EQ(readFile(writable + "localization/en.plist"), readFile(assets + "localization/en.plist"));
}

TEST_F(LaunchDecision, ServerContentSurvivesOnlyWhileTheAppVersionStaysTheSame) {
  {
    // The block destroys both stores before reopen(), so the next launch cannot lean on anything
    // still in memory.
    LevelManager levels;
    Localization loc;
    EXPECT_TRUE(launch(5, levels, loc));
    ASSERT_TRUE(levels.updateFromServer(serverLevels));
    ASSERT_TRUE(loc.updateFromServer(serverTexts));
    EXPECT_EQ(levels.getVersion(), 3);
    EXPECT_EQ(loc.getVersion(), 4);
  }
  reopen();
  {
    LevelManager levels;
    Localization loc;
    EXPECT_FALSE(launch(5, levels, loc));
    EXPECT_EQ(levels.getVersion(), 11);
    EXPECT_EQ(loc.getVersion(), 12);
  }
  reopen();
  {
    // An older app than the one that ran last does not count as an update.
    LevelManager levels;
    Localization loc;
    EXPECT_FALSE(launch(4, levels, loc));
    EXPECT_EQ(levels.getVersion(), 11);
  }
  reopen();
  {
    LevelManager levels;
    Localization loc;
    // 6 is above both earlier codes, so this does not tell whether the launch with 4 changed the
    // record.
    EXPECT_TRUE(launch(6, levels, loc));
    EXPECT_EQ(levels.getVersion(), 3);
    EXPECT_EQ(loc.getVersion(), 4);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("app_version", 0), 6);
  }
}

TEST_F(LaunchDecision, ServerTextsReplaceOnlyTheStoresTheyAreGoodFor) {
  struct Case {
    const char* what;
    std::string levelsText;
    std::string localizationText;
    // Not a plain count of the array: serverLevels holds one level and the expected amount is 2.
    unsigned levelAmount;
    const char* share;
  };
  // Each store is judged by itself: broken levels beside good texts still give "Share it". A text
  // is taken whole or not at all, so the list that has Share but lacks blue and SCORE leaves even
  // Share as it was.
  const Case cases[] = {
      {"nothing new", "", "", 4, "Share"},
      {"both new", serverLevels, serverTexts, 2, "Share it"},
      {"levels not an object", "[\"x\"]", serverTexts, 4, "Share it"},
      {"levels cut short", "{\"levels\": [", "", 4, "Share"},
      // Valid JSON, but it would leave the map empty, launch after launch.
      {"no level at all", "{\"version\": 11, \"levels\": []}", "", 4, "Share"},
      {"a level that cannot make a board", "{\"version\": 11, \"levels\": [\"0000-4-1000\"]}", "", 4, "Share"},
      {"texts without a key the game shows", "",
       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>version</key><string>12</string>"
       "<key>Share</key><string>Share it</string></dict></plist>",
       4, "Share"},
      {"texts that are no property list", "", "Share it", 4, "Share"},
  };
  // Rises every round so that each launch counts as an update and overwrites the working copies.
  // reopen() does not clear the directory, so with a fixed code the "both new" texts would leak
  // into the rows after it.
  int versionCode = 1;
  for (const Case& c : cases) {
    reopen();
    LevelManager levels;
    Localization loc;
    ASSERT_TRUE(launch(versionCode++, levels, loc));  // each case starts from the assets
    ContentStore::applyServerTexts({{&loc, c.localizationText}, {&levels, c.levelsText}});
    // Runs after applyServerTexts, so the amount and the string read below come from the text each
    // store ended up with.
    ContentStore::initAll({&loc, &levels});
    EXPECT_EQ(levels.getLevelAmount(), c.levelAmount) << c.what;
    EXPECT_EQ(loc.getLocalizedString("Share"), c.share) << c.what;
    EXPECT_EQ(levels.getVersion(), 3) << c.what;
    EXPECT_EQ(loc.getVersion(), 4) << c.what;
  }
}
