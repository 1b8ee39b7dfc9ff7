// The generic state machine: which state hooks run, in which order, with which
// previous name, for every kind of switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartupWiring.h"
#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Singleton.h"
#include "core/StateSwitchListener.h"
#include "ui/Dialog.h"
#include "ui/DialogManager.h"

namespace {
using Log = std::vector<std::string>;

// Writes each hook call into a log shared by all states of a test, so the order across states can
// be compared as one list. The log is borrowed and must outlive the state.
class RecordingState : public FSM::State {
 public:
  RecordingState(std::string name, Log* log) : _name(std::move(name)), _log(log) {}
  void onStart(const std::string& previous) override { _log->push_back(_name + ".start(" + previous + ")"); }
  void onOver() override { _log->push_back(_name + ".over"); }

 private:
  std::string _name;
  Log* _log;
};

// The log is declared before the machine and so destroyed after it, which keeps the states'
// pointer valid while the machine ends.
class FSMTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"login", "map", "gaming"}) fsm.addState(name, new RecordingState(name, &log));
    fsm.init("login");
  }
  // Empties the log as it returns it, so each check sees only the calls made since the previous
  // one.
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
  Log log;
  FSM fsm;
};
}  // namespace

TEST_F(FSMTest, StartEntersTheInitialStateWithoutLeavingAny) {
  EXPECT_FALSE(fsm.isStarted());
  fsm.start();
  EXPECT_TRUE(fsm.isStarted());
  EXPECT_EQ(fsm.getCurrentStateName(), "login");
  EXPECT_EQ(take(), (Log{"login.start()"}));
}

TEST_F(FSMTest, SwitchTable) {
  // With skipOver the old state gets no over call, as in the fourth row, where gaming is left
  // silently. An unregistered target still ends the old state: going to nowhere logs only
  // map.over, and the next switch has no state to leave but passes nowhere as the previous name.
  struct Case {
    const char* target;
    bool skipOver;
    Log expected;
  };
  // Applied in sequence after start(): each row starts where the previous ended.
  const Case cases[] = {
      {"map", false, {"login.over", "map.start(login)"}},
      {"gaming", false, {"map.over", "gaming.start(map)"}},
      {"gaming", false, {"gaming.over", "gaming.start(gaming)"}},
      {"map", true, {"map.start(gaming)"}},
      {"nowhere", false, {"map.over"}},
      {"login", false, {"login.start(nowhere)"}},
  };
  fsm.start();
  // Drops login.start() so that the first row compares only its own switch.
  take();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("to ") + c.target);
    fsm.switchToState(c.target, c.skipOver);
    EXPECT_EQ(fsm.getCurrentStateName(), c.target);
    EXPECT_EQ(take(), c.expected);
  }
}

TEST_F(FSMTest, StopLeavesTheCurrentStateAndEntersNone) {
  fsm.start();
  take();
  fsm.stop();
  EXPECT_EQ(fsm.getCurrentStateName(), "");
  EXPECT_EQ(take(), (Log{"login.over"}));
}

TEST_F(FSMTest, ASecondStateUnderATakenNameIsRefusedAndTheFirstStays) {
  FSM::State* first = fsm.getState("map");
  // A local object, so this case relies on a refused state being neither kept nor deleted by the
  // machine.
  RecordingState second("second", &log);
  EXPECT_FALSE(fsm.addState("map", &second));
  EXPECT_EQ(fsm.getState("map"), first);
  EXPECT_EQ(fsm.getState("unknown"), nullptr);
  fsm.start();
  // The log shows which object holds the name: the first state writes map.start, the refused one
  // would write second.start.
  fsm.switchToState("map", false);
  EXPECT_EQ(take(), (Log{"login.start()", "login.over", "map.start(login)"}));
}

TEST_F(FSMTest, EverySwitchTellsTheListenerBeforeLeavingTheState) {
  struct Listener : StateSwitchListener {
    Log* log = nullptr;
    // Writes to the same log as the states, which makes its place before the over call visible.
    void onStateSwitch(const std::string& to) override { log->push_back("switch to " + to); }
  } listener;
  listener.log = &log;
  StateSwitchListener::install(&listener);
  fsm.start();
  take();
  fsm.switchToState("map", false);
  // Skipping the over call does not skip the listener: login is announced and started, with no
  // map.over between.
  fsm.switchToState("login", true);
  // The listener is a local, so it is taken out before it goes out of scope.
  StateSwitchListener::install(nullptr);
  EXPECT_EQ(take(), (Log{"switch to map", "login.over", "map.start(login)", "switch to login", "login.start(map)"}));
}

// As the game wires it, the switch closes every dialog on screen.
TEST_F(FSMTest, EverySwitchClosesTheDialogsOnScreenFirst) {
  StartupWiring::install();
  auto* dialogs = Singleton<DialogManager>::getInstance();
  ASSERT_TRUE(dialogs->registerDialog(DialogManager::SETTINGS_DIALOG, new Dialog()));
  ASSERT_TRUE(dialogs->registerDialog(DialogManager::PAUSE_DIALOG, new Dialog()));
  fsm.start();
  dialogs->show(DialogManager::SETTINGS_DIALOG, engine::Vec2(0, 0), nullptr);
  dialogs->show(DialogManager::PAUSE_DIALOG, engine::Vec2(0, 0), nullptr);
  // Makes sure both dialogs were really up, otherwise the zero after the switch would prove
  // nothing.
  ASSERT_EQ(dialogs->getShownCount(), 2u);
  fsm.switchToState("map", false);
  EXPECT_EQ(dialogs->getShownCount(), 0u);
  StartupWiring::uninstall();
}

TEST(FSMManagerTest, MachinesAreFoundByNameAndANameIsTakenOnce) {
  FSMManager manager;
  FSM* menu = new FSM();
  EXPECT_TRUE(manager.addFSM("menu", menu));
  FSM other;
  EXPECT_FALSE(manager.addFSM("menu", &other));
  EXPECT_EQ(manager.getFSM("menu"), menu);
  EXPECT_EQ(manager.getFSM("battle"), nullptr);
}
