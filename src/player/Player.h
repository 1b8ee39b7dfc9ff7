// Everything the game knows about the person playing: login, gold, gas and
// its recovery over time, stars per level, props and cars, task counters and
// ad flags. Every setter takes a sync flag; with it the new value is persisted
// at once: to the device's settings store for a guest (here), to the game
// server (one upload per change, through PlayerSync) for an account.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/JellyType.h"
#include "engine/base/Ref.h"
#include "engine/io/UserDefault.h"

namespace engine {
class Texture2D;
}
class Task;
class PlayerSync;
struct AccountRecord;

class Player {
 public:
  class PropertyListener {
   public:
    virtual ~PropertyListener() = default;
    virtual void onPropertyChanged(const std::string& property, int value) = 0;
  };
  class PropListener {
   public:
    virtual ~PropListener() = default;
    virtual void onPropNumChanged(const std::string& propName, int count) = 0;
  };

  // Values that belong together (gas and its recovery clock, a reward and
  // the task it pays for, a match's stars and counters) are persisted
  // together while one of these lives: for a guest, as one commit of the
  // device's store. They nest.
  class Transaction {
   public:
    Transaction() = default;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    engine::UserDefault::Transaction _store;
  };

  // The cars every new player owns, one for each jelly colour 1 to 5.
  static constexpr const char* STARTER_CARS[5] = {"car_mustang", "car_alfa_romeo", "car_jeep_wrangler",
                                                  "car_volkswagen_beetle", "car_maserati_gts"};

  // The kinds of login, as `loginType` stores them (and the server and the
  // last-login cache carry them): a guest's record lives on the device, an
  // account's on the server.
  enum LoginType : int { LOGIN_GUEST = 0, LOGIN_FACEBOOK = 1, LOGIN_WECHAT = 2 };

  static constexpr int RECOVER_INTERVAL = 600;  // seconds per regained gas point
  static constexpr int ENERGY_MAX = 5;          // recovery by time stops here
  static constexpr const char* SCHEDULE_KEY = "player_schedule_callback";

  Player();
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  void init();
  void reset();

  // --- login (guest side; accounts go through the server) ------------------
  void login(int type, const std::string& username, const std::string& pwd, const std::string& token,
             const std::string& nick, const std::string& avatarUrl, int gender);
  void loginWithGuest();
  void logout();
  void downloadAll(std::function<void(bool)> done);

  // --- queries ---------------------------------------------------------------
  bool isGuest() const { return _loginType == LOGIN_GUEST; }
  bool isLoggedIn() const { return _loggedIn; }
  int getLoginType() const { return _loginType; }
  const std::string& getUsername() const { return _username; }
  const std::string& getToken() const { return _token; }
  const std::string& getNick() const { return _nick; }
  engine::Texture2D* getAvatar() const;
  int getGender() const { return _gender; }
  int getGold() const { return _gold; }
  int getEnergy() const { return _energy; }
  int getRecoverTime() const { return _recoverTime; }
  int getRecoverTimeLeft() const { return _recoverTimeLeft; }
  int getLatestLevelId() const { return static_cast<int>(_levelStars.size()); }
  int getStars() const;
  const std::vector<int>& getLevelStars() const { return _levelStars; }
  bool hasProp(const std::string& name) const { return _props.count(name) > 0; }
  int getPropNum(const std::string& name) const;
  const std::map<std::string, int>& getProps() const { return _props; }
  int getGrossValue(const std::string& key) const;
  const std::map<std::string, int>& getGross() const { return _gross; }
  const std::vector<std::string>& getUnsyncedGross() const { return _unsyncedGross; }
  const std::string& getActiveCar(JellyType type);
  bool isAdAllowed() const { return _adAllowed; }
  bool isAdPaid() const { return _adPaid; }
  bool isInMatch() const { return _inMatch; }
  // Changes at every login and logout; answers carry it to know their login.
  unsigned getLoginSession() const { return _loginSession; }
  void setInMatch(bool inMatch) { _inMatch = inMatch; }
  // Used by the automatic login so the request's common member carries it.
  void setUsername(const std::string& username) { _username = username; }

  // --- listeners -------------------------------------------------------------
  void addPropertyListener(PropertyListener* listener);
  void removePropertyListener(PropertyListener* listener);
  void addPropListener(PropListener* listener);
  void removePropListener(PropListener* listener);
  void _firePlayerPropertyChanged(const std::string& name, int value);
  void _firePropNumChanged(const std::string& name, int count);

  // --- gold and gas ----------------------------------------------------------
  void setGold(int value, bool sync);
  void increaseGold(int amount, bool sync);
  void setEnergy(int value, bool sync);
  void increaseEnergy(int n, bool sync);
  void decreaseEnergy(int n, bool sync);
  void increaseEnergyFromRecoverTime();
  void _update(float dt);

  // --- levels, props, counters, cars, ads --------------------------------------
  void updateLevelStars(int levelIndex, int stars);
  void resetLevels();
  void setPropNum(const std::string& name, int count, bool sync);
  int increasePropNum(const std::string& name, int n, bool sync);
  int decreasePropNum(const std::string& name, int n, bool sync);
  void setGrossValue(const std::string& key, int value, bool sync);
  int increaseGrossValue(const std::string& key, int n, bool sync);
  int decreaseGrossValue(const std::string& key, int n, bool sync);
  // A counter named once and then reached without searching its key: the
  // slot keeps where the counter's value lives while the set of counters
  // stays the same, and whether its key is already listed as unsynced.
  // Reading and increasing through a slot store exactly what the keyed
  // calls store.
  class GrossSlot {
   public:
    explicit GrossSlot(std::string key) : _key(std::move(key)) {}
    const std::string& key() const { return _key; }

   private:
    friend class Player;
    std::string _key;
    int* _value = nullptr;
    unsigned _entries = 0;  // the counters' generation _value belongs to
    unsigned _listed = 0;   // the unsynced list's generation the key is known in
  };
  int getGrossValue(GrossSlot& slot);
  int increaseGrossValue(GrossSlot& slot, int n, bool sync);
  void setActiveCar(JellyType type, const std::string& carName, bool sync);
  void setAdPaid(bool paid, bool sync);
  void setAdAllowed(bool allowed);

  // --- persisting --------------------------------------------------------------
  void uploadGold();
  void uploadEnergy();
  void uploadRecoverTime();
  void uploadLevels();
  void uploadActiveCar(JellyType type);
  void uploadActiveCars();
  void uploadTasks(const std::map<std::string, Task*>& tasks);
  void uploadTasks(const std::string& taskId);
  void uploadProps(const std::string& name);
  void uploadGross(const std::string& key);
  void syncGross();

  // --- last login cache --------------------------------------------------------
  void cacheLastLoginInfo(const std::string& user, const std::string& pwd, int type);
  void clearLastLoginInfo();
  std::string getLastLoginUser() const;
  std::string getLastLoginPwd() const;
  int getLastLoginType() const;

  // Used by the counters' set-up, which replaces every key at once.
  void _clearGross() {
    _gross.clear();
    _grossEntries = nextGeneration();
  }
  void _setGrossEntry(const std::string& key, int value) { _gross[key] = value; }
  void _markUnsyncGross(const std::string& key);
  void _ensureMustHaveProps() {}
  // Takes in an account's record downloaded from the server (PlayerSync).
  void _loadAccountRecord(const AccountRecord& record);

  // The clock the gas recovery reads (Unix seconds); tests replace it.
  void setClock(std::function<int()> clock) { _clock = std::move(clock); }
  int now() const;

  static std::string adAllowedKey(const std::string& username) { return username + "adAllowed"; }
  static std::string activeCarKey(int type) { return "active_car_" + std::to_string(type); }

 private:
  void _downloadGuest();
  void _updateRecovery();
  void _syncGrossAccount();
  void _grossChanged(const std::string& key, bool sync);
  int* _slotValue(GrossSlot& slot, bool create);
  // Generations are unique across every Player made in the process, so a
  // slot filled by one player is never taken for valid by another.
  static unsigned nextGeneration();

  int _loginType = LOGIN_GUEST;
  std::string _username;
  std::string _pwd;
  std::string _token;
  engine::RefPtr<engine::Texture2D> _avatar;
  int _gender = -1;
  int _gold = 0;
  int _energy = 0;
  int _recoverTime = 0;
  std::vector<int> _levelStars;
  std::map<std::string, int> _props;
  std::map<std::string, int> _gross;
  std::vector<std::string> _unsyncedGross;
  // Renewed whenever _gross may drop entries (the slots' value pointers go
  // stale) and whenever a key may leave _unsyncedGross.
  unsigned _grossEntries = nextGeneration();
  unsigned _unsyncedListed = nextGeneration();
  std::map<JellyType, std::string> _activeCars;
  bool _loggedIn = false;
  std::string _nick;
  int _recoverTimeLeft = 0;
  bool _adPaid = false;
  bool _adAllowed = true;
  bool _inMatch = false;
  std::vector<PropertyListener*> _propertyListeners;
  std::vector<PropListener*> _propListeners;
  std::function<int()> _clock;
  unsigned _loginSession = 0;
  std::unique_ptr<PlayerSync> _sync;
};
