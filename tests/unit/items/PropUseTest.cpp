// Prop uses through the match interface. The match side here records what it
// is asked and answers as told; the real board is exercised by the match's
// own tests.
#include <gtest/gtest.h>

#include <set>

#include "GameObservers.h"
#include "core/Random.h"
#include "items/LevelAccess.h"
#include "items/MatchAccess.h"
#include "items/Prop.h"
#include "items/PropAssist.h"
#include "items/PropsManager.h"
#include "match/LevelManager.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

// The actions funnel into record(), which notes the call and returns the scripted answer. A prop's
// result can therefore be told apart from whether the match was asked at all.
struct RecordingMatch : MatchAccess {
  bool timed = false;
  bool answer = true;
  bool paused = false;
  JellyType jellyType = JELLY_RED;  // JELLY_NONE: the cell holds no jelly
  std::vector<std::string> calls;
  std::vector<int> colours;
  std::vector<std::string> hints;

  bool isTimed() const override { return timed; }
  bool addMoves(int n) override { return record("addMoves " + std::to_string(n)); }
  bool addTime(int n) override { return record("addTime " + std::to_string(n)); }
  bool shuffle() override { return record("shuffle"); }
  bool killCell(CellObject*) override { return record("killCell"); }
  bool collectSameCells(CellObject*) override { return record("collectSameCells"); }
  bool jellyTypeAtCell(const CellObject*, JellyType& type) const override {
    type = jellyType;
    return jellyType != JELLY_NONE;
  }
  bool changeJellyTypeAtCell(CellObject*, float delay, JellyType type) override {
    // The colour is kept apart from the call text, because the tests that count colours do not
    // care about the delay.
    colours.push_back(type);
    // to_string writes six decimals, so the first three characters turn 0.200000 into 0.2.
    return record("change " + std::to_string(delay).substr(0, 3));
  }
  // Picking one cell twice only changes the recorded text. The refusal itself has to be scripted
  // through answer.
  bool swapCells(CellObject* a, CellObject* b) override { return record(a == b ? "swap same" : "swap"); }
  void setPaused(bool p) override { paused = p; }
  void setPropHint(const std::string& icon, const std::string& desc, const std::string& hint) override {
    hints.push_back(icon + "|" + desc + "|" + hint);
  }
  bool record(const std::string& call) {
    calls.push_back(call);
    return answer;
  }
};

class PropUse : public ::testing::Test {
 protected:
  void SetUp() override {
    env.loginGuest();
    MatchAccess::install(&match);
    player->setInMatch(true);
  }
  // The match belongs to the fixture and dies with it, so the global access pointers are cleared
  // first. LevelAccess is cleared too because one test installs its own.
  void TearDown() override {
    MatchAccess::install(nullptr);
    LevelAccess::install(nullptr);
  }
  // Cars are kept in a separate table, so that one is tried second. An unknown name yields null,
  // and the callers use the result unchecked, so they must pass names that exist.
  Prop* prop(const char* name) {
    Prop* p = Singleton<PropsManager>::getInstance()->getProp(name);
    return p ? p : Singleton<PropsManager>::getInstance()->getCarProp(name);
  }

  // Declared first on purpose: members are built in this order, so the environment exists when the
  // player and the assistant are fetched below, and it is destroyed after them.
  Env env;
  RecordingMatch match;
  Player* player = Env::player();
  PropAssist* assist = Singleton<PropAssist>::getInstance();
  AnalyticsReports analytics;
  std::vector<std::string>& reports = analytics.propUses;
  // Stand-ins for two board cells: the props hand them to the match unread.
  CellObject* cellA = reinterpret_cast<CellObject*>(&cellStorage[0]);
  // Only the address is taken, so it does not matter that the storage is declared after it. These
  // pointers must never be read through, since no CellObject lives there.
  CellObject* cellB = reinterpret_cast<CellObject*>(&cellStorage[1]);
  int cellStorage[2] = {0, 0};
};

TEST_F(PropUse, MatchPropsAskTheMatch) {
  struct Case {
    const char* prop;
    // A timed level has no moves to add and an untimed one has no clock, so the wrong kind is
    // refused before the match is asked and calls stays empty. Shuffle suits both kinds and passes
    // on the match's answer.
    bool timed;
    bool matchAnswer;
    bool want;
    std::vector<std::string> calls;
  } cases[] = {
      {"spare_tyre", false, true, true, {"addMoves 5"}},  {"spare_tyre", true, true, false, {}},
      {"time_machine", true, true, true, {"addTime 15"}}, {"time_machine", false, true, false, {}},
      {"shuffle", false, false, false, {"shuffle"}},      {"shuffle", true, true, true, {"shuffle"}},
  };
  for (const auto& c : cases) {
    match.calls.clear();
    reports.clear();
    match.timed = c.timed;
    match.answer = c.matchAnswer;
    EXPECT_EQ(prop(c.prop)->use(nullptr, nullptr), c.want) << c.prop << c.timed;
    EXPECT_EQ(match.calls, c.calls) << c.prop << c.timed;
    // Every attempt is reported, whether or not it took effect.
    EXPECT_EQ(reports, std::vector<std::string>{c.prop});
  }
  // Six cases make six uses: the counter goes up for refused attempts too, just like the reports.
  EXPECT_EQ(player->getGrossValue("propsUsed"), 6);
}

TEST_F(PropUse, CellPropsNeedTheirCells) {
  EXPECT_FALSE(prop("hammer")->use(nullptr, nullptr));
  // A swap with only one of its two cells is as incomplete as a hammer with none.
  EXPECT_FALSE(prop("swap")->use(cellA, nullptr));
  EXPECT_TRUE(reports.empty());  // refused before anything is reported
  EXPECT_TRUE(prop("hammer")->use(cellA, nullptr));
  EXPECT_TRUE(prop("magnet")->use(cellA, nullptr));
  EXPECT_EQ(match.calls, (std::vector<std::string>{"killCell", "collectSameCells"}));
}

TEST_F(PropUse, MagicKeyNeverKeepsTheColour) {
  // A fixed seed gives the same draws on each run. With 40 even draws from four colours, the
  // chance of missing one is about 4 * 0.75^40, or 0.00004, so a missing colour points to the
  // choice and not to luck.
  Random::seed(7);
  for (int old = 1; old <= 5; ++old) {
    match.jellyType = static_cast<JellyType>(old);
    match.colours.clear();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(prop("magic_key")->use(cellA, nullptr));
    std::set<int> seen(match.colours.begin(), match.colours.end());
    EXPECT_EQ(seen.count(old), 0u) << old;
    EXPECT_EQ(seen.size(), 4u) << old;  // any of the other four
    for (int c : seen) EXPECT_TRUE(c >= 1 && c <= 5);
  }
  EXPECT_EQ(match.calls.back(), "change 0.2");
  // With no jelly in the cell there is no colour to change from, so the key is refused although a
  // cell was given.
  match.jellyType = JELLY_NONE;
  EXPECT_FALSE(prop("magic_key")->use(cellA, nullptr));
}

TEST_F(PropUse, WithoutAMatchNothingActs) {
  MatchAccess::install(nullptr);
  for (const char* name : {"spare_tyre", "time_machine", "shuffle"}) {
    EXPECT_FALSE(prop(name)->use(nullptr, nullptr)) << name;
  }
  // Both cells are supplied, so the missing match is the only reason left for the refusal.
  EXPECT_FALSE(prop("swap")->use(cellA, cellB));
}

TEST_F(PropUse, BagProps) {
  player->setEnergy(2, true);
  EXPECT_TRUE(prop("gas_advance")->use(nullptr, nullptr));
  // The advance adds 5 to the 2 set above, and the new value must already be in the store without
  // a separate save.
  EXPECT_EQ(player->getEnergy(), 7);
  EXPECT_EQ(Env::store()->getIntegerForKey("energy"), 7);

  // The car already driven on its colour is not "used" again.
  EXPECT_FALSE(prop("car_mustang")->use(nullptr, nullptr));
  EXPECT_TRUE(prop("car_red_racer")->use(nullptr, nullptr));
  EXPECT_EQ(player->getActiveCar(JELLY_RED), "car_red_racer");
  EXPECT_EQ(Env::store()->getStringForKey("active_car_1"), "car_red_racer");
}

TEST_F(PropUse, PassLevelSkipsAllButTheLastLevel) {
  player->setInMatch(false);
  // The level catalogue as the game has it; the map's refreshes are counted.
  struct Levels : LevelAccess {
    int refreshes = 0;
    int levelAmount() const override {
      return static_cast<int>(Singleton<LevelManager>::getInstance()->getLevelAmount());
    }
    void refreshLevelButtons() override { ++refreshes; }
  } catalogue;
  LevelAccess::install(&catalogue);
  const int& refreshes = catalogue.refreshes;
  LevelManager* levels = Singleton<LevelManager>::getInstance();
  // The level table has to be loaded before its size is asked for, because the rest of the test
  // counts in terms of it.
  levels->prepareLocal(true);
  levels->init();
  const int amount = static_cast<int>(levels->getLevelAmount());
  ASSERT_GE(amount, 3);
  // Playing level 0 with three stars opens level 1, which is the one that the first pass skips.
  player->updateLevelStars(0, 3);

  EXPECT_TRUE(prop("pass_level")->use(nullptr, nullptr));
  // A skipped level is recorded with 0 stars. The stored text has one digit per level, hence 30
  // for three stars and none.
  EXPECT_EQ(player->getLevelStars(), (std::vector<int>{3, 0}));
  EXPECT_EQ(Env::store()->getStringForKey("levels"), "30");
  EXPECT_EQ(refreshes, 1);
  // The pass was synced at once: the counters are on the device.
  EXPECT_EQ(Env::store()->getIntegerForKey("levelPassedDaily"), 2);

  // Level ids start at 0, so the last is amount - 1. With five levels, the first pass leads to
  // level 2 and this loop runs for 2 and 3, ending on level 4. That makes 1 + 2 = 3 passes in all,
  // the amount - 2 refreshes expected at the end.
  for (int latest = 2; latest < amount - 1; ++latest) {
    EXPECT_TRUE(prop("pass_level")->use(nullptr, nullptr));
  }
  // The last level has to be played.
  EXPECT_EQ(player->getLatestLevelId(), amount - 1);
  EXPECT_FALSE(prop("pass_level")->use(nullptr, nullptr));
  EXPECT_EQ(player->getLatestLevelId(), amount - 1);
  EXPECT_EQ(refreshes, amount - 2);
}

TEST_F(PropUse, PickFlowTakesAUnitOnlyWhenTheEffectWorks) {
  player->setPropNum("swap", 2, true);
  int ends = 0;
  assist->startSelectingCell("swap", 2, [&ends] { ++ends; });
  EXPECT_TRUE(assist->isSelecting());
  EXPECT_TRUE(match.paused);
  assist->startSelectingCell("hammer", 1, nullptr);  // ignored while one is open
  EXPECT_EQ(assist->getPropName(), "swap");

  // The first of two picks is only remembered: no match call is made and the game stays paused
  // until the second.
  assist->selectCell(cellA);
  EXPECT_TRUE(assist->isSelecting());
  match.answer = false;  // the match refuses the same cell twice
  assist->selectCell(cellA);
  // The flow closes after the last pick whether or not the effect worked: the pause is lifted and
  // onEnd runs, but both units are kept.
  EXPECT_FALSE(assist->isSelecting());
  EXPECT_FALSE(match.paused);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(match.calls, std::vector<std::string>{"swap same"});
  EXPECT_EQ(player->getPropNum("swap"), 2);
  const std::string swap = prop("swap")->getIcon() + "|" + prop("swap")->getDesc() + "|";
  // There is one hint on opening and one after the first pick, and then three empty parts that
  // clear the display on closing.
  EXPECT_EQ(match.hints, (std::vector<std::string>{swap + "Pick the first car", swap + "Pick the second car", "||"}));

  match.answer = true;
  assist->startSelectingCell("swap", 2, [&ends] { ++ends; });
  assist->selectCell(cellA);
  assist->selectCell(cellB);
  // This time the match accepts, so exactly one unit goes, and the stored text must show the new
  // count too.
  EXPECT_EQ(player->getPropNum("swap"), 1);
  EXPECT_EQ(ends, 2);
  EXPECT_NE(Env::store()->getStringForKey("props").find("{\"swap\":1}"), std::string::npos);

  // Ending by hand costs nothing; ending twice runs onEnd once.
  assist->startSelectingCell("hammer", 1, [&ends] { ++ends; });
  assist->endSelectingCell();
  assist->endSelectingCell();
  EXPECT_EQ(ends, 3);
  // The refused swap and the successful one were both reported. The hammer was closed before a
  // cell was picked, so it was never used and does not appear.
  EXPECT_EQ(reports, std::vector<std::string>(2, "swap"));
}

TEST_F(PropUse, PickOfAnUnknownPropStaysOpen) {
  assist->startSelectingCell("no_such_prop", 1, nullptr);
  // One pick was all it asked for, yet with no prop to use the flow neither completes nor closes.
  // The caller has to end it by hand, and a null onEnd is accepted when it does.
  assist->selectCell(cellA);
  EXPECT_TRUE(assist->isSelecting());
  assist->endSelectingCell();
  EXPECT_FALSE(assist->isSelecting());
}
}  // namespace
