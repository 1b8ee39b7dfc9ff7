// The real program, off screen, in each language: a guest wins level 1, shares
// the game from the share task's row and claims its reward (the diamonds go
// from 60 to 70, and a gas can), runs out of gas, is sent to the gas dialog by
// the current level, buys a gas barrel there (30 diamonds left) and uses it,
// then the can from the bag (bag_session.script); then a second launch on the same data folder finds all of it as it
// was left (bag_restart.script). The screenshots of every dialog are compared with the ones a person checked
// (expected/bag_<language>/), the player's numbers are checked after each step ("game status"), and the settings store
// is read after each launch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/app/RunLog.h"
#include "e2e/app/ScreenshotCompare.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

namespace {
const std::string HERE = std::string(GR_TEST_SOURCE_DIR) + "/e2e/app/";

class MapDialogsE2E : public ::testing::TestWithParam<const char*> {
 protected:
  // One launch of the game on the run's folder; true when it ended well.
  bool launch(const std::string& script, const std::string& log) {
    const std::string command = "cd " + _dir + " && SDL_AUDIODRIVER=dummy " + GR_GAME_BINARY +
                                " --headless --seed 7 --dt 0.016666667 --lang " + GetParam() +
                                " --server http://127.0.0.1:9 --data-dir " + _dir + "/data --script " + HERE + script +
                                " > " + _dir + "/" + log + " 2>&1";
    return std::system(command.c_str()) == 0;
  }
  // What the player's record holds now, read from the settings store.
  void expectRecord(const char* when) {
    SCOPED_TRACE(when);
    engine::FileUtils::getInstance()->setWritablePath(_dir + "/data/");
    auto* store = engine::UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("gold"), 30) << "60 to start, 10 for the share, 40 for a barrel";
    EXPECT_EQ(store->getIntegerForKey("energy"), 4) << "emptied, then a barrel (3) and a can (1)";
    EXPECT_EQ(store->getIntegerForKey("shareCount"), 1);
    const std::string props = store->getStringForKey("props");
    for (const char* used : {"{\"gas_primary\":0}", "{\"gas_intermediate\":0}"})
      EXPECT_NE(props.find(used), std::string::npos) << props;
    const std::string tasks = store->getStringForKey("tasks");
    EXPECT_NE(tasks.find("{\"daily_share_1\":2}"), std::string::npos) << tasks;
    engine::UserDefault::destroyInstance();
  }

  void compare(std::initializer_list<const char*> shots) {
    for (const char* shot : shots)
      e2e::expectLooksAsChecked(_dir + "/" + shot, HERE + "expected/bag_" + GetParam() + "/" + shot);
  }

  // The run's "status:" lines ("gold 60, energy 5, props a=1 b=0, cars ..."),
  // each holding its words ("gold 60", "gas_primary=1") whole.
  void expectStatus(const std::string& log, const std::vector<std::vector<std::string>>& steps) {
    const std::vector<std::string> lines = e2e::statusLines(_dir + "/" + log);
    ASSERT_EQ(lines.size(), steps.size()) << e2e::lastLines(_dir + "/" + log);
    for (size_t i = 0; i < steps.size(); ++i)
      for (const std::string& word : steps[i]) {
        const std::string line = " " + lines[i] + " ";
        const size_t at = line.find(" " + word);
        const char after = at == std::string::npos ? '?' : line[at + 1 + word.size()];
        EXPECT_TRUE(after == ' ' || after == ',') << word << " in step " << i << ": " << lines[i];
      }
  }

  std::string _dir;
};
}  // namespace

TEST_P(MapDialogsE2E, DialogsOfTheMapWorkAndLookAsCheckedAcrossARestart) {
  char tmpl[] = "/tmp/gr_e2e_XXXXXX";
  _dir = mkdtemp(tmpl);
  ASSERT_TRUE(launch("bag_session.script", "log1.txt")) << e2e::lastLines(_dir + "/log1.txt");
  expectStatus("log1.txt", {{"gold 60"},                                    // level 1 won
                            {"gold 70", "gas_primary=1"},                   // the share's reward
                            {"gold 30", "energy 3", "gas_intermediate=0"},  // a barrel bought, used
                            {"gold 30", "energy 4", "gas_primary=0"}});     // the can, from the bag
  compare({"tasks.png", "tasks_claimed.png", "tasks_main.png", "gas_empty.png", "gas_purchase.png", "gas_flying.png",
           "bag_detail.png", "bag_used.png"});
  expectRecord("after the first launch");

  ASSERT_TRUE(launch("bag_restart.script", "log2.txt")) << e2e::lastLines(_dir + "/log2.txt");
  expectStatus("log2.txt", {{"gold 30", "energy 4", "gas_primary=0"}});  // no second pay
  compare({"restart_tasks.png", "restart_bag.png", "restart_gas.png"});
  expectRecord("after the second launch");

  if (HasFailure())
    std::printf("the runs' logs and screenshots are kept in %s\n", _dir.c_str());
  else
    std::system(("rm -rf " + _dir).c_str());
}

INSTANTIATE_TEST_SUITE_P(Languages, MapDialogsE2E, ::testing::Values("en", "zh"));
