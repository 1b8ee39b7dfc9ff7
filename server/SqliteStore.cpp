/*
 * Keeps the server's data in one SQLite file, reached through a pool of connections. open() must
 * succeed first: it notes path and timeout, switches the file to write-ahead logging, creates the
 * tables and puts the first connection into the pool. An operation then takes a connection through
 * a Lease, opens a transaction if it writes or needs several reads to agree, runs Statements and
 * returns a Status. Cleanup rests on declaration order: statements are finalised, then the
 * transaction ends, then the connection goes back, so an early return undoes a half-done write.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <cstdio>

#include "PlayerTexts.h"

namespace grserver {

namespace {

// Stored in the file as user_version; open() refuses a file whose number is higher than this.
constexpr int kSchemaVersion = 1;

// Run at every open(), which IF NOT EXISTS makes harmless. It also means that an existing table is
// left as it is: a column changed here does not reach a file that already has the table. The ON
// DELETE CASCADE clauses work on connections with foreign keys switched on, which _connect() does.
// Account ids are assigned by SQLite from 1 upwards, so socialLogin() can use 0 for "no account
// yet".
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY,
  login_type INTEGER NOT NULL,
  uid TEXT NOT NULL,
  name TEXT NOT NULL UNIQUE,
  pwd_salt BLOB NOT NULL,
  pwd_hash BLOB NOT NULL,
  pwd_iterations INTEGER NOT NULL,
  nick TEXT NOT NULL,
  avatar TEXT NOT NULL,
  gender INTEGER NOT NULL,
  created_ms INTEGER NOT NULL,
  UNIQUE(login_type, uid));
CREATE TABLE IF NOT EXISTS tokens(
  token_hash BLOB NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  expires_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS tokens_by_account ON tokens(account_id);
CREATE TABLE IF NOT EXISTS records(
  account_id INTEGER PRIMARY KEY REFERENCES accounts(id) ON DELETE CASCADE,
  gold INTEGER NOT NULL,
  energy INTEGER NOT NULL,
  recover_time INTEGER NOT NULL,
  ad_paid INTEGER NOT NULL,
  active_car_1 TEXT NOT NULL,
  active_car_2 TEXT NOT NULL,
  active_car_3 TEXT NOT NULL,
  active_car_4 TEXT NOT NULL,
  active_car_5 TEXT NOT NULL,
  levels TEXT NOT NULL,
  props TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS task_states(
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  task_id TEXT NOT NULL,
  state INTEGER NOT NULL,
  PRIMARY KEY(account_id, task_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS counters(
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  key TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY(account_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS guest_logins(
  device_id TEXT PRIMARY KEY,
  platform INTEGER NOT NULL,
  app_version INTEGER NOT NULL,
  lan INTEGER NOT NULL,
  resolution TEXT NOT NULL,
  first_ms INTEGER NOT NULL,
  last_ms INTEGER NOT NULL,
  logins INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS analytics(
  id INTEGER PRIMARY KEY,
  device_id TEXT NOT NULL,
  username TEXT NOT NULL,
  platform INTEGER NOT NULL,
  app_version INTEGER NOT NULL,
  event TEXT NOT NULL,
  int_value INTEGER,
  str_value TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS analytics_by_device ON analytics(device_id, id);
)SQL";

// One prepared statement; binding and stepping in the order of its text.
class Statement {
 public:
  // A failed prepare is not reported here. It leaves _stmt null, the bind calls then do nothing
  // and step() returns SQLITE_ERROR, so callers can chain their binds and check the result once at
  // the end.
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) _stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(_stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1, hence the increment before use. Values must be bound in the
  // order of the SQL text, and a failed bind is remembered until step(), so the statement never
  // runs with a value left out.
  Statement& bind(int64_t v) {
    if (_stmt && sqlite3_bind_int64(_stmt, ++_next, v) != SQLITE_OK) _failed = true;
    return *this;
  }
  Statement& bind(const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may be gone by the time the
    // statement is stepped.
    if (_stmt &&
        sqlite3_bind_text(_stmt, ++_next, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
      _failed = true;
    }
    return *this;
  }
  Statement& bindBlob(const std::string& bytes) {
    if (_stmt && sqlite3_bind_blob(_stmt, ++_next, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK) {
      _failed = true;
    }
    return *this;
  }
  Statement& bindNull() {
    if (_stmt && sqlite3_bind_null(_stmt, ++_next) != SQLITE_OK) _failed = true;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() {
    if (!_stmt || _failed) return SQLITE_ERROR;
    return sqlite3_step(_stmt);
  }
  // For statements that return no rows; a row counts as failure here, just as an error does.
  bool run() { return step() == SQLITE_DONE; }
  // The column readers count from 0, unlike the parameters, and are valid only after step() has
  // returned SQLITE_ROW.
  int64_t integer(int column) const { return sqlite3_column_int64(_stmt, column); }
  std::string text(int column) const {
    // The text is fetched before its size, because fetching may convert the value and the byte
    // count has to be that of the converted text. A NULL column reads as an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
  }
  std::string blob(int column) const {
    // SQLite returns a null pointer for a blob of length zero as well as for NULL, so both become
    // an empty string.
    const auto* p = static_cast<const char*>(sqlite3_column_blob(_stmt, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(_stmt, column))) : std::string();
  }

 private:
  sqlite3_stmt* _stmt = nullptr;
  int _next = 0;
  bool _failed = false;
};

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A write transaction: taken at once (so two writers wait for each other at
// the start instead of failing half way), rolled back unless committed.
class WriteTransaction {
 public:
  explicit WriteTransaction(sqlite3* db) : _db(db), _open(exec(db, "BEGIN IMMEDIATE")) {}
  ~WriteTransaction() {
    if (_open) exec(_db, "ROLLBACK");
  }
  bool ok() const { return _open; }
  // _open is cleared first so that the destructor does not roll back what was committed. A COMMIT
  // that fails, for instance on a busy file, can leave the transaction open; the explicit ROLLBACK
  // ends it, or the connection would go back to the pool in the middle of a transaction.
  bool commit() {
    if (!_open) return false;
    _open = false;
    if (exec(_db, "COMMIT")) return true;
    exec(_db, "ROLLBACK");
    return false;
  }

 private:
  sqlite3* _db;
  bool _open;
};

// A read that sees one state of the database from its first to its last statement.
class ReadTransaction {
 public:
  // A plain BEGIN takes no lock yet; the first SELECT fixes the state that the later ones see.
  // With write-ahead logging a writer can commit meanwhile without disturbing it.
  explicit ReadTransaction(sqlite3* db) : _db(db), _open(exec(db, "BEGIN")) {}
  ~ReadTransaction() {
    if (_open) exec(_db, "COMMIT");
  }
  bool ok() const { return _open; }

 private:
  sqlite3* _db;
  bool _open;
};

// Adds the new token, then drops the account's expired ones and those beyond the newest
// TOKENS_KEPT. A new row gets a rowid above those present, so rowid order is age order: with a
// limit of 3 and rowids 4, 7, 9, adding 12 removes 4. It takes two statements, so the caller must
// hold a write transaction.
bool insertToken(sqlite3* db, int64_t accountId, const TokenGrant& token) {
  Statement insert(db, "INSERT INTO tokens(token_hash, account_id, expires_ms) VALUES(?, ?, ?)");
  if (!insert.bindBlob(token.tokenHash).bind(accountId).bind(token.expiresMs).run()) return false;
  Statement prune(db,
                  "DELETE FROM tokens WHERE account_id = ?1 AND (expires_ms <= ?2 OR rowid NOT IN "
                  "(SELECT rowid FROM tokens WHERE account_id = ?1 ORDER BY rowid DESC LIMIT ?3))");
  return prune.bind(accountId).bind(token.nowMs).bind(SqliteStore::TOKENS_KEPT).run();
}

// Merges name -> value entries into one of the two keyed tables of a record.
ServerStore::Status mergeEntries(sqlite3* db, const char* upsertSql, const char* countSql, int64_t accountId,
                                 const std::map<std::string, int>& entries) {
  // Names that the upload does not mention keep their stored values. The count is taken after the
  // writes, so a known name is not counted twice: with a limit of 100 and 98 stored, five entries
  // of which three are known make 100 and pass, while five new ones make 103 and give TOO_MANY.
  // The entries are written by then, so the caller must leave the transaction uncommitted to undo
  // them.
  for (const auto& e : entries) {
    Statement upsert(db, upsertSql);
    if (!upsert.bind(accountId).bind(e.first).bind(e.second).run()) return ServerStore::Status::FAILED;
  }
  Statement count(db, countSql);
  if (count.bind(accountId).step() != SQLITE_ROW) return ServerStore::Status::FAILED;
  return static_cast<size_t>(count.integer(0)) > TextLimits::MAX_ENTRIES ? ServerStore::Status::TOO_MANY
                                                                         : ServerStore::Status::OK;
}

const char* const kUpsertTask =
    "INSERT INTO task_states(account_id, task_id, state) VALUES(?, ?, ?) "
    "ON CONFLICT(account_id, task_id) DO UPDATE SET state = excluded.state";
const char* const kCountTasks = "SELECT COUNT(*) FROM task_states WHERE account_id = ?";
const char* const kUpsertCounter =
    "INSERT INTO counters(account_id, key, value) VALUES(?, ?, ?) "
    "ON CONFLICT(account_id, key) DO UPDATE SET value = excluded.value";
const char* const kCountCounters = "SELECT COUNT(*) FROM counters WHERE account_id = ?";

// The statement that stores one single-valued member; the column is chosen
// here from the field, never from the request's text.
const char* updateSql(const Upload& upload) {
  // These statements and the ones below take the value first and the account id second;
  // storeUpload() binds in that order whichever it gets.
  static const char* const kCars[] = {
      "UPDATE records SET active_car_1 = ? WHERE account_id = ?",
      "UPDATE records SET active_car_2 = ? WHERE account_id = ?",
      "UPDATE records SET active_car_3 = ? WHERE account_id = ?",
      "UPDATE records SET active_car_4 = ? WHERE account_id = ?",
      "UPDATE records SET active_car_5 = ? WHERE account_id = ?",
  };
  switch (upload.field) {
    case UploadField::GOLD:
      return "UPDATE records SET gold = ? WHERE account_id = ?";
    case UploadField::ENERGY:
      return "UPDATE records SET energy = ? WHERE account_id = ?";
    case UploadField::RECOVER_TIME:
      return "UPDATE records SET recover_time = ? WHERE account_id = ?";
    case UploadField::AD_PAID:
      return "UPDATE records SET ad_paid = ? WHERE account_id = ?";
    case UploadField::ACTIVE_CAR:
      // Colours count from 1 and the array from 0, so colour 3 picks kCars[2], which sets
      // active_car_3. A colour of 0 or 6 gives null, and storeUpload() turns that into FAILED.
      return upload.carColour >= 1 && upload.carColour <= 5 ? kCars[upload.carColour - 1] : nullptr;
    case UploadField::LEVELS:
      return "UPDATE records SET levels = ? WHERE account_id = ?";
    case UploadField::PROPS:
      return "UPDATE records SET props = ? WHERE account_id = ?";
    // Task states and counters land here, as they live in tables of their own and go through
    // mergeEntries().
    default:
      return nullptr;
  }
}

bool isNumberField(UploadField f) {
  return f == UploadField::GOLD || f == UploadField::ENERGY || f == UploadField::RECOVER_TIME ||
         f == UploadField::AD_PAID;
}

}  // namespace

// Borrows a connection for one operation and returns it on destruction. db() is null when no
// connection could be opened, so it must be checked before use. Declared before the transaction,
// it outlives it, so the connection is returned with no transaction open.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : _store(store), _db(store._take()) {}
  ~Lease() {
    if (_db) _store._give(_db);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  sqlite3* db() const { return _db; }

 private:
  SqliteStore& _store;
  sqlite3* _db;
};

SqliteStore::~SqliteStore() {
  // Closes the connections in the pool; one still out on a Lease is not among them, so no
  // operation may be running at this point.
  for (sqlite3* db : _idle) sqlite3_close(db);
}

sqlite3* SqliteStore::_connect(std::string& error) const {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite usually hands out a handle even when opening fails. It carries the error message and
    // still has to be closed; it is null when there was no memory for it.
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  // The busy timeout and the foreign key switch belong to the connection, not to the file, so they
  // are set here for each new one. Without the timeout a writer that meets another's lock would
  // fail at once instead of waiting.
  sqlite3_busy_timeout(db, _busyTimeoutMs);
  if (!exec(db, "PRAGMA foreign_keys = ON")) {
    error = sqlite3_errmsg(db);
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

// Reuses the connection returned last and opens a new one when none is idle, so the pool grows to
// the largest number of operations that ran at once. The mutex covers the list alone: opening a
// file may take long and should not hold up other threads.
sqlite3* SqliteStore::_take() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_idle.empty()) {
      sqlite3* db = _idle.back();
      _idle.pop_back();
      return db;
    }
  }
  std::string error;
  sqlite3* db = _connect(error);
  if (!db) std::fprintf(stderr, "gummyrace-server: database: %s\n", error.c_str());
  return db;
}

void SqliteStore::_give(sqlite3* db) {
  std::lock_guard<std::mutex> lock(_mutex);
  _idle.push_back(db);
}

bool SqliteStore::open(const std::string& path, int busyTimeoutMs, std::string& error) {
  _path = path;
  _busyTimeoutMs = busyTimeoutMs;
  sqlite3* db = _connect(error);
  if (!db) return false;
  auto fail = [&](const char* what) {
    error = std::string(what) + ": " + sqlite3_errmsg(db);
    sqlite3_close(db);
    return false;
  };
  // Write-ahead logging is a property of the file: set once, kept by every
  // later connection of every process.
  {
    Statement wal(db, "PRAGMA journal_mode = WAL");
    if (wal.step() != SQLITE_ROW) return fail("journal mode");
    // SQLite reports a refused change of journal mode not as an error but by returning the mode
    // that stays in force. An in-memory database, for example, answers "memory".
    if (wal.text(0) != "wal") {
      error = "the database cannot use write-ahead logging (journal mode " + wal.text(0) + ")";
      sqlite3_close(db);
      return false;
    }
  }
  {
    // The version check and the schema share one write transaction, so two servers starting on the
    // same new file take turns, and the second finds the tables complete.
    WriteTransaction tx(db);
    if (!tx.ok()) return fail("schema");
    Statement version(db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW) return fail("schema version");
    const int64_t found = version.integer(0);
    // A new file reports version 0 and passes, as does version 1; version 2 would be refused
    // before any table is touched.
    if (found > kSchemaVersion) {
      error = "the database was made by a newer server (schema " + std::to_string(found) + ")";
      sqlite3_close(db);
      return false;
    }
    if (!exec(db, kSchema)) return fail("schema");
    if (!exec(db, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str())) return fail("schema version");
    if (!tx.commit()) return fail("schema");
  }
  _give(db);
  return true;
}

ServerStore::Status SqliteStore::socialLogin(const SocialLogin& login, const std::string& newName,
                                             const PlayerRecord& starter, const PasswordHash& password,
                                             const TokenGrant& token, Account& out, bool& created) {
  Lease lease(*this);
  sqlite3* db = lease.db();
  if (!db) return Status::FAILED;
  WriteTransaction tx(db);
  if (!tx.ok()) return Status::FAILED;

  created = false;
  out = Account();
  {
    Statement find(db, "SELECT id, name FROM accounts WHERE login_type = ? AND uid = ?");
    const int rc = find.bind(login.loginType).bind(login.uid).step();
    if (rc == SQLITE_ROW) {
      out.id = find.integer(0);
      out.name = find.text(1);
    } else if (rc != SQLITE_DONE) {
      return Status::FAILED;
    }
  }
  // An id of 0 means the search found no row. The write lock has been held since before the
  // search, so no other process can add the same identity between it and the insert.
  if (out.id == 0) {
    Statement insert(db,
                     "INSERT INTO accounts(login_type, uid, name, pwd_salt, pwd_hash, pwd_iterations, nick, avatar, "
                     "gender, created_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.bind(login.loginType).bind(login.uid).bind(newName).bindBlob(password.salt).bindBlob(password.hash);
    insert.bind(password.iterations).bind(login.nick).bind(login.avatar).bind(login.gender).bind(token.nowMs);
    const int rc = insert.step();
    // The identity was just found to be absent, so the constraint that can still fail here is the
    // unique name. Returning rolls the transaction back, and the caller can try again with another
    // name.
    if (rc == SQLITE_CONSTRAINT) return Status::NAME_TAKEN;
    if (rc != SQLITE_DONE) return Status::FAILED;
    // Read at once, because the token inserted later gets a rowid of its own on this connection
    // and would replace the value.
    out.id = sqlite3_last_insert_rowid(db);
    out.name = newName;
    created = true;

    Statement record(db,
                     "INSERT INTO records(account_id, gold, energy, recover_time, ad_paid, active_car_1, "
                     "active_car_2, active_car_3, active_car_4, active_car_5, levels, props) "
                     "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The twelve values follow the column list: the account id, four numbers, five cars in colour
    // order, then levels and props. Changing the columns means changing these binds in step.
    record.bind(out.id).bind(starter.gold).bind(starter.energy).bind(starter.recoverTime).bind(starter.adPaid);
    for (const auto& car : starter.activeCars) record.bind(car);
    if (!record.bind(starter.levels).bind(starter.props).run()) return Status::FAILED;
    // Even TOO_MANY becomes FAILED here, since the starter record comes from the server and not
    // from the client's request.
    if (mergeEntries(db, kUpsertTask, kCountTasks, out.id, starter.tasks) != Status::OK) return Status::FAILED;
    if (mergeEntries(db, kUpsertCounter, kCountCounters, out.id, starter.counters) != Status::OK) {
      return Status::FAILED;
    }
  } else {
    // A returning player gets the new password and profile; the name, the creation time and the
    // player record stay as they are, and `starter` is ignored.
    Statement update(db,
                     "UPDATE accounts SET pwd_salt = ?, pwd_hash = ?, pwd_iterations = ?, nick = ?, avatar = ?, "
                     "gender = ? WHERE id = ?");
    update.bindBlob(password.salt).bindBlob(password.hash).bind(password.iterations);
    if (!update.bind(login.nick).bind(login.avatar).bind(login.gender).bind(out.id).run()) return Status::FAILED;
  }
  if (!insertToken(db, out.id, token)) return Status::FAILED;
  if (!tx.commit()) return Status::FAILED;
  out.loginType = login.loginType;
  out.uid = login.uid;
  out.nick = login.nick;
  out.avatar = login.avatar;
  out.gender = login.gender;
  return Status::OK;
}

ServerStore::Status SqliteStore::findAccount(const std::string& name, Account& out, PasswordHash& password) {
  Lease lease(*this);
  if (!lease.db()) return Status::FAILED;
  Statement find(lease.db(),
                 "SELECT id, login_type, uid, name, nick, avatar, gender, pwd_salt, pwd_hash, pwd_iterations "
                 "FROM accounts WHERE name = ?");
  // Names are unique, so one step decides: a row is the account and SQLITE_DONE means there is
  // none. The column numbers below follow the SELECT list.
  const int rc = find.bind(name).step();
  if (rc == SQLITE_DONE) return Status::NOT_FOUND;
  if (rc != SQLITE_ROW) return Status::FAILED;
  out.id = find.integer(0);
  out.loginType = static_cast<int>(find.integer(1));
  out.uid = find.text(2);
  out.name = find.text(3);
  out.nick = find.text(4);
  out.avatar = find.text(5);
  out.gender = static_cast<int>(find.integer(6));
  password.salt = find.blob(7);
  password.hash = find.blob(8);
  password.iterations = static_cast<int>(find.integer(9));
  return Status::OK;
}

ServerStore::Status SqliteStore::addToken(int64_t accountId, const TokenGrant& token) {
  Lease lease(*this);
  if (!lease.db()) return Status::FAILED;
  WriteTransaction tx(lease.db());
  if (!tx.ok() || !insertToken(lease.db(), accountId, token) || !tx.commit()) return Status::FAILED;
  return Status::OK;
}

ServerStore::Status SqliteStore::accountForToken(const std::string& name, const std::string& tokenHash, int64_t nowMs,
                                                 int64_t& accountId) {
  Lease lease(*this);
  if (!lease.db()) return Status::FAILED;
  // Hash, name and expiry are tested in one query, so an unknown token, one of another account and
  // an expired one all end as NOT_FOUND. A token with expires_ms 5000 is refused at nowMs 5000,
  // which matches the <= with which insertToken() drops it.
  Statement find(lease.db(),
                 "SELECT accounts.id FROM tokens JOIN accounts ON accounts.id = tokens.account_id "
                 "WHERE tokens.token_hash = ? AND accounts.name = ? AND tokens.expires_ms > ?");
  const int rc = find.bindBlob(tokenHash).bind(name).bind(nowMs).step();
  if (rc == SQLITE_DONE) return Status::NOT_FOUND;
  if (rc != SQLITE_ROW) return Status::FAILED;
  accountId = find.integer(0);
  return Status::OK;
}

ServerStore::Status SqliteStore::loadRecord(int64_t accountId, PlayerRecord& out) {
  Lease lease(*this);
  sqlite3* db = lease.db();
  if (!db) return Status::FAILED;
  // The record is spread over three tables; without a common transaction, an upload between the
  // SELECTs could give a mix of old and new.
  ReadTransaction tx(db);
  if (!tx.ok()) return Status::FAILED;
  out = PlayerRecord();
  {
    Statement record(db,
                     "SELECT gold, energy, recover_time, ad_paid, active_car_1, active_car_2, active_car_3, "
                     "active_car_4, active_car_5, levels, props FROM records WHERE account_id = ?");
    const int rc = record.bind(accountId).step();
    if (rc == SQLITE_DONE) return Status::NOT_FOUND;
    if (rc != SQLITE_ROW) return Status::FAILED;
    out.gold = static_cast<int>(record.integer(0));
    out.energy = static_cast<int>(record.integer(1));
    out.recoverTime = static_cast<int>(record.integer(2));
    out.adPaid = static_cast<int>(record.integer(3));
    // The cars start at column 4: colour 3 has i = 2 and is read from column 6. Five cars fill
    // columns 4 to 8, so levels is 9.
    for (int i = 0; i < 5; ++i) out.activeCars[i] = record.text(4 + i);
    out.levels = record.text(9);
    out.props = record.text(10);
  }
  struct Keyed {
    const char* sql;
    std::map<std::string, int>* into;
  };
  const Keyed keyed[] = {
      {"SELECT task_id, state FROM task_states WHERE account_id = ?", &out.tasks},
      {"SELECT key, value FROM counters WHERE account_id = ?", &out.counters},
  };
  for (const auto& k : keyed) {
    Statement rows(db, k.sql);
    rows.bind(accountId);
    int rc;
    while ((rc = rows.step()) == SQLITE_ROW) (*k.into)[rows.text(0)] = static_cast<int>(rows.integer(1));
    // The loop also stops on an error. Without this check a read that broke off would pass for a
    // record with fewer entries, and `out` may hold just part of the data when FAILED is returned.
    if (rc != SQLITE_DONE) return Status::FAILED;
  }
  return Status::OK;
}

ServerStore::Status SqliteStore::storeUpload(int64_t accountId, const Upload& upload) {
  Lease lease(*this);
  sqlite3* db = lease.db();
  if (!db) return Status::FAILED;
  WriteTransaction tx(db);
  if (!tx.ok()) return Status::FAILED;

  if (upload.field == UploadField::TASKS || upload.field == UploadField::GROSS) {
    {
      // Merging inserts rows, so it would not notice that the record is absent: with no entries it
      // would simply succeed. The single-valued members need no such query, as their UPDATE shows
      // whether a row matched.
      Statement exists(db, "SELECT 1 FROM records WHERE account_id = ?");
      const int rc = exists.bind(accountId).step();
      if (rc == SQLITE_DONE) return Status::NOT_FOUND;
      if (rc != SQLITE_ROW) return Status::FAILED;
    }
    const bool tasks = upload.field == UploadField::TASKS;
    const Status s = mergeEntries(db, tasks ? kUpsertTask : kUpsertCounter, tasks ? kCountTasks : kCountCounters,
                                  accountId, upload.entries);
    // Leaves without a commit, so after TOO_MANY the entries already written are rolled back and
    // the record keeps its former state.
    if (s != Status::OK) return s;
  } else {
    const char* sql = updateSql(upload);
    if (!sql) return Status::FAILED;
    Statement update(db, sql);
    if (isNumberField(upload.field)) {
      update.bind(upload.number);
    } else {
      update.bind(upload.text);
    }
    if (!update.bind(accountId).run()) return Status::FAILED;
    // SQLite counts a matched row even if its value stays the same, so uploading the same gold
    // twice succeeds both times. A count of 0 means the account has no record.
    if (sqlite3_changes(db) != 1) return Status::NOT_FOUND;
  }
  return tx.commit() ? Status::OK : Status::FAILED;
}

ServerStore::Status SqliteStore::recordGuestLogin(const GuestLogin& login, int64_t nowMs) {
  Lease lease(*this);
  if (!lease.db()) return Status::FAILED;
  WriteTransaction tx(lease.db());
  if (!tx.ok()) return Status::FAILED;
  // One row per device. The numbered parameters let the time, ?6, fill both first_ms and last_ms
  // on insert. A later login leaves first_ms alone: logins at 1000 and 5000 give first_ms 1000,
  // last_ms 5000 and logins 2.
  Statement upsert(lease.db(),
                   "INSERT INTO guest_logins(device_id, platform, app_version, lan, resolution, first_ms, last_ms, "
                   "logins) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?6, 1) ON CONFLICT(device_id) DO UPDATE SET "
                   "platform = excluded.platform, app_version = excluded.app_version, lan = excluded.lan, "
                   "resolution = excluded.resolution, last_ms = excluded.last_ms, logins = logins + 1");
  upsert.bind(login.deviceId).bind(login.platform).bind(login.appVersion).bind(login.lan);
  if (!upsert.bind(login.resolution).bind(nowMs).run()) return Status::FAILED;
  return tx.commit() ? Status::OK : Status::FAILED;
}

ServerStore::Status SqliteStore::addAnalyticsEvent(const AnalyticsEvent& event, int64_t nowMs, int keepPerDevice) {
  Lease lease(*this);
  sqlite3* db = lease.db();
  if (!db) return Status::FAILED;
  WriteTransaction tx(db);
  if (!tx.ok()) return Status::FAILED;
  Statement insert(db,
                   "INSERT INTO analytics(device_id, username, platform, app_version, event, int_value, str_value, "
                   "at_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind(event.deviceId).bind(event.username).bind(event.platform).bind(event.appVersion).bind(event.event);
  // The NULL has to be bound explicitly, as it also moves on to the next parameter; without it
  // strValue would land in int_value.
  if (event.hasIntValue) {
    insert.bind(event.intValue);
  } else {
    insert.bindNull();
  }
  if (!insert.bind(event.strValue).bind(nowMs).run()) return Status::FAILED;
  // Runs after the insert, so the new event counts among those kept: with keepPerDevice 3 a
  // device's fourth event pushes out its first. A value of 0 would delete the new event too, and a
  // negative one means no limit in SQLite.
  Statement prune(db,
                  "DELETE FROM analytics WHERE device_id = ?1 AND id NOT IN "
                  "(SELECT id FROM analytics WHERE device_id = ?1 ORDER BY id DESC LIMIT ?2)");
  if (!prune.bind(event.deviceId).bind(keepPerDevice).run()) return Status::FAILED;
  // Event and pruning are committed together, so a failure in either leaves the device's stored
  // events as they were.
  return tx.commit() ? Status::OK : Status::FAILED;
}

}  // namespace grserver
