// The scripted runs' commands for the map's dialogs: each opens its dialog
// through the map's own button and acts through the dialog's own buttons and
// rows; a command that cannot run says so and changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameObservers.h"
#include "app/ScriptedPlay.h"
#include "dialogs/BagDialog.h"
#include "dialogs/RecoverGasDialog.h"
#include "dialogs/TaskDialog.h"
#include "integration/app/MapDialogsFixture.h"
#include "items/Task.h"
#include "items/TaskManager.h"

namespace {
// Feeds text commands to ScriptedPlay and reads the results from the top dialog, the player's
// record and the recorded analytics events. A command's return value says whether it was accepted;
// its effects may need frames, so an advance follows before they are checked. The commands depend
// on what is on screen: a dialog opens from the bare map, and rows or props can be used only in
// the dialog that holds them.
class ScriptedDialogsTest : public testutil::MapDialogsTest {
 protected:
  static bool run(const std::string& words) { return Singleton<ScriptedPlay>::getInstance()->command(words); }
};
}  // namespace

TEST_F(ScriptedDialogsTest, OpensEachDialogFromTheMapAndActsInIt) {
  AnalyticsReports reports;
  struct Case {
    const char* command;
    const char* event;
    // A plain function pointer is enough because the lambdas below capture nothing; each one tests
    // the dialog's real type with dynamic_cast.
    bool (*isIt)(Dialog*);
  };
  const Case cases[] = {
      {"open tasks", "map_task_btn_click", [](Dialog* d) { return dynamic_cast<TaskDialog*>(d) != nullptr; }},
      {"open bag", "map_bag_btn_click", [](Dialog* d) { return dynamic_cast<BagDialog*>(d) != nullptr; }},
      {"open gas", "map_energy_btn_click", [](Dialog* d) { return dynamic_cast<RecoverGasDialog*>(d) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    reports.events.clear();
    ASSERT_TRUE(run(c.command));
    advance(0.6f);
    ASSERT_NE(topDialog(), nullptr);
    EXPECT_TRUE(c.isIt(topDialog()));
    EXPECT_EQ(reports.events, std::vector<std::string>{c.event});
    // Needed before the next round: an open command is refused while another dialog is up.
    dialogs()->closeAll();
    advance(0.5f);
  }

  // A finished main task: its tab comes up, its row is tapped.
  player()->setGrossValue("maxJellyClearedOnce", 12, false);  // main_chain_12
  // The 12 jellies cleared at once, set above, finish main_chain_12; without them there would be
  // nothing to claim.
  ASSERT_TRUE(run("open tasks"));
  advance(0.6f);
  ASSERT_TRUE(run("claim main_chain_12"));
  advance(0.5f);
  EXPECT_EQ(Singleton<TaskManager>::getInstance()->getTask("main_chain_12")->getState(), Task::STATE_CLAIMED);
  // The claim's reward: one time_machine.
  EXPECT_EQ(player()->getPropNum("time_machine"), 1);
  dialogs()->closeAll();
  advance(0.5f);

  // Gas from the gas dialog, then from the bag.
  ASSERT_TRUE(run("gas 0"));
  // Two cans on an empty tank give easy sums: the gas dialog takes energy from 0 to 1, the bag
  // from 1 to 2, and no can is left.
  ASSERT_TRUE(run("give gas_primary 2"));
  ASSERT_TRUE(run("open gas"));
  advance(0.6f);
  ASSERT_TRUE(run("use gas_primary"));
  // The gas comes when the can lands, so the flight has to end before the energy is read.
  advance(0.8f);
  EXPECT_EQ(player()->getEnergy(), 1);
  dialogs()->closeAll();
  advance(0.5f);
  ASSERT_TRUE(run("open bag"));
  advance(0.6f);
  ASSERT_TRUE(run("use gas_primary"));
  advance(1.0f);
  EXPECT_EQ(player()->getEnergy(), 2);
  EXPECT_EQ(player()->getPropNum("gas_primary"), 0);
}

TEST_F(ScriptedDialogsTest, ACommandThatCannotRunChangesNothing) {
  const int gold = player()->getGold();
  const int energy = player()->getEnergy();
  // Three kinds of refusal: an unknown name, a count that is missing, negative, not a number or
  // followed by more words, and commands whose dialog is not open.
  for (const char* words :
       {"give nothing 1", "give gas_primary -1", "give gas_primary two", "give gas_primary", "give gas_primary 1 2",
        "gas -2", "gas", "gas 3x", "open shopping", "tab main", "claim daily_red_60", "use gas_primary"}) {
    SCOPED_TRACE(words);
    EXPECT_FALSE(run(words));
  }
  // Frames pass before the checks, so a dialog or a change that came late would show.
  advance(0.5f);
  EXPECT_EQ(topDialog(), nullptr);
  EXPECT_EQ(player()->getPropNum("gas_primary"), 0);
  EXPECT_EQ(player()->getGold(), gold);
  EXPECT_EQ(player()->getEnergy(), energy);

  // With the task dialog up, the refusals below come from the task, the button or the dialog being
  // wrong, and no longer from an empty screen.
  ASSERT_TRUE(run("open tasks"));
  advance(0.6f);
  EXPECT_FALSE(run("claim no_such_task"));
  EXPECT_FALSE(run("share daily_red_60")) << "not a share task: no share button";
  EXPECT_FALSE(run("open bag")) << "one dialog at a time, from the map";
  EXPECT_FALSE(run("use car_mustang")) << "not in the task dialog";
}
