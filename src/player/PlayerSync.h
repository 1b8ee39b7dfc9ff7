// An account's record lives on the game server; this is the player's side of
// that exchange. It sends the download of the whole record
// ("/gaming/downloadPlayerData"), the uploads of one field each
// ("/gaming/uploadPlayerData") and the guest's login notice, and turns the
// download's answer into an AccountRecord for the Player to take in.
//
// A refused or failed exchange shows the usual notice and logs the player
// out; the value already changed in memory stays. An answer that arrives
// after its login ended (or after the player is gone) cannot log out or fill
// whoever has logged in since.
//
// A failed upload is kept in the account's outbox (UploadOutbox) before the
// logout, even when its answer comes after the login ended, unless the
// account has logged in again since (its download then replaced what the
// upload carried). The outbox is sent, in order, at the next login of that
// account, before its download (sendOutbox).
//
// Uploads of one member go one after the other (each waits for the answer to
// the one before), so that the server keeps the newest value; different
// members go side by side.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/JellyType.h"
#include "player/UploadOutbox.h"

class Player;
class Task;
class UploadPlayerDataRequest;

// The account's record as the server sent it, its texts already read back.
struct AccountRecord {
  int gold = 0;
  int energy = 0;
  int recoverTime = 0;
  bool adPaid = false;
  std::map<JellyType, std::string> activeCars;  // colours 1 to 5; "" when the answer had none
  std::vector<int> levelStars;
  std::map<std::string, int> props;
  std::string tasks;  // the tasks text; states are set on the catalogue's tasks
  std::map<std::string, int> gross;
};

class PlayerSync {
 public:
  explicit PlayerSync(Player& player);
  ~PlayerSync();
  PlayerSync(const PlayerSync&) = delete;
  PlayerSync& operator=(const PlayerSync&) = delete;

  // Asks for the account's record; on success the player takes it in
  // (Player::_loadAccountRecord) before `done(true)`; on a refusal or a
  // failure the notice is shown and `done(false)`.
  void download(std::function<void(bool)> done);

  // Tells the server a guest has started playing (the answer is not read).
  void announceGuest();

  // One upload request per call, carrying only its own field.
  void uploadGold(int gold);
  void uploadEnergy(int energy);
  void uploadRecoverTime(int recoverTime);
  void uploadAdPaid(bool adPaid);
  void uploadLevels(const std::vector<int>& levelStars);
  void uploadActiveCar(JellyType type, const std::string& carName);
  void uploadTasks(const std::map<std::string, Task*>& tasks);
  void uploadProps(const std::map<std::string, int>& props);
  // The counters given, under the array name "gross"; `onSent` runs when the
  // server has accepted them.
  void uploadGross(const std::map<std::string, int>& counters, std::function<void()> onSent = nullptr);

  // A login of `username` began (call after the player took its login number).
  void noteLogin(const std::string& username);
  // Sends the account's outbox, oldest first, one upload after the other,
  // while the login that asked is on. done(true) once it is empty;
  // done(false) after the failure notice when one could not be delivered
  // (what is left stays). An entry goes when the server has accepted it or
  // refused it as invalid.
  void sendOutbox(const std::string& username, std::function<void(bool)> done);

 private:
  void _send(UploadOutbox::Entry entry, std::function<void()> onSuccess);
  void _send(const std::string& member, int value, std::function<void()> onSuccess = nullptr);
  void _send(const std::string& member, const std::string& text, std::function<void()> onSuccess = nullptr);
  bool _loggedInAgainSince(const std::string& username, unsigned session) const;
  struct Upload {
    UploadOutbox::Entry entry;
    std::function<void()> onSuccess;
    unsigned session = 0;
    std::string username;
  };
  void _dispatch(Upload upload);
  void _next(const std::string& member);

  Player& _player;
  // The login number of each account's latest login in this run.
  std::map<std::string, unsigned> _latestLogins;
  // One upload of a member at a time, the later ones waiting in order: sent
  // side by side, a newer value could reach the server first and be
  // overwritten by the older one.
  std::map<std::string, std::vector<Upload>> _waiting;
  // Answers hold a weak reference: once the player (and this) is gone they
  // find nothing to act on.
  std::shared_ptr<PlayerSync*> _self;
};
