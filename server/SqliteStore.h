// The store in one SQLite file: write-ahead logging so readers never wait for
// a writer, a busy timeout so writers of several processes take turns, and
// parameterised statements only.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ServerStore.h"

struct sqlite3;

namespace grserver {

class SqliteStore : public ServerStore {
 public:
  // Opens (making it when absent) the database and its tables. False with
  // `error` set when the file cannot be opened or set up.
  bool open(const std::string& path, int busyTimeoutMs, std::string& error);
  ~SqliteStore() override;

  Status socialLogin(const SocialLogin& login, const std::string& newName, const PlayerRecord& starter,
                     const PasswordHash& password, const TokenGrant& token, Account& out, bool& created) override;
  Status findAccount(const std::string& name, Account& out, PasswordHash& password) override;
  Status addToken(int64_t accountId, const TokenGrant& token) override;
  Status accountForToken(const std::string& name, const std::string& tokenHash, int64_t nowMs,
                         int64_t& accountId) override;
  Status loadRecord(int64_t accountId, PlayerRecord& out) override;
  Status storeUpload(int64_t accountId, const Upload& upload) override;
  Status recordGuestLogin(const GuestLogin& login, int64_t nowMs) override;
  Status addAnalyticsEvent(const AnalyticsEvent& event, int64_t nowMs, int keepPerDevice) override;

  // How many tokens of one account are kept.
  static constexpr int TOKENS_KEPT = 8;

 private:
  // Connections are lent to one request at a time and come back after it;
  // they hold no data of their own.
  class Lease;
  sqlite3* _take();
  void _give(sqlite3* db);
  sqlite3* _connect(std::string& error) const;

  std::string _path;
  int _busyTimeoutMs = 5000;
  std::mutex _mutex;
  std::vector<sqlite3*> _idle;
};

}  // namespace grserver
