// What a content store takes from the server: the game's own readers accept
// all of it and it is usable. The shipped files pass the same checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/JsonContentStore.h"
#include "core/Localization.h"
#include "core/Security.h"
#include "engine/device/Device.h"
#include "items/PropsManager.h"
#include "items/TaskManager.h"
#include "match/LevelManager.h"
#include "unit/content/ContentFiles.h"
#include "unit/core/FoundationsEnv.h"

using content_test::readFile;
using content_test::resPath;

namespace {
// The shipped text with one piece replaced (the first occurrence of `from`).
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "";
  return text.replace(at, from.size(), to);
}
}  // namespace

TEST(ContentChecks, ShippedFilesPassTheirStoresChecks) {
  std::string why;
  EXPECT_TRUE(LevelManager::checkLevelFile(readFile(resPath("levels.json")), why)) << why;
  EXPECT_TRUE(PropsManager::checkCatalogue(readFile(resPath("props.json")), why)) << why;
  EXPECT_TRUE(TaskManager::checkCatalogue(readFile(resPath("tasks.json")), why)) << why;
}

TEST(ContentChecks, CataloguesMissingWhatTheGameNeedsAreRefused) {
  const std::string props = readFile(resPath("props.json"));
  const std::string tasks = readFile(resPath("tasks.json"));
  struct Case {
    const char* what;
    std::function<bool(const std::string&, std::string&)> check;
    std::string text;
    const char* whyPart;
  };
  const Case cases[] = {
      {"props: a starter car gone", PropsManager::checkCatalogue,
       edited(props, "\"name\": \"car_mustang\"", "\"name\": \"car_mustang2\""), "car_mustang"},
      {"props: a starter car no car", PropsManager::checkCatalogue,
       edited(props, "\"class\": \"PropCar\"", "\"class\": \"PropGas\""), "car_mustang"},
      {"props: a class nobody knows", PropsManager::checkCatalogue,
       edited(props, "\"class\": \"PropCar\"", "\"class\": \"PropRocket\""), "PropRocket"},
      {"props: a price in words", PropsManager::checkCatalogue, edited(props, "\"price\": 100", "\"price\": \"100\""),
       "price"},
      {"props: a title missing", PropsManager::checkCatalogue, edited(props, "\"title_en\"", "\"title_xx\""),
       "title_en"},
      {"props: no list", PropsManager::checkCatalogue, "{\"version\": 2}", "props"},
      {"props: an entry that is no object", PropsManager::checkCatalogue, "{\"props\": [1]}", "not an object"},
      {"tasks: a class nobody knows", TaskManager::checkCatalogue,
       edited(tasks, "\"class\": \"TaskPassLevel\"", "\"class\": \"TaskFly\""), "TaskFly"},
      {"tasks: a target in words", TaskManager::checkCatalogue, edited(tasks, "\"target\": 3", "\"target\": \"3\""),
       "target"},
      {"tasks: rewards not a list", TaskManager::checkCatalogue,
       edited(tasks, "\"rewards_props\": []", "\"rewards_props\": {}"), "rewards_props"},
      {"tasks: a reward without its number", TaskManager::checkCatalogue,
       edited(tasks, "\"number\": 1", "\"count\": 1"), "reward"},
      {"tasks: no list", TaskManager::checkCatalogue, "{\"version\": 2, \"tasks\": \"all\"}", "tasks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.text.empty());
    std::string why;
    EXPECT_FALSE(c.check(c.text, why));
    EXPECT_NE(why.find(c.whyPart), std::string::npos) << why;
  }
}

// The store keeps the copy a server update replaces as its last good copy; a
// launch that finds the working copy unusable goes back to it, and to the
// asset copy only when there is none.
class LastGoodCopy : public foundations_test::StoreEnv {};

TEST_F(LastGoodCopy, ALaunchWithADamagedWorkingCopyFallsBackToTheLastGoodOne) {
  const std::string name = "levels.json";
  const std::string asset = readFile(assets + name);
  const std::string level = "\"" + std::string(128, '0') + "-4-100-0-1-2-3-20\"";
  const std::string first = "{\"version\": 5, \"levels\": [" + level + "]}";
  const std::string second = "{\"version\": 6, \"levels\": [" + level + "," + level + "]}";
  const std::string working = writable + name;
  const std::string lastGood = working + JsonContentStore::LAST_GOOD_SUFFIX;
  auto plain = [&](const std::string& path) { return Security::aesDecrypt(readFile(path)); };
  {
    LevelManager m;
    m.prepareLocal(true);
    ASSERT_TRUE(m.updateFromServer(first));
    EXPECT_EQ(plain(lastGood), asset);
    ASSERT_TRUE(m.updateFromServer(second));
    EXPECT_EQ(plain(lastGood), first);
    EXPECT_FALSE(m.updateFromServer("{\"version\": 7, \"levels\": []}"));
    EXPECT_EQ(plain(working), second);
    EXPECT_EQ(plain(lastGood), first);
  }
  struct Case {
    const char* what;
    std::function<void()> damage;
    int version;
  };
  const Case cases[] = {
      {"cut short", [&] { writeFile(working, readFile(working).substr(0, 50)); }, 5},
      {"deciphers to no level", [&] { writeFile(working, Security::aesEncrypt(std::string("{\"levels\":[]}"))); }, 5},
      {"gone", [&] { files()->removeFile(working); }, 5},
      {"and the last good copy damaged too",
       [&] {
         writeFile(working, "x");
         writeFile(lastGood, "y");
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(working, Security::aesEncrypt(second));
    writeFile(lastGood, Security::aesEncrypt(first));
    c.damage();
    reopen();
    LevelManager m;
    m.prepareLocal(false);
    m.init();
    EXPECT_EQ(m.getVersion(), c.version);
    EXPECT_GE(m.getLevelAmount(), 2u);
    EXPECT_EQ(plain(working), c.version == 5 ? first : asset);  // written back
  }
  // An update of the app starts again from the asset, without the old fallback.
  reopen();
  LevelManager m;
  m.prepareLocal(true);
  EXPECT_FALSE(exists(lastGood));
}

// A text a million levels deep, as a hostile server or a damaged working copy
// may hold, once overflowed the stack of the recursive reading of content,
// level and record texts. Every reader of outside JSON now refuses it.
TEST(ContentChecks, EveryJsonReaderRefusesAMillionLevelsOfNesting) {
  std::string arrays = std::string(1000000, '[') + std::string(1000000, ']');
  std::string objects;
  for (int i = 0; i < 1000000; ++i) objects += "{\"levels\":";
  objects += "1" + std::string(1000000, '}');
  for (const std::string* text : {&arrays, &objects}) {
    std::string why;
    EXPECT_TRUE(LevelManager::parseLevelFile(*text).empty());
    EXPECT_FALSE(LevelManager::checkLevelFile(*text, why));
    EXPECT_FALSE(PropsManager::checkCatalogue(*text, why));
    EXPECT_FALSE(TaskManager::checkCatalogue(*text, why));
    EXPECT_FALSE(JsonContentStore::isJsonObject(*text));
    EXPECT_EQ(JsonContentStore::readVersion(*text), 0);
    PropsManager props;
    props.initFromText(*text);
    EXPECT_EQ(props.getPropCount(), 0);
    TaskManager tasks;
    tasks.initFromText(*text);
    EXPECT_TRUE(tasks.getTasks().empty());
  }
}
