#include "engine/io/UserDefault.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {
UserDefault* g_instance = nullptr;

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    GR_LOGE("settings store: '%s' failed: %s", sql, err ? err : sqlite3_errstr(rc));
    sqlite3_free(err);
    return false;
  }
  return true;
}

bool parseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
  if (!g_instance)
    g_instance = new UserDefault(FileUtils::getInstance()->getWritablePath() + FILE_NAME);
  return g_instance;
}

void UserDefault::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

UserDefault::UserDefault(const std::string& path) : _path(path) {
  if (open(path)) {
    _persistent = true;
    return;
  }
  // A file that is not a database (or is damaged) is moved aside, never
  // deleted, and a fresh store is started in its place.
  close();
  if (FileUtils::getInstance()->isFileExist(path)) {
    std::string aside = path + ".broken-" + std::to_string(std::time(nullptr));
    GR_LOGE("settings store %s is unreadable; moved to %s", path.c_str(), aside.c_str());
    std::rename(path.c_str(), aside.c_str());
    std::rename((path + "-wal").c_str(), (aside + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    if (open(path)) {
      _persistent = true;
      return;
    }
    close();
  }
  GR_LOGE("settings store %s cannot be opened; settings last for this run only", path.c_str());
  if (!open(":memory:")) close();
}

UserDefault::~UserDefault() { close(); }

bool UserDefault::open(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &_db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    GR_LOGE("settings store: cannot open %s: %s", path.c_str(),
            _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
    return false;
  }
  sqlite3_busy_timeout(_db, 5000);
  if (!exec(_db, "PRAGMA journal_mode=WAL;") || !exec(_db, "PRAGMA synchronous=FULL;") ||
      !exec(_db,
            "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"))
    return false;
  const char* sqls[3] = {"SELECT value FROM data WHERE key=?1;",
                         "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2);",
                         "DELETE FROM data WHERE key=?1;"};
  sqlite3_stmt** stmts[3] = {&_get, &_set, &_del};
  for (int i = 0; i < 3; ++i) {
    if (sqlite3_prepare_v2(_db, sqls[i], -1, stmts[i], nullptr) != SQLITE_OK) {
      GR_LOGE("settings store: cannot prepare '%s': %s", sqls[i], sqlite3_errmsg(_db));
      return false;
    }
  }
  return true;
}

void UserDefault::close() {
  sqlite3_finalize(_get);
  sqlite3_finalize(_set);
  sqlite3_finalize(_del);
  _get = _set = _del = nullptr;
  if (_db) sqlite3_close(_db);
  _db = nullptr;
}

bool UserDefault::lookup(const std::string& key, std::string& out) {
  if (!_get) return false;
  sqlite3_reset(_get);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(_get);
  bool found = false;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(_get, 0);
    int len = sqlite3_column_bytes(_get, 0);
    out.assign(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>("")),
               static_cast<size_t>(len));
    found = true;
  } else if (rc != SQLITE_DONE) {
    GR_LOGE("settings store: reading '%s' failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return found;
}

bool UserDefault::store(const std::string& key, const std::string& value) {
  if (!_set) return false;
  sqlite3_reset(_set);
  sqlite3_bind_text(_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(_set, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(_set);
  sqlite3_reset(_set);
  sqlite3_clear_bindings(_set);
  if (rc != SQLITE_DONE) {
    GR_LOGE("settings store: writing '%s' failed: %s", key.c_str(), sqlite3_errmsg(_db));
    return false;
  }
  return true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  std::string v;
  if (!lookup(key, v)) return defaultValue;
  if (v == "true") return true;
  if (v == "false") return false;
  int n = 0;
  return parseInt(v, n) ? n != 0 : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
  std::string v;
  if (!lookup(key, v)) return defaultValue;
  int n = 0;
  if (parseInt(v, n)) return n;
  if (v == "true") return 1;
  if (v == "false") return 0;
  return defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  std::string v;
  return lookup(key, v) ? v : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
  store(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
  store(key, std::to_string(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
  store(key, value);
}

void UserDefault::deleteValueForKey(const std::string& key) {
  if (!_del) return;
  sqlite3_reset(_del);
  sqlite3_bind_text(_del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(_del) != SQLITE_DONE)
    GR_LOGE("settings store: deleting '%s' failed: %s", key.c_str(), sqlite3_errmsg(_db));
  sqlite3_reset(_del);
  sqlite3_clear_bindings(_del);
}

bool UserDefault::hasKey(const std::string& key) {
  std::string v;
  return lookup(key, v);
}

void UserDefault::flush() {
  // Nothing is pending: each write committed with a full sync before it
  // returned. SQLite folds the log into the main file by itself.
}
}  // namespace engine
