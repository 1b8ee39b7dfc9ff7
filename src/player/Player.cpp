#include "player/Player.h"

#include <algorithm>

#include "core/FSM.h"
#include "core/FSMManager.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Util.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scheduler.h"
#include "player/CredentialCipher.h"
#include "player/PlayerEvents.h"
#include "player/PlayerItems.h"
#include "player/PlayerSync.h"
#include "player/RecordChecks.h"
#include "player/Serialization.h"
#include "services/Analytics.h"
#include "ui/ToastUtil.h"

namespace {
// The screens and services below the record: toasts and the spinner,
// analytics, the "menu" state machine.
void spinnerOn() { Singleton<ToastUtil>::getInstance()->startSpinning(); }
void spinnerOff() { Singleton<ToastUtil>::getInstance()->stopSpinning(); }
void toast(const std::string& text, float seconds) { Singleton<ToastUtil>::getInstance()->makeToast(text, seconds); }
void event(const std::string& name) { Singleton<Analytics>::getInstance()->onEvent(name); }
void switchMenu(const std::string& state) {
  if (FSM* menu = Singleton<FSMManager>::getInstance()->getFSM("menu")) menu->switchToState(state, false);
}

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

const char* const* const kStarterCars = Player::STARTER_CARS;

std::string localized(const std::string& key) {
  return Singleton<Localization>::getInstance()->getLocalizedString(key);
}
}  // namespace

Player::Player() : _sync(std::make_unique<PlayerSync>(*this)) {
  reset();
  // The gas clock advances every frame, paused or not.
  engine::Director::getInstance()->getScheduler()->schedule([this](float dt) { _update(dt); }, this, 0,
                                                            engine::Scheduler::REPEAT_FOREVER, 0, false, SCHEDULE_KEY);
}

Player::~Player() {
  if (engine::Director* director = engine::Director::getInstanceIfExists()) {
    director->getScheduler()->unschedule(SCHEDULE_KEY, this);
  }
}

int Player::now() const { return _clock ? _clock() : Util::getCurrentSecond(); }

void Player::init() { PlayerItems::get().initCounters(); }

void Player::reset() {
  ++_loginSession;
  _loginType = LOGIN_GUEST;
  _username.clear();
  _pwd.clear();
  _token.clear();
  _avatar.reset();
  _gender = -1;
  _gold = 0;
  _energy = 0;
  _recoverTime = 0;
  _levelStars.clear();
  _loggedIn = false;
  _nick.clear();
  _recoverTimeLeft = 0;
  _adPaid = false;
  _adAllowed = true;
  _inMatch = false;
}

engine::Texture2D* Player::getAvatar() const { return _avatar.get(); }

// --- login -----------------------------------------------------------------

void Player::login(int type, const std::string& username, const std::string& pwd, const std::string& token,
                   const std::string& nick, const std::string& avatarUrl, int gender) {
  if (_loggedIn) return;  // a second login while one is loading is ignored
  ++_loginSession;
  spinnerOn();
  _loggedIn = true;
  _loginType = type;
  _username = username;
  _pwd = pwd;
  _token = token;
  _nick = nick;
  _avatar.reset();
  _gender = gender;

  if (!avatarUrl.empty()) {
    // A picture that arrives after this login ended belongs to nobody.
    const unsigned session = _loginSession;
    Util::downloadImage(avatarUrl, [this, session](engine::RefPtr<engine::Texture2D> texture) {
      if (_loggedIn && session == _loginSession) _avatar = texture;
    });
  }
  cacheLastLoginInfo(username, pwd, type);

  std::string toastText;
  switch (type) {
    case LOGIN_GUEST:
      toastText = "login as a guest";
      event("guest_login");
      break;
    case LOGIN_FACEBOOK:
      toastText = "login by Facebook account";
      event("facebook_login");
      break;
    case LOGIN_WECHAT:
      toastText = "login by Wechat account";
      event("wechat_login");
      break;
    default:
      break;
  }
  toast(toastText.empty() ? toastText : localized(toastText), 2.0f);
  _unsyncedGross.clear();
  _unsyncedListed = nextGeneration();

  auto loaded = [this](bool ok) {
    spinnerOff();
    if (!ok) {
      logout();
      return;
    }
    PlayerEvents::get().initTutorial();
    switchMenu("map");
    PlayerEvents::get().initAds();
    PlayerItems::get().onLogin();
  };
  if (isGuest()) {
    downloadAll(loaded);
    return;
  }
  // The changes that did not reach the server before go first, so that the
  // record downloaded next has them. One that cannot be delivered ends the
  // login as a failed download does, and stays for the next one.
  _sync->noteLogin(username);
  const unsigned session = _loginSession;
  _sync->sendOutbox(username, [this, session, loaded](bool delivered) {
    if (session != _loginSession) return;
    if (!delivered) {
      loaded(false);
      return;
    }
    downloadAll(loaded);
  });
}

void Player::loginWithGuest() {
  login(LOGIN_GUEST, "guest", "", "", "Guest", "", -1);
  _sync->announceGuest();
}

void Player::logout() {
  if (!_loggedIn) return;
  event("logout");
  reset();
  clearLastLoginInfo();
  switchMenu("login");
}

void Player::downloadAll(std::function<void(bool)> done) {
  if (isGuest()) {
    _downloadGuest();
    if (done) done(true);
    return;
  }
  _sync->download(std::move(done));
}

void Player::_downloadGuest() {
  engine::UserDefault* ud = store();
  const bool initialised = ud->getBoolForKey("guest_init", false);
  _adAllowed = ud->getBoolForKey(adAllowedKey(_username), true);

  if (initialised) {
    // What the store gives back is range-checked like any outside value.
    RecordChecks::Values v;
    v.gold = ud->getIntegerForKey("gold", 0);
    v.energy = ud->getIntegerForKey("energy", 0);
    v.recoverTime = ud->getIntegerForKey("recover_time", 0);
    v.levelStars = Serialization::deserialize2(ud->getStringForKey("levels", ""));
    v.props = Serialization::deserializeProps(ud->getStringForKey("props", ""));
    // Every counter the tasks know is read, even one an account's record
    // left out of memory earlier in this run: otherwise the guest's stored
    // value would be counted from 0 again and overwritten.
    for (const auto& key : PlayerItems::get().counterKeys()) _gross.emplace(key, 0);
    for (auto& e : _gross) e.second = ud->getIntegerForKey(e.first, 0);
    v.gross = _gross;
    RecordChecks::apply(v, "saved record");
    _gold = v.gold;
    _energy = v.energy;
    _recoverTime = v.recoverTime;
    _levelStars = std::move(v.levelStars);
    _props = std::move(v.props);
    _gross = std::move(v.gross);
    _grossEntries = nextGeneration();
    _adPaid = ud->getIntegerForKey("adPaid", 0) != 0;
    PlayerItems::Tasks tasks = PlayerItems::get().dailyTasks();
    Serialization::deserializeTasks(ud->getStringForKey("tasks", ""), tasks);
    for (int colour = 1; colour <= 5; ++colour) {
      _activeCars[static_cast<JellyType>(colour)] = ud->getStringForKey(activeCarKey(colour), "");
    }
    increaseEnergyFromRecoverTime();
    return;
  }

  // First start of a guest on this device: the whole record, and the mark
  // that it is made, in one commit, so a start cut off half way leaves
  // nothing and is made again next time.
  GR_LOG("guest: first start on this device, a new record");
  Transaction whole;
  setGold(60, true);
  setEnergy(5, true);
  _recoverTime = 0;
  uploadRecoverTime();
  setAdPaid(false, true);
  setAdAllowed(true);
  _levelStars.clear();
  uploadLevels();
  uploadTasks(std::string());
  uploadGross(std::string());
  for (int colour = 1; colour <= 5; ++colour) _props[kStarterCars[colour - 1]] = 1;
  uploadProps(std::string());
  for (int colour = 1; colour <= 5; ++colour) {
    _activeCars[static_cast<JellyType>(colour)] = kStarterCars[colour - 1];
  }
  uploadActiveCars();
  ud->setBoolForKey("guest_init", true);
}

// The server's record replaces whatever this device held, its values
// brought into range first.
void Player::_loadAccountRecord(const AccountRecord& record) {
  RecordChecks::Values v;
  v.gold = record.gold;
  v.energy = record.energy;
  v.recoverTime = record.recoverTime;
  v.levelStars = record.levelStars;
  v.props = record.props;
  v.gross = record.gross;
  RecordChecks::apply(v, "downloaded record");
  setGold(v.gold, false);
  _recoverTime = v.recoverTime;
  setEnergy(v.energy, false);
  increaseEnergyFromRecoverTime();
  _adPaid = record.adPaid;
  _adAllowed = store()->getBoolForKey(adAllowedKey(_username), !_adPaid);
  for (int colour = 1; colour <= 5; ++colour) {
    auto type = static_cast<JellyType>(colour);
    auto it = record.activeCars.find(type);
    _activeCars[type] = it == record.activeCars.end() ? std::string() : it->second;
  }
  _levelStars = std::move(v.levelStars);
  _props = std::move(v.props);
  PlayerItems::Tasks tasks = PlayerItems::get().dailyTasks();
  Serialization::deserializeTasks(record.tasks, tasks);
  _gross = std::move(v.gross);
  _grossEntries = nextGeneration();
}

// --- queries ---------------------------------------------------------------

int Player::getStars() const {
  int sum = 0;
  for (int s : _levelStars) sum += s;
  return sum;
}

int Player::getPropNum(const std::string& name) const {
  auto it = _props.find(name);
  return it == _props.end() ? 0 : it->second;
}

int Player::getGrossValue(const std::string& key) const {
  auto it = _gross.find(key);
  return it == _gross.end() ? 0 : it->second;
}

const std::string& Player::getActiveCar(JellyType type) { return _activeCars[type]; }

// --- listeners -------------------------------------------------------------

void Player::addPropertyListener(PropertyListener* listener) { _propertyListeners.push_back(listener); }

void Player::removePropertyListener(PropertyListener* listener) {
  auto it = std::find(_propertyListeners.begin(), _propertyListeners.end(), listener);
  if (it != _propertyListeners.end()) _propertyListeners.erase(it);
}

void Player::addPropListener(PropListener* listener) { _propListeners.push_back(listener); }

void Player::removePropListener(PropListener* listener) {
  auto it = std::find(_propListeners.begin(), _propListeners.end(), listener);
  if (it != _propListeners.end()) _propListeners.erase(it);
}

// A listener may close its screen and unregister (itself or another) while
// being told: the walk runs over a snapshot and skips whoever has left.
template <class Listener, class Call>
static void fireAll(const std::vector<Listener*>& live, Call call) {
  const std::vector<Listener*> snapshot = live;
  for (Listener* l : snapshot) {
    if (std::find(live.begin(), live.end(), l) != live.end()) call(l);
  }
}

void Player::_firePlayerPropertyChanged(const std::string& name, int value) {
  fireAll(_propertyListeners, [&](PropertyListener* l) { l->onPropertyChanged(name, value); });
}

void Player::_firePropNumChanged(const std::string& name, int count) {
  fireAll(_propListeners, [&](PropListener* l) { l->onPropNumChanged(name, count); });
}

// --- gold and gas ------------------------------------------------------------

void Player::setGold(int value, bool sync) {
  if (value == _gold) return;
  _gold = value;
  _firePlayerPropertyChanged("gold", value);
  if (sync) uploadGold();
}

void Player::increaseGold(int amount, bool sync) {
  if (amount < 1) return;
  _gold += amount;
  _firePlayerPropertyChanged("gold", amount);
  if (sync) uploadGold();
}

void Player::setEnergy(int value, bool sync) {
  if (value < 0) value = ENERGY_MAX;  // a negative value means "fill up"
  if (value == _energy) return;
  // The gas and its recovery clock are stored together or not at all.
  Transaction together;
  _energy = value;
  _firePlayerPropertyChanged("energy", value);
  if (sync) uploadEnergy();
  _updateRecovery();
}

// The recovery clock runs exactly while the gas is below the recovery limit.
void Player::_updateRecovery() {
  if (_energy > ENERGY_MAX - 1 && _recoverTime != 0) {
    _recoverTime = 0;
    _recoverTimeLeft = 0;
    uploadRecoverTime();
  } else if (_energy <= ENERGY_MAX - 1 && _recoverTime == 0) {
    _recoverTime = now();
    _recoverTimeLeft = RECOVER_INTERVAL;
    uploadRecoverTime();
  }
}

void Player::increaseEnergy(int n, bool sync) { setEnergy(_energy + n, sync); }

void Player::decreaseEnergy(int n, bool sync) { setEnergy(std::max(0, _energy - n), sync); }

void Player::increaseEnergyFromRecoverTime() {
  if (_recoverTime == 0 || _energy > ENERGY_MAX - 1) return;
  Transaction together;
  const int t = now();
  // A clock set back earns nothing (rather than a negative amount).
  int n = std::max(0, (t - _recoverTime) / RECOVER_INTERVAL);
  if (_energy + n > ENERGY_MAX) n = ENERGY_MAX - _energy;
  if (n > 0) increaseEnergy(n, true);

  const int old = _recoverTime;
  int start = 0;
  if (_energy <= ENERGY_MAX - 1) {
    start = t - ((t - old) % RECOVER_INTERVAL);
    _recoverTimeLeft = start - t + RECOVER_INTERVAL;
  } else {
    _recoverTimeLeft = 0;
  }
  _recoverTime = start;
  if (start != old) uploadRecoverTime();
}

void Player::_update(float) {
  if (_recoverTime == 0) return;
  const int t = now();
  const int left = _recoverTime - t + RECOVER_INTERVAL;
  if (left == _recoverTimeLeft) return;
  _recoverTimeLeft = left;
  if (left > 0) return;
  Transaction together;
  increaseEnergy(1, true);
  if (_energy > ENERGY_MAX - 1) {
    _recoverTime = 0;
    _recoverTimeLeft = 0;
  } else {
    _recoverTime = t;
    _recoverTimeLeft = RECOVER_INTERVAL;
  }
  uploadRecoverTime();
}

// --- levels ------------------------------------------------------------------

void Player::updateLevelStars(int levelIndex, int stars) {
  const int latest = getLatestLevelId();
  if (levelIndex < 0 || levelIndex > latest) return;
  PlayerItems& tasks = PlayerItems::get();
  if (levelIndex == latest) {
    _levelStars.push_back(stars);
    uploadLevels();
    tasks.onLevelPassed(levelIndex);
    if (stars == 3) tasks.on3StarsLevelPassed();
    Singleton<Analytics>::getInstance()->onLevelInitialPassed(levelIndex + 1);
  } else if (stars > _levelStars[levelIndex]) {
    _levelStars[levelIndex] = stars;
    uploadLevels();
    if (stars == 3) tasks.on3StarsLevelPassed();
  }
  _firePlayerPropertyChanged("stars", stars);
}

void Player::resetLevels() {
  _levelStars.clear();
  uploadLevels();
}

// --- props ---------------------------------------------------------------------

void Player::setPropNum(const std::string& name, int count, bool sync) {
  if (count < 0 || count == getPropNum(name)) return;
  _props[name] = count;
  if (sync) uploadProps(name);
  _firePropNumChanged(name, count);
}

int Player::increasePropNum(const std::string& name, int n, bool sync) {
  int& count = _props[name];
  if (n > 0) {
    count += n;
    const int result = count;
    if (sync) uploadProps(name);
    _firePropNumChanged(name, result);
    return result;
  }
  return count;
}

int Player::decreasePropNum(const std::string& name, int n, bool sync) {
  auto it = _props.find(name);
  const int current = it == _props.end() ? 0 : it->second;
  if (n <= 0 || current < n) return current;
  it->second = current - n;
  if (sync) uploadProps(name);
  _firePropNumChanged(name, current - n);
  return current - n;
}

// --- counters ------------------------------------------------------------------

void Player::_markUnsyncGross(const std::string& key) {
  if (std::find(_unsyncedGross.begin(), _unsyncedGross.end(), key) == _unsyncedGross.end()) {
    _unsyncedGross.push_back(key);
  }
}

void Player::_grossChanged(const std::string& key, bool sync) {
  if (sync) {
    uploadGross(key);
    return;
  }
  _markUnsyncGross(key);
  // A guest's counter changed outside a match (a share, a login) is written
  // at once: there is no match end to sync it, and the device is the only
  // copy. Inside a match the counters wait for the match's end.
  if (_loggedIn && isGuest() && !_inMatch) store()->setIntegerForKey(key, getGrossValue(key));
}

void Player::setGrossValue(const std::string& key, int value, bool sync) {
  if (value < 0 || value == getGrossValue(key)) return;
  _gross[key] = value;
  _grossChanged(key, sync);
}

int Player::increaseGrossValue(const std::string& key, int n, bool sync) {
  int& value = _gross[key];
  if (n <= 0) return value;
  value += n;
  const int result = value;
  _grossChanged(key, sync);
  return result;
}

unsigned Player::nextGeneration() {
  static unsigned generation = 0;
  return ++generation;
}

int* Player::_slotValue(GrossSlot& slot, bool create) {
  if (slot._entries == _grossEntries) return slot._value;
  if (create) {
    slot._value = &_gross[slot._key];
  } else {
    auto it = _gross.find(slot._key);
    if (it == _gross.end()) return nullptr;  // not made by a read; looked up again next time
    slot._value = &it->second;
  }
  slot._entries = _grossEntries;
  return slot._value;
}

int Player::getGrossValue(GrossSlot& slot) {
  const int* value = _slotValue(slot, false);
  return value ? *value : 0;
}

int Player::increaseGrossValue(GrossSlot& slot, int n, bool sync) {
  int& value = *_slotValue(slot, true);
  if (n <= 0) return value;
  value += n;
  const int result = value;
  if (sync || (_loggedIn && isGuest() && !_inMatch)) {
    _grossChanged(slot._key, sync);
    return result;
  }
  // Inside a match only the unsynced list changes, and the key stays in it
  // until a sync takes keys out.
  if (slot._listed != _unsyncedListed) {
    _markUnsyncGross(slot._key);
    slot._listed = _unsyncedListed;
  }
  return result;
}

int Player::decreaseGrossValue(const std::string& key, int n, bool sync) {
  auto it = _gross.find(key);
  const int current = it == _gross.end() ? 0 : it->second;
  if (n <= 0 || current < n) return current;
  it->second = current - n;
  _grossChanged(key, sync);
  return current - n;
}

// --- cars and ads -------------------------------------------------------------

void Player::setActiveCar(JellyType type, const std::string& carName, bool sync) {
  _activeCars[type] = carName;
  if (sync) uploadActiveCar(type);
}

void Player::uploadActiveCars() {
  Transaction together;
  for (int colour = 1; colour <= 5; ++colour) uploadActiveCar(static_cast<JellyType>(colour));
}

void Player::setAdPaid(bool paid, bool sync) {
  if (paid == _adPaid) return;
  _adPaid = paid;
  if (!sync || !_loggedIn) return;
  if (isGuest()) {
    store()->setIntegerForKey("adPaid", paid ? 1 : 0);
    return;
  }
  _sync->uploadAdPaid(paid);
}

void Player::setAdAllowed(bool allowed) {
  _adAllowed = allowed;
  store()->setBoolForKey(adAllowedKey(_username), allowed);
}

// --- persisting -----------------------------------------------------------------
// Nothing is persisted while nobody is logged in: the logged-out state looks
// like a guest, and its writes would overwrite the guest's saved record.

void Player::uploadGold() {
  if (!_loggedIn) return;
  if (isGuest()) {
    store()->setIntegerForKey("gold", _gold);
    return;
  }
  _sync->uploadGold(_gold);
}

void Player::uploadEnergy() {
  if (!_loggedIn) return;
  if (isGuest()) {
    store()->setIntegerForKey("energy", _energy);
    return;
  }
  _sync->uploadEnergy(_energy);
}

void Player::uploadRecoverTime() {
  if (!_loggedIn) return;
  if (isGuest()) {
    store()->setIntegerForKey("recover_time", _recoverTime);
    return;
  }
  _sync->uploadRecoverTime(_recoverTime);
}

void Player::uploadLevels() {
  if (!_loggedIn) return;
  if (isGuest()) {
    store()->setStringForKey("levels", Serialization::serialize2(_levelStars));
    return;
  }
  _sync->uploadLevels(_levelStars);
}

void Player::uploadActiveCar(JellyType type) {
  if (!_loggedIn) return;
  const std::string& car = getActiveCar(type);
  if (isGuest()) {
    store()->setStringForKey(activeCarKey(static_cast<int>(type)), car);
    return;
  }
  _sync->uploadActiveCar(type, car);
}

void Player::uploadTasks(const std::map<std::string, Task*>& tasks) {
  if (!_loggedIn) return;
  if (isGuest()) {
    // The device keeps the states of the whole catalogue in one text.
    store()->setStringForKey("tasks", Serialization::serializeTasks(PlayerItems::get().allTasks()));
    return;
  }
  _sync->uploadTasks(tasks);
}

void Player::uploadTasks(const std::string& taskId) {
  const PlayerItems& catalogue = PlayerItems::get();
  if (taskId.empty()) {
    uploadTasks(catalogue.allTasks());
    return;
  }
  std::map<std::string, Task*> one;
  if (Task* task = catalogue.task(taskId)) one[taskId] = task;
  uploadTasks(one);
}

void Player::uploadProps(const std::string&) {
  if (!_loggedIn) return;
  // Always the whole map, whichever prop changed.
  if (isGuest()) {
    store()->setStringForKey("props", Serialization::serializeProps(_props));
    return;
  }
  _sync->uploadProps(_props);
}

void Player::uploadGross(const std::string& key) {
  if (!_loggedIn) return;
  if (isGuest()) {
    engine::UserDefault* ud = store();
    engine::UserDefault::Transaction together(ud);
    // Only what differs from the stored value is written: each match start
    // syncs every counter, and a write of the same value would still be a
    // commit, and a checkpoint of the store's log a little later.
    for (const auto& e : _gross)
      if (!ud->hasKey(e.first) || ud->getIntegerForKey(e.first, e.second) != e.second)
        ud->setIntegerForKey(e.first, e.second);
    return;
  }
  std::map<std::string, int> part;
  if (key.empty()) {
    part = _gross;
  } else {
    part[key] = getGrossValue(key);
  }
  _sync->uploadGross(part);
}

void Player::syncGross() {
  if (isGuest()) {
    uploadGross(std::string());
    return;
  }
  _syncGrossAccount();
}

void Player::_syncGrossAccount() {
  if (!_loggedIn) return;
  std::map<std::string, int> changed;
  for (const auto& key : _unsyncedGross) changed[key] = getGrossValue(key);
  // Only the keys sent are done with; a key changed again while the upload
  // was on its way stays listed for the next sync.
  _sync->uploadGross(changed, [this, changed]() {
    auto sent = [&](const std::string& key) {
      auto it = changed.find(key);
      return it != changed.end() && it->second == getGrossValue(key);
    };
    _unsyncedGross.erase(std::remove_if(_unsyncedGross.begin(), _unsyncedGross.end(), sent), _unsyncedGross.end());
    _unsyncedListed = nextGeneration();
  });
}

// --- last login cache -----------------------------------------------------------

void Player::cacheLastLoginInfo(const std::string& user, const std::string& pwd, int type) {
  engine::UserDefault* ud = store();
  {
    engine::UserDefault::Transaction together(ud);
    ud->setIntegerForKey("lastLoginType", type);
    ud->setStringForKey("lastUser", user);
    ud->setStringForKey("lastPwd", CredentialCipher::seal(pwd));
  }
  ud->flush();
}

void Player::clearLastLoginInfo() {
  engine::UserDefault* ud = store();
  {
    engine::UserDefault::Transaction together(ud);
    ud->deleteValueForKey("lastLoginType");
    ud->deleteValueForKey("lastUser");
    ud->deleteValueForKey("lastPwd");
  }
  ud->flush();
}

std::string Player::getLastLoginUser() const { return store()->getStringForKey("lastUser", ""); }

std::string Player::getLastLoginPwd() const {
  const std::string stored = store()->getStringForKey("lastPwd", "");
  const std::string pwd = CredentialCipher::open(stored);
  // A password an earlier install left in the clear is sealed on first read.
  if (!pwd.empty() && !CredentialCipher::isSealed(stored)) {
    const std::string sealed = CredentialCipher::seal(pwd);
    if (!sealed.empty()) store()->setStringForKey("lastPwd", sealed);
  }
  return pwd;
}

int Player::getLastLoginType() const { return store()->getIntegerForKey("lastLoginType", LOGIN_GUEST); }
