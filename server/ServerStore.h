// Where the server keeps accounts, tokens, player records, guest logins and
// analytics events. Every operation is complete in itself (a write is one
// transaction), and nothing is remembered between calls, so that several
// server processes can share one store.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RequestReader.h"

namespace grserver {

struct PasswordHash {
  std::string salt;
  std::string hash;
  int iterations = 0;
};

struct Account {
  int64_t id = 0;
  int loginType = 0;
  std::string uid;
  std::string name;
  std::string nick;
  std::string avatar;
  int gender = -1;
};

// Everything downloadPlayerData answers.
struct PlayerRecord {
  int gold = 0;
  int energy = 0;
  int recoverTime = 0;
  int adPaid = 0;
  std::string activeCars[5];  // colours 1 to 5
  std::string levels;
  std::string props;
  std::map<std::string, int> tasks;
  std::map<std::string, int> counters;
};

struct SocialLogin {
  int loginType = 0;
  std::string uid;
  std::string nick;
  std::string avatar;
  int gender = -1;
};

struct GuestLogin {
  std::string deviceId;
  int platform = 0;
  int appVersion = 0;
  int lan = 0;
  std::string resolution;
};

struct AnalyticsEvent {
  std::string deviceId;
  std::string username;
  int platform = 0;
  int appVersion = 0;
  std::string event;
  bool hasIntValue = false;
  int intValue = 0;
  std::string strValue;
};

// A token as the store keeps it: its SHA-256, never the token itself.
struct TokenGrant {
  std::string tokenHash;
  int64_t expiresMs = 0;
  int64_t nowMs = 0;
};

class ServerStore {
 public:
  // TOO_MANY: a merge would leave more task states or counters than a record holds.
  enum class Status { OK, NOT_FOUND, NAME_TAKEN, TOO_MANY, FAILED };

  virtual ~ServerStore() = default;

  // Finds the account of (loginType, uid), or makes it under `newName` with
  // `starter` as its record; then, in the same transaction, updates its
  // profile, replaces its password and adds the token. NAME_TAKEN when a new
  // account's name is already used (the caller picks another).
  virtual Status socialLogin(const SocialLogin& login, const std::string& newName, const PlayerRecord& starter,
                             const PasswordHash& password, const TokenGrant& token, Account& out, bool& created) = 0;
  // The account named `name` and its password hash.
  virtual Status findAccount(const std::string& name, Account& out, PasswordHash& password) = 0;
  // Adds a token to the account (dropping its expired ones and all but its
  // newest few).
  virtual Status addToken(int64_t accountId, const TokenGrant& token) = 0;
  // The account named `name` when `tokenHash` is one of its tokens and has
  // not expired at `nowMs`.
  virtual Status accountForToken(const std::string& name, const std::string& tokenHash, int64_t nowMs,
                                 int64_t& accountId) = 0;
  virtual Status loadRecord(int64_t accountId, PlayerRecord& out) = 0;
  // Stores the upload's one member: a number, car, levels or props text
  // replaces the stored one; task states and counters are merged by name.
  virtual Status storeUpload(int64_t accountId, const Upload& upload) = 0;
  virtual Status recordGuestLogin(const GuestLogin& login, int64_t nowMs) = 0;
  // Adds the event and keeps only the newest `keepPerDevice` of its device.
  virtual Status addAnalyticsEvent(const AnalyticsEvent& event, int64_t nowMs, int keepPerDevice) = 0;
};

}  // namespace grserver
