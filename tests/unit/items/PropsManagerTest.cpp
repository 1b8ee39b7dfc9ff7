/*
 * Checks the prop catalogue: what it loads, how it orders and looks up entries, and how it answers
 * when text or input is unusable. The catalogue is a singleton, so the tests that read it create
 * an Env first and then query the shared object. New text takes effect in two steps, handing it
 * over and then calling init, which rebuilds the tables. The number parser is tested apart, as it
 * needs no catalogue.
 */
#include <gtest/gtest.h>

#include "engine/device/Device.h"
#include "items/Prop.h"
#include "items/PropCar.h"
#include "items/PropGas.h"
#include "items/PropSpareTyre.h"
#include "items/PropSwap.h"
#include "items/PropTimeMachine.h"
#include "items/PropsManager.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
PropsManager* catalogue() { return Singleton<PropsManager>::getInstance(); }

TEST(PropCatalogue, ClassesFlagsAndCells) {
  playertest::Env env;
  using P = Prop;
  // Flags are compared as whole masks, so an extra flag fails a case just as a missing one does.
  // The level flags are added per prop: extra moves suit only levels with moves, extra time only
  // timed ones.
  const uint32_t inMatch = P::FLAG_IN_MATCH | P::FLAG_CONSUMABLE;
  const uint32_t both = P::FLAG_TIMED_LEVELS | P::FLAG_MOVES_LEVELS;
  struct Case {
    const char* name;
    uint32_t flags;
    // How many board cells the player must pick before the prop can act; 0 means it acts at once.
    int cells;
    bool car;
  } cases[] = {
      {"spare_tyre", inMatch | P::FLAG_MOVES_LEVELS, 0, false},
      {"time_machine", inMatch | P::FLAG_TIMED_LEVELS, 0, false},
      {"shuffle", inMatch | both, 0, false},
      {"hammer", inMatch | both, 1, false},
      {"magnet", inMatch | both, 1, false},
      {"magic_key", inMatch | both, 1, false},
      {"swap", inMatch | both, 2, false},
      {"gas_advance", P::FLAG_IN_BAG | P::FLAG_CONSUMABLE | P::FLAG_GAS, 0, false},
      {"pass_level", P::FLAG_IN_BAG | P::FLAG_CONSUMABLE, 0, false},
      {"car_mustang", P::FLAG_IN_BAG, 0, true},
  };
  for (const auto& c : cases) {
    Prop* p = c.car ? catalogue()->getCarProp(c.name) : catalogue()->getProp(c.name);
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->getFlags(), c.flags) << c.name;
    EXPECT_EQ(p->getCellsToPick(), c.cells) << c.name;
    EXPECT_EQ(p->isCar(), c.car) << c.name;
    EXPECT_EQ(p->getName(), c.name);
    // Cars and the rest live in separate tables.
    EXPECT_EQ(catalogue()->hasProp(c.name), !c.car) << c.name;
    EXPECT_EQ(catalogue()->hasCarProp(c.name), c.car) << c.name;
  }
  // The attribute is read through the concrete class, so these casts hold only while the names
  // stay tied to those classes.
  EXPECT_EQ(static_cast<PropSpareTyre*>(catalogue()->getProp("spare_tyre"))->getAttribute(), 5);
  EXPECT_EQ(static_cast<PropTimeMachine*>(catalogue()->getProp("time_machine"))->getAttribute(), 15);
  EXPECT_EQ(static_cast<PropCar*>(catalogue()->getCarProp("car_maserati_gts"))->getAttribute(), 5);
  EXPECT_EQ(catalogue()->getProp("hammer")->getPrice(), 25);
  EXPECT_EQ(catalogue()->getProp("hammer")->getIcon(), "prop_hammer.png");
}

TEST(PropCatalogue, NameOrderDuplicatesAndUnknownClasses) {
  playertest::Env env;
  std::vector<std::string> names;
  // Stops at the first null, so it relies on indices being gapless and on the index just past the
  // end returning null.
  for (int i = 0; Prop* p = catalogue()->getPropByIndex(i); ++i) names.push_back(p->getName());
  // Index order is alphabetical by name, not the order of the source text. A new prop therefore
  // shifts the index of those sorted after it, so an index should not be stored.
  EXPECT_EQ(names, (std::vector<std::string>{"gas_advance", "gas_primary", "hammer", "magic_key", "magnet",
                                             "pass_level", "shuffle", "spare_tyre", "swap", "time_machine"}));
  EXPECT_EQ(catalogue()->getPropCount(), 10);
  EXPECT_EQ(catalogue()->getPropByIndex(10), nullptr);
  EXPECT_EQ(catalogue()->getPropByIndex(-1), nullptr);
  EXPECT_EQ(catalogue()->getCarPropCount(), 6);
  EXPECT_EQ(catalogue()->getCarPropByIndex(0)->getName(), "car_alfa_romeo");
  EXPECT_EQ(catalogue()->getCarPropByIndex(6), nullptr);
  // The later entry of a repeated name wins.
  auto* gas = static_cast<PropGas*>(catalogue()->getProp("gas_primary"));
  // Attribute and price are both checked, to show that the repeated entry replaces the earlier one
  // as a whole and adds no second row to the count above.
  EXPECT_EQ(gas->getAttribute(), 2);
  EXPECT_EQ(gas->getPrice(), 12);
  // An entry whose class is not registered is left out.
  EXPECT_FALSE(catalogue()->hasProp("mystery"));
  // A null name counts as unknown and gives null, like an index out of range.
  EXPECT_EQ(catalogue()->getProp(nullptr), nullptr);
  EXPECT_EQ(catalogue()->getVersion(), 3);
}

TEST(PropCatalogue, TitlesFollowTheDeviceLanguage) {
  struct Case {
    const char* lang;
    const char* title;
    const char* desc;
  } cases[] = {{"zh", "锤子", "砸一辆车"}, {"en", "Hammer", "Smash one car"}, {"fr", "Hammer", "Smash one car"}};
  for (const auto& c : cases) {
    // The language is set before the Env is built, so each round starts afresh under it. French
    // has no texts here and falls back to English.
    engine::Device::setLanguageOverride(c.lang);
    playertest::Env env;
    Prop* hammer = catalogue()->getProp("hammer");
    EXPECT_EQ(hammer->getTitle(), c.title) << c.lang;
    EXPECT_EQ(hammer->getDesc(), c.desc) << c.lang;
  }
  // The override outlasts the test, and the hint tests expect English, so it is put back.
  engine::Device::setLanguageOverride("en");
}

TEST(PropCatalogue, HintsPerPick) {
  playertest::Env env;
  Prop* swap = catalogue()->getProp("swap");
  // The argument is the number of cells already picked: 0 asks for the first car and 1 for the
  // second, and from there on nothing is left to ask.
  EXPECT_EQ(swap->getHint(0), "Pick the first car");
  EXPECT_EQ(swap->getHint(1), "Pick the second car");
  EXPECT_EQ(swap->getHint(2), "");
  // Props needing a single cell give the same hint whatever the count, even 5, which no real pick
  // reaches. Shuffle picks nothing and has no hint.
  for (int picked : {0, 1, 5}) {
    EXPECT_EQ(catalogue()->getProp("hammer")->getHint(picked), "Pick a car");
    EXPECT_EQ(catalogue()->getProp("magnet")->getHint(picked), "Pick a type of car");
    EXPECT_EQ(catalogue()->getProp("magic_key")->getHint(picked), "Pick a car");
    EXPECT_EQ(catalogue()->getProp("shuffle")->getHint(picked), "");
  }
}

TEST(PropCatalogue, UnreadableTextLeavesTheTablesEmpty) {
  // Passing false builds the environment without the catalogue's asset file.
  playertest::Env env(false);
  // With no asset file and no working copy there is nothing to load.
  catalogue()->prepareLocal(true);
  catalogue()->init();
  EXPECT_EQ(catalogue()->getPropCount(), 0);
  // The three texts have no props at all, props as an object instead of a list, and a list whose
  // entries are a number, a string, an empty object and a name without a class. All of them must
  // load as an empty table rather than fail.
  for (const char* text : {R"({"version":1})", R"({"props":{}})", R"({"props":[1,"x",{},{"name":"hammer"}]})"}) {
    catalogue()->updateFromServer(text);
    catalogue()->init();
    EXPECT_EQ(catalogue()->getPropCount(), 0) << text;
    EXPECT_EQ(catalogue()->getPropByIndex(0), nullptr);
  }
}

TEST(PropCatalogue, AttributeAndPriceThatAreNotNumbersReadAsZero) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"7", 7}, {"x", 0}, {"", 0}, {"99999999999", 0}, {"-3", -3}, {"12abc", 12}};
  for (const auto& c : cases) EXPECT_EQ(Prop::toInt(c.text), c.want) << c.text;
}
}  // namespace
