#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/io/FileUtils.h"
#include "player/CredentialCipher.h"
#include "unit/player/PlayerTestEnv.h"

namespace {
using playertest::Env;

struct PropRecorder : Player::PropListener {
  std::vector<std::pair<std::string, int>> events;
  void onPropNumChanged(const std::string& name, int count) override { events.emplace_back(name, count); }
};
struct PropertyRecorder : Player::PropertyListener {
  std::vector<std::pair<std::string, int>> events;
  void onPropertyChanged(const std::string& name, int value) override { events.emplace_back(name, value); }
};

class PlayerRecord : public ::testing::Test {
 protected:
  void SetUp() override { env.loginGuest(); }
  Env env;
  Player* player = Env::player();
};

TEST_F(PlayerRecord, LevelStarsFirstPassAndReplay) {
  PropertyRecorder rec;
  player->addPropertyListener(&rec);
  for (int s : {3, 2, 2, 0, 1}) player->updateLevelStars(player->getLatestLevelId(), s);
  rec.events.clear();

  struct Case {
    int level, stars;
    std::string want;
    bool fires;
  } cases[] = {
      {5, 2, "322012", true},   // first pass of the newest level appends
      {2, 1, "322012", true},   // fewer stars on a replay change nothing but still fire
      {2, 3, "323012", true},   // more stars replace
      {7, 3, "323012", false},  // beyond the newest level: ignored
      {-1, 3, "323012", false},
  };
  for (const auto& c : cases) {
    rec.events.clear();
    player->updateLevelStars(c.level, c.stars);
    EXPECT_EQ(Env::store()->getStringForKey("levels"), c.want) << c.level;
    EXPECT_EQ(rec.events.size(), c.fires ? 1u : 0u) << c.level;
    if (c.fires) {
      EXPECT_EQ(rec.events[0], std::make_pair(std::string("stars"), c.stars));
    }
  }
  EXPECT_EQ(player->getLatestLevelId(), 6);
  EXPECT_EQ(player->getStars(), 3 + 2 + 3 + 0 + 1 + 2);
  // First passes and new three-star results feed the task counters.
  EXPECT_EQ(player->getGrossValue("levelPassedDaily"), 6);
  EXPECT_EQ(player->getGrossValue("num3StarsLevelPassed"), 2);
  player->removePropertyListener(&rec);

  player->resetLevels();
  EXPECT_EQ(player->getLatestLevelId(), 0);
  EXPECT_EQ(Env::store()->getStringForKey("levels", "x"), "");
}

TEST_F(PlayerRecord, PropCountsAndTheirEvents) {
  PropRecorder rec;
  player->addPropListener(&rec);
  struct Step {
    const char* op;
    int n;
    int wantResult;  // -99: setter without a result
    int wantCount;
    bool fires;
  } steps[] = {
      {"inc", 0, 0, 0, false},  {"inc", 2, 2, 2, true},     {"dec", 3, 2, 2, false},
      {"dec", 2, 0, 0, true},   {"set", -1, -99, 0, false}, {"set", 0, -99, 0, false},
      {"set", 4, -99, 4, true}, {"inc", -3, 4, 4, false},   {"dec", 0, 4, 4, false},
  };
  for (const auto& s : steps) {
    rec.events.clear();
    const std::string op = s.op;
    int result = -99;
    if (op == "inc") result = player->increasePropNum("hammer", s.n, true);
    if (op == "dec") result = player->decreasePropNum("hammer", s.n, true);
    if (op == "set") player->setPropNum("hammer", s.n, true);
    EXPECT_EQ(result, s.wantResult) << op << s.n;
    EXPECT_EQ(player->getPropNum("hammer"), s.wantCount) << op << s.n;
    ASSERT_EQ(rec.events.size(), s.fires ? 1u : 0u) << op << s.n;
    if (s.fires) {
      EXPECT_EQ(rec.events[0].second, s.wantCount);
    }
  }
  EXPECT_EQ(Env::store()->getStringForKey("props").find("{\"hammer\":4}") != std::string::npos, true);
  // Reading an absent prop neither inserts nor fails.
  EXPECT_EQ(player->getPropNum("nothing"), 0);
  EXPECT_FALSE(player->hasProp("nothing"));
  player->removePropListener(&rec);
}

TEST_F(PlayerRecord, CountersMarkUnsyncedKeysOnce) {
  player->setInMatch(true);  // in a match a guest's counters wait for its end
  player->setGrossValue("shareCount", 4, false);
  player->setGrossValue("shareCount", 4, false);
  player->increaseGrossValue("propsUsed", 1, false);
  player->setGrossValue("shareCount", 5, false);
  player->decreaseGrossValue("propsUsed", 5, false);  // more than held: ignored
  player->increaseGrossValue("jellyCleared", 0, false);
  EXPECT_EQ(player->getUnsyncedGross(), (std::vector<std::string>{"shareCount", "propsUsed"}));
  EXPECT_EQ(player->getGrossValue("shareCount"), 5);
  // Unsynced changes are not on the device until a sync.
  EXPECT_EQ(Env::store()->getIntegerForKey("shareCount", -1), 0);
  player->syncGross();
  EXPECT_EQ(Env::store()->getIntegerForKey("shareCount"), 5);
  EXPECT_EQ(Env::store()->getIntegerForKey("propsUsed"), 1);
  EXPECT_EQ(Env::store()->getIntegerForKey("goldUsedDaily", -1), 0);
  // With sync the key is written at once and not listed.
  player->setGrossValue("dirtCleared", 2, true);
  EXPECT_EQ(Env::store()->getIntegerForKey("dirtCleared"), 2);
  EXPECT_EQ(player->getUnsyncedGross().size(), 2u);

  // Outside a match nothing will sync soon: a guest's change is written now.
  player->setInMatch(false);
  player->increaseGrossValue("shareCount", 1, false);
  EXPECT_EQ(Env::store()->getIntegerForKey("shareCount"), 6);
  EXPECT_EQ(player->getUnsyncedGross().size(), 2u);
}

// A slot reaches its counter without searching the key: it has to follow the
// record when the counters are replaced and when the unsynced list empties.
TEST_F(PlayerRecord, CounterSlotsFollowReplacedCountersAndTheUnsyncedList) {
  Player::GrossSlot slot("dirtCleared");
  player->setInMatch(true);
  EXPECT_EQ(player->increaseGrossValue(slot, 2, false), 2);
  EXPECT_EQ(player->increaseGrossValue(slot, 1, false), 3);
  EXPECT_EQ(player->getGrossValue("dirtCleared"), 3);
  EXPECT_EQ(player->getUnsyncedGross(), std::vector<std::string>{"dirtCleared"});

  player->_clearGross();  // the entry the slot pointed into is gone
  Player::GrossSlot absent("notACounter");
  EXPECT_EQ(player->getGrossValue(absent), 0);
  EXPECT_EQ(player->getGross().count("notACounter"), 0u);  // a read makes no counter
  player->_setGrossEntry("dirtCleared", 7);
  EXPECT_EQ(player->getGrossValue(slot), 7);
  EXPECT_EQ(player->increaseGrossValue(slot, 1, false), 8);
  EXPECT_EQ(player->getGrossValue("dirtCleared"), 8);

  player->logout();
  env.loginGuest();  // a login reads the counters anew and empties the unsynced list
  player->setInMatch(true);
  ASSERT_TRUE(player->getUnsyncedGross().empty());
  const int loaded = player->getGrossValue("dirtCleared");
  EXPECT_EQ(player->increaseGrossValue(slot, 1, false), loaded + 1);
  EXPECT_EQ(player->getGrossValue("dirtCleared"), loaded + 1);
  EXPECT_EQ(player->getUnsyncedGross(), std::vector<std::string>{"dirtCleared"});
}

TEST_F(PlayerRecord, GoldEventsCarryValueOrAmount) {
  PropertyRecorder rec;
  player->addPropertyListener(&rec);
  player->setGold(60, true);  // equal: nothing
  player->setGold(45, true);
  player->increaseGold(0, true);
  player->increaseGold(10, true);
  player->setGold(70, false);
  EXPECT_EQ(rec.events, (std::vector<std::pair<std::string, int>>{{"gold", 45}, {"gold", 10}, {"gold", 70}}));
  EXPECT_EQ(Env::store()->getIntegerForKey("gold"), 55);
  player->removePropertyListener(&rec);
}

TEST_F(PlayerRecord, ListenersAreCalledInOrderAndRemovedOnce) {
  std::vector<int> calls;
  struct L : Player::PropertyListener {
    std::vector<int>* calls;
    int id;
    void onPropertyChanged(const std::string&, int) override { calls->push_back(id); }
  } a, b, c;
  a.calls = b.calls = c.calls = &calls;
  a.id = 1, b.id = 2, c.id = 3;
  player->addPropertyListener(&a);
  player->addPropertyListener(&b);
  player->addPropertyListener(&c);
  player->addPropertyListener(&a);
  player->removePropertyListener(&a);
  player->removePropertyListener(&a);
  player->removePropertyListener(&a);  // absent now: no effect
  player->increaseGold(1, false);
  EXPECT_EQ(calls, (std::vector<int>{2, 3}));
  player->removePropertyListener(&b);
  player->removePropertyListener(&c);
}

TEST_F(PlayerRecord, AListenerMayLeaveWhileBeingTold) {
  // A screen that closes on a change unregisters itself and a child screen.
  std::vector<std::string> calls;
  struct Child : Player::PropListener {
    std::vector<std::string>* calls;
    void onPropNumChanged(const std::string&, int) override { calls->push_back("child"); }
  } child;
  struct Closing : Player::PropListener {
    std::vector<std::string>* calls;
    Player* player;
    Player::PropListener* child;
    void onPropNumChanged(const std::string&, int) override {
      calls->push_back("closing");
      player->removePropListener(this);
      player->removePropListener(child);
    }
  } closing;
  struct Stays : Player::PropListener {
    std::vector<std::string>* calls;
    void onPropNumChanged(const std::string&, int) override { calls->push_back("stays"); }
  } stays;
  child.calls = closing.calls = stays.calls = &calls;
  closing.player = player;
  closing.child = &child;
  player->addPropListener(&closing);
  player->addPropListener(&child);
  player->addPropListener(&stays);
  player->increasePropNum("hammer", 1, false);
  player->increasePropNum("hammer", 1, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"closing", "stays", "stays"}));
  player->removePropListener(&stays);
}

TEST_F(PlayerRecord, AdFlagsAndCars) {
  player->setAdAllowed(false);
  EXPECT_FALSE(Env::store()->getBoolForKey("guestadAllowed", true));
  player->setAdPaid(true, true);
  EXPECT_EQ(Env::store()->getIntegerForKey("adPaid"), 1);

  EXPECT_EQ(player->getActiveCar(JellyType(1)), "car_mustang");
  player->setActiveCar(JellyType(1), "car_red_racer", true);
  EXPECT_EQ(Env::store()->getStringForKey("active_car_1"), "car_red_racer");
  player->setActiveCar(JellyType(2), "car_red_racer", false);
  EXPECT_EQ(Env::store()->getStringForKey("active_car_2"), "car_alfa_romeo");
}

TEST_F(PlayerRecord, NothingIsPersistedOnceLoggedOut) {
  player->setGold(99, true);
  player->logout();
  EXPECT_FALSE(player->isLoggedIn());
  EXPECT_EQ(player->getGold(), 0);
  player->setGold(1, true);
  player->increasePropNum("hammer", 5, true);
  EXPECT_EQ(Env::store()->getIntegerForKey("gold"), 99);
  EXPECT_EQ(Env::store()->getStringForKey("props").find("hammer"), std::string::npos);
  EXPECT_EQ(player->getLastLoginUser(), "");
}

TEST(LastLogin, PasswordIsSealedAtRestAndPlainOnesStillRead) {
  Env env(false);
  Player* player = Env::player();
  player->cacheLastLoginInfo("u123", "s3cret-pass", 2);
  EXPECT_EQ(player->getLastLoginUser(), "u123");
  EXPECT_EQ(player->getLastLoginType(), Player::LOGIN_WECHAT);
  EXPECT_EQ(player->getLastLoginPwd(), "s3cret-pass");
  const std::string stored = Env::store()->getStringForKey("lastPwd");
  EXPECT_EQ(stored.find("s3cret"), std::string::npos);
  EXPECT_EQ(stored.rfind(CredentialCipher::PREFIX, 0), 0u);

  struct stat st {};
  ASSERT_EQ(::stat((env.dir() + CredentialCipher::KEY_FILE).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);
  // A key file someone opened up to others is closed again when it is read.
  ASSERT_EQ(::chmod((env.dir() + CredentialCipher::KEY_FILE).c_str(), 0644), 0);
  EXPECT_EQ(player->getLastLoginPwd(), "s3cret-pass");
  ASSERT_EQ(::stat((env.dir() + CredentialCipher::KEY_FILE).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  // Two seals of one password differ (fresh nonce); a tampered one opens to "".
  EXPECT_NE(CredentialCipher::seal("abc"), CredentialCipher::seal("abc"));
  std::string tampered = stored;
  tampered.back() = tampered.back() == '0' ? '1' : '0';
  EXPECT_EQ(CredentialCipher::open(tampered), "");
  EXPECT_EQ(CredentialCipher::open(std::string(CredentialCipher::PREFIX) + "zz"), "");

  // A value written in the clear by an earlier install is still accepted.
  Env::store()->setStringForKey("lastPwd", "old-plain");
  EXPECT_EQ(player->getLastLoginPwd(), "old-plain");
  // ... and sealed from then on.
  EXPECT_TRUE(CredentialCipher::isSealed(Env::store()->getStringForKey("lastPwd")));
  EXPECT_EQ(player->getLastLoginPwd(), "old-plain");

  player->clearLastLoginInfo();
  EXPECT_EQ(player->getLastLoginUser(), "");
  EXPECT_EQ(player->getLastLoginPwd(), "");
  EXPECT_EQ(player->getLastLoginType(), Player::LOGIN_GUEST);
}

TEST(LastLogin, KeyLossMeansNoPasswordRatherThanGarbage) {
  Env env(false);
  Player* player = Env::player();
  player->cacheLastLoginInfo("u1", "pw", 1);
  engine::FileUtils::getInstance()->removeFile(env.dir() + CredentialCipher::KEY_FILE);
  EXPECT_EQ(player->getLastLoginPwd(), "");
}
}  // namespace

namespace {
// An account whose record carried few counters, then the guest on the same
// device: the guest's stored counters are all read back, none restarted at 0.
TEST(GuestAfterAccount, EveryStoredCounterIsReadBack) {
  Env env;
  Player* player = Env::player();
  env.loginGuest();
  player->setGrossValue("dirtCleared", 3, true);
  player->setGrossValue("shareCount", 2, true);
  player->logout();

  // What an account's download leaves in memory: only the counters it sent.
  player->_clearGross();
  player->_setGrossEntry("shareCount", 9);
  env.loginGuest();
  EXPECT_EQ(player->getGrossValue("dirtCleared"), 3);
  EXPECT_EQ(player->getGrossValue("shareCount"), 2);
  player->increaseGrossValue("dirtCleared", 1, false);
  EXPECT_EQ(Env::store()->getIntegerForKey("dirtCleared"), 4);
}
}  // namespace

// What the settings store gives back is range-checked as well: a value left
// damaged there cannot give negative gold, gas or counts, or stars past 3.
TEST(GuestRecord, ValuesReadBackFromTheStoreAreBroughtIntoRange) {
  Env env;
  env.loginGuest();  // the first start makes the record
  Player* player = Env::player();
  player->logout();
  engine::UserDefault* store = Env::store();
  store->setIntegerForKey("gold", -60);
  store->setIntegerForKey("energy", -2);
  store->setIntegerForKey("recover_time", -5);
  store->setStringForKey("levels", "37-2");
  store->setStringForKey("props", "{\"props\":[{\"hammer\":-1},{\"cars\":[\"car_mustang\"]}]}");
  store->setIntegerForKey("jellyCleared", -9);
  env.loginGuest();
  EXPECT_EQ(player->getGold(), 0);
  EXPECT_GE(player->getEnergy(), 0);
  EXPECT_EQ(player->getLevelStars(), (std::vector<int>{3, 3, 0, 2}));
  EXPECT_EQ(player->getPropNum("hammer"), 0);
  EXPECT_EQ(player->getPropNum("car_mustang"), 1);
  EXPECT_EQ(player->getGrossValue("jellyCleared"), 0);
}
