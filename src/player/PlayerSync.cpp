/*
 * Exchanges the player's record with the game server. Each upload method puts its field into an
 * Entry; the last _send stamps it with a sequence number and the current login, then dispatches it
 * or queues it in _waiting behind one of the same member. The answer settles the entry, as
 * accepted, refused or kept in the outbox, and _next then starts the following one or frees the
 * member. Callbacks compare the login number taken at sending with the present one before they
 * touch the player.
 */
#include "player/PlayerSync.h"

#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "net/DownloadPlayerDataRequest.h"
#include "net/DownloadPlayerDataResponse.h"
#include "net/GuestLoginRequest.h"
#include "net/HttpHelper.h"
#include "net/UploadPlayerDataRequest.h"
#include "net/UploadPlayerDataResponse.h"
#include "player/Player.h"
#include "player/Serialization.h"
#include "ui/ToastUtil.h"

namespace {
constexpr int kUploadTimeout = 40;
constexpr int kDownloadTimeout = 20;
constexpr int kGuestLoginTimeout = 20;

void spinnerOff() { Singleton<ToastUtil>::getInstance()->stopSpinning(); }
}  // namespace

// The shared_ptr owns a copy of the `this` pointer, not the object: locking it in an answer does
// not keep the PlayerSync alive, it just shows that it still is.
PlayerSync::PlayerSync(Player& player) : _player(player), _self(std::make_shared<PlayerSync*>(this)) {}

PlayerSync::~PlayerSync() = default;

void PlayerSync::download(std::function<void(bool)> done) {
  DownloadPlayerDataRequest req;
  const unsigned session = _player.getLoginSession();
  std::weak_ptr<PlayerSync*> self = _self;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [self, done, session](engine::HttpResponse* r) {
        // Ahead of the tests below, so an answer that is then ignored still stops the spinner.
        spinnerOff();
        auto alive = self.lock();
        // Neither this return nor the login test after it calls `done`; a caller must not count on
        // hearing back once the login has changed.
        if (!alive) return;
        Player& player = (*alive)->_player;
        // The login it was for has ended: its record must not fill another.
        if (session != player.getLoginSession()) return;
        DownloadPlayerDataResponse answer;
        answer.init(r);
        if (!answer.isSuccess()) {
          HttpHelper::showFailure(answer);
          if (done) done(false);
          return;
        }
        AccountRecord record;
        record.gold = answer.getGold();
        record.energy = answer.getEnergy();
        record.recoverTime = answer.getRecoverTime();
        record.adPaid = answer.getAdPaid();
        for (int colour = 1; colour <= 5; ++colour) {
          auto type = static_cast<JellyType>(colour);
          record.activeCars[type] = answer.getActiveCar(type);
        }
        record.levelStars = Serialization::deserialize2(answer.getLevels());
        record.props = Serialization::deserializeProps(answer.getProps());
        record.tasks = answer.getTasks();
        record.gross = Serialization::deserializeGross(answer.getGross(), "gross");
        // The record is complete before the player takes it in, and `done(true)` follows, so the
        // caller already sees the new values.
        player._loadAccountRecord(record);
        if (done) done(true);
      },
      true, kDownloadTimeout);
}

void PlayerSync::announceGuest() {
  GuestLoginRequest req;
  Singleton<HttpHelper>::getInstance()->request(req, nullptr, true, kGuestLoginTimeout);
}

void PlayerSync::uploadGold(int gold) { _send("gold", gold); }

void PlayerSync::uploadEnergy(int energy) { _send("energy", energy); }

void PlayerSync::uploadRecoverTime(int recoverTime) { _send("recoverTime", recoverTime); }

// An Entry holds an integer or a text, so the flag travels as 1 or 0.
void PlayerSync::uploadAdPaid(bool adPaid) { _send("adPaid", adPaid ? 1 : 0); }

void PlayerSync::uploadLevels(const std::vector<int>& levelStars) {
  // Sends all levels each time, as one digit each: stars 3, 1, 0 go as "310".
  _send("levels", Serialization::serialize2(levelStars));
}

void PlayerSync::uploadActiveCar(JellyType type, const std::string& carName) {
  _send(Player::activeCarKey(static_cast<int>(type)), carName);
}

void PlayerSync::uploadTasks(const std::map<std::string, Task*>& tasks) {
  _send("tasks", Serialization::serializeTasks(tasks));
}

void PlayerSync::uploadProps(const std::map<std::string, int>& props) {
  _send("props", Serialization::serializeProps(props));
}

void PlayerSync::uploadGross(const std::map<std::string, int>& counters, std::function<void()> onSent) {
  // `onSent` also needs the sending login to be still on: _dispatch skips it otherwise, even
  // though the server has taken the counters.
  _send("gross", Serialization::serializeGross(counters, "gross"), std::move(onSent));
}

void PlayerSync::_send(const std::string& member, int value, std::function<void()> onSuccess) {
  UploadOutbox::Entry e;
  e.member = member;
  e.isInt = true;
  e.intValue = value;
  _send(std::move(e), std::move(onSuccess));
}

void PlayerSync::_send(const std::string& member, const std::string& text, std::function<void()> onSuccess) {
  UploadOutbox::Entry e;
  e.member = member;
  e.text = text;
  _send(std::move(e), std::move(onSuccess));
}

namespace {
void addMember(UploadPlayerDataRequest& req, const UploadOutbox::Entry& e) {
  // Gold 250 goes into the body as a number, levels "3102" as a text.
  if (e.isInt) {
    req.addBodyKeyValue(e.member.c_str(), e.intValue);
  } else {
    req.addBodyKeyValue(e.member.c_str(), e.text);
  }
}

bool refusedAsInvalid(const UploadPlayerDataResponse& answer) {
  // The return code counts only if the exchange itself succeeded; a broken connection is therefore
  // not taken for a refusal, and its upload is kept.
  return answer.isSucceed() && UploadOutbox::isRefusedAsInvalid(answer.getReturnCode());
}
}  // namespace

bool PlayerSync::_loggedInAgainSince(const std::string& username, unsigned session) const {
  auto it = _latestLogins.find(username);
  // Strictly greater, so the upload's own login does not count: with session 4, a latest login of
  // 4 gives false and one of 5 gives true. An account without a noted login gives false, and its
  // upload is kept.
  return it != _latestLogins.end() && it->second > session;
}

void PlayerSync::noteLogin(const std::string& username) { _latestLogins[username] = _player.getLoginSession(); }

void PlayerSync::_send(UploadOutbox::Entry entry, std::function<void()> onSuccess) {
  // Numbered when the value changes, not when it is sent, so entries that had to wait keep their
  // true order in the outbox. Login and username are taken now for the same reason: another
  // account may be in by the time the upload's turn comes.
  entry.seq = UploadOutbox::nextSeq();
  Upload upload{std::move(entry), std::move(onSuccess), _player.getLoginSession(), _player.getUsername()};
  auto waiting = _waiting.find(upload.entry.member);
  if (waiting != _waiting.end()) {
    waiting->second.push_back(std::move(upload));
    return;
  }
  // The key's presence marks the member as busy, even with an empty list. It is set before
  // _dispatch because the move there takes the member's name away, and because the answer ends in
  // _next, which looks for the key.
  _waiting[upload.entry.member];  // in flight, nothing waiting yet
  _dispatch(std::move(upload));
}

// The next waiting upload of `member`, if any. One whose login has ended
// meanwhile (the logout of a failure before it) is not sent with another
// login's token: it is kept in its account's outbox as a failed one.
void PlayerSync::_next(const std::string& member) {
  auto waiting = _waiting.find(member);
  if (waiting == _waiting.end()) return;
  // Passes over uploads of ended logins until one of the present login is found. With sessions 3
  // and 4 waiting and login 4 on, the first is stored or dropped and the second is dispatched; the
  // key then stays, so the member remains busy. Once the list runs dry the key is erased and the
  // next _send goes straight out.
  while (!waiting->second.empty()) {
    Upload upload = std::move(waiting->second.front());
    waiting->second.erase(waiting->second.begin());
    if (upload.session == _player.getLoginSession()) {
      _dispatch(std::move(upload));
      return;
    }
    if (!_loggedInAgainSince(upload.username, upload.session)) UploadOutbox::add(upload.username, upload.entry);
  }
  _waiting.erase(waiting);
}

void PlayerSync::_dispatch(Upload upload) {
  UploadPlayerDataRequest req;
  addMember(req, upload.entry);
  std::weak_ptr<PlayerSync*> self = _self;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [self, upload](engine::HttpResponse* r) {
        spinnerOff();
        UploadPlayerDataResponse answer;
        answer.init(r);
        auto alive = self.lock();
        if (!alive) return;
        PlayerSync& sync = **alive;
        Player& player = sync._player;
        const UploadOutbox::Entry& entry = upload.entry;
        // Separates the two kinds of effect: the outbox is kept by account name and is updated
        // whichever login is on, while onSuccess, the notice and the logout are for the login that
        // sent the upload.
        const bool current = player.getLoginSession() == upload.session;
        if (answer.isSuccess()) {
          // Older kept entries of this member are out of date now.
          UploadOutbox::supersede(upload.username, entry);
          if (current && upload.onSuccess) upload.onSuccess();
        } else {
          if (refusedAsInvalid(answer)) {
            GR_LOGE("upload of \"%s\" refused as invalid (%s); not kept", entry.member.c_str(),
                    answer.getReturnCode().c_str());
          } else if (!sync._loggedInAgainSince(upload.username, upload.session)) {
            UploadOutbox::add(upload.username, entry);
          }
          if (current) {
            HttpHelper::showFailure(answer);
            player.logout();
          }
        }
        // After the logout above, so that uploads still waiting are found to belong to an ended
        // login and are not sent. Success and failure both have to get here, or the member would
        // stay busy and its later uploads would wait for good.
        sync._next(entry.member);
      },
      true, kUploadTimeout);
}

void PlayerSync::sendOutbox(const std::string& username, std::function<void(bool)> done) {
  // Sends one entry per call and reads the outbox afresh each time. With entries 10 and 20, 10 is
  // sent, removed on acceptance, and the call made from the answer sends 20; the next finds the
  // list empty and reports true. A failed entry is not removed, so it is first again at the next
  // attempt.
  const std::vector<UploadOutbox::Entry> entries = UploadOutbox::load(username);
  if (entries.empty()) {
    if (done) done(true);
    return;
  }
  const UploadOutbox::Entry entry = entries.front();
  const unsigned session = _player.getLoginSession();
  UploadPlayerDataRequest req;
  addMember(req, entry);
  std::weak_ptr<PlayerSync*> self = _self;
  Singleton<HttpHelper>::getInstance()->request(
      req,
      [self, entry, username, session, done](engine::HttpResponse* r) {
        UploadPlayerDataResponse answer;
        answer.init(r);
        auto alive = self.lock();
        if (!alive) return;
        PlayerSync& sync = **alive;
        if (sync._player.getLoginSession() != session) return;  // that login has ended
        if (answer.isSuccess() || refusedAsInvalid(answer)) {
          if (!answer.isSuccess()) {
            GR_LOGE("kept upload of \"%s\" refused as invalid (%s); dropped", entry.member.c_str(),
                    answer.getReturnCode().c_str());
          }
          UploadOutbox::remove(username, entry.seq);
          sync.sendOutbox(username, done);
          return;
        }
        HttpHelper::showFailure(answer);
        if (done) done(false);
      },
      true, kUploadTimeout);
}
