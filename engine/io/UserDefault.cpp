/*
 * Keeps settings as text values in an SQLite file, with a backup and a marker file beside it, and
 * falls back to a database in memory when the file cannot be used. openOnDisk retries, recovers a
 * damaged store or gives up on the file. Setters go through write, which opens a transaction
 * unless one is running; a commit that wrote something raises a generation number stored with the
 * data. A checkpoint moves the log into the main file and renews backup and marker, whose number
 * lets a later start notice lost commits. beginTransaction and commitTransaction must be paired,
 * as _depth counts them.
 */
#include "engine/io/UserDefault.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {
UserDefault* g_instance = nullptr;
bool g_memoryOnly = false;

// A lock held by another process is waited for this long per attempt, and
// the opening is tried this many times before the store gives up on the file.
constexpr int kBusyTimeoutMs = 2000;
constexpr int kOpenAttempts = 3;
constexpr int kRetryDelayMs = 200;

// Takes the whole text or nothing: "12" passes, while "", "12a" and "3000000000" fail and leave
// out untouched.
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

// lstat does not follow links, so a link in place of the store is not regular, and restrictMode
// leaves it and its target alone.
bool isRegular(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Counts anything of that name, even a link whose target is missing, so asideName does not pick a
// name that is taken.
bool existsAtAll(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Only the player may read the store and the files beside it.
void restrictMode(const std::string& path) {
  if (isRegular(path)) ::chmod(path.c_str(), 0600);
}

void syncDirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Compares primary codes only, so an extended code must be cut with & 0xff first, as open does.
bool isCorruptCode(int rc) { return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB; }

// The name carries the time in seconds; when it is taken, "-1", "-2" and so on are tried. The
// "-wal" name must be free too, because the log is moved along under the same stem.
std::string asideName(const std::string& path, const char* why) {
  std::string base = path + "." + why + "-" + std::to_string(std::time(nullptr));
  std::string name = base;
  for (int i = 1; existsAtAll(name) || existsAtAll(name + "-wal"); ++i) name = base + "-" + std::to_string(i);
  return name;
}
}  // namespace

// ---- instance --------------------------------------------------------------

UserDefault* UserDefault::getInstance() {
  // An empty path selects the store in memory. The flag is read only here, when the instance is
  // made.
  if (!g_instance)
    g_instance = g_memoryOnly ? new UserDefault(std::string())
                              : new UserDefault(FileUtils::getInstance()->getWritablePath() + FILE_NAME);
  return g_instance;
}

void UserDefault::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
  g_memoryOnly = false;
}

// Works only before the first getInstance: a store already open stays as it is, and
// destroyInstance clears the flag again.
void UserDefault::keepInMemory() {
  if (g_instance && g_instance->_persistent) GR_LOGW("settings store: already open on disk");
  g_memoryOnly = true;
}

// Does not create a store just to checkpoint it, and does nothing when no commit is waiting.
void UserDefault::checkpointIfOpen() {
  if (g_instance && g_instance->_dirty) g_instance->checkpoint();
}

UserDefault::UserDefault(const std::string& path) : _path(path) {
  if (!_path.empty()) {
    openOnDisk();
  } else {
    _persistent = false;
    // After close all handles are null, so getters return their defaults and setters store
    // nothing.
    if (open(":memory:") != SQLITE_OK) close();
  }
}

UserDefault::~UserDefault() {
  while (_depth > 0) commitTransaction();
  // Must come after the loop, since checkpoint refuses to run while _depth is above zero, and
  // before close, since it needs the connection.
  if (_persistent && _dirty) checkpoint();
  close();
}

// ---- opening ----------------------------------------------------------------

void UserDefault::openOnDisk() {
  const std::string wal = _path + "-wal";
  if (!existsAtAll(_path)) {
    // A log without its store cannot be applied to anything else: it is kept
    // aside rather than let it meet a new or restored store.
    if (existsAtAll(wal)) {
      const std::string aside = asideName(_path, "orphan");
      GR_LOGE("settings store %s is missing but its log is there; the log is moved to %s", _path.c_str(),
              (aside + "-wal").c_str());
      std::rename(wal.c_str(), (aside + "-wal").c_str());
      ::unlink((_path + "-shm").c_str());
    }
    const std::string backup = backupPathFor(_path);
    // The backup has to pass its own check first. It is copied, not renamed, so it is still there
    // if the copy fails.
    if (isUsableStore(backup)) {
      std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(backup);
      if (!bytes.empty() && FileUtils::getInstance()->writeDataToFile(bytes, _path))
        GR_LOGE("settings store %s is missing; restored from its backup", _path.c_str());
    } else {
      // Made here so that it is private from the start; SQLite gives its log
      // and index files the same permissions.
      int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) ::close(fd);
    }
  }
  for (const char* suffix : {"", "-wal", "-shm"}) restrictMode(_path + suffix);

  int rc = SQLITE_OK;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // No wait before the first attempt, 200 ms before the second and 400 ms before the third, on
    // top of the time SQLite itself waits for a lock.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kRetryDelayMs * attempt));
    rc = open(_path);
    if (rc == SQLITE_OK) {
      _persistent = true;
      checkMarker();
      return;
    }
    close();
    // Waiting does not mend damage, so this leaves the loop at once, either recovered or giving up
    // on the file.
    if (isCorruptCode(rc)) {
      if (recoverCorrupt()) {
        _persistent = true;
        return;
      }
      // recoverCorrupt can return with a connection still open from its last try.
      close();
      break;
    }
    GR_LOGW("settings store %s: opening failed (%s), attempt %d of %d", _path.c_str(), sqlite3_errstr(rc), attempt + 1,
            kOpenAttempts);
  }
  _problem = "the settings store " + _path + " cannot be opened (" + sqlite3_errstr(rc) +
             "); progress cannot be saved in this run";
  GR_LOGE("%s", _problem.c_str());
  openInMemory(_path);
}

// Returns SQLITE_OK or a primary error code. After a failure the connection and some statements
// may remain, so the caller must call close before trying again. NOMUTEX leaves out SQLite's own
// locking: two threads must not use the connection at the same time.
int UserDefault::open(const std::string& path) {
  int rc =
      sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    GR_LOGE("settings store: cannot open %s: %s", path.c_str(), _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
    return rc & 0xff;
  }
  sqlite3_busy_timeout(_db, kBusyTimeoutMs);
  // Cuts the connection's last error to its primary code. SQLITE_ERROR stands in when none is
  // recorded, so a failure is never returned as SQLITE_OK.
  auto failed = [this]() { return sqlite3_errcode(_db) & 0xff ? sqlite3_errcode(_db) & 0xff : SQLITE_ERROR; };
  // In WAL mode commits go to a separate log, and FULL syncs that log at each commit, so a
  // committed value outlasts a power cut. For ":memory:" SQLite keeps its own journal mode without
  // raising an error.
  if (!exec("PRAGMA journal_mode=WAL;") || !exec("PRAGMA synchronous=FULL;") ||
      !exec("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);") ||
      !exec("CREATE TABLE IF NOT EXISTS meta(name TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"))
    return failed();
  // SQLite may fall back to reading only (its index file cannot be made, say):
  // the store must be able to take writes, so the write lock is tried once.
  if (sqlite3_db_readonly(_db, "main") == 1) return SQLITE_READONLY;
  // IMMEDIATE asks for the write lock at once; a plain BEGIN would take no lock and prove nothing.
  if (!exec("BEGIN IMMEDIATE;")) return failed();
  if (!exec("COMMIT;")) return failed();

  // A damaged file can still open; its pages are checked before it is trusted.
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(_db, "PRAGMA quick_check;", -1, &check, nullptr) != SQLITE_OK) return failed();
  rc = sqlite3_step(check);
  std::string verdict;
  // A sound file gives the single row "ok". Otherwise the rows describe problems, and the first
  // one is kept for the log.
  if (rc == SQLITE_ROW && sqlite3_column_text(check, 0))
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  sqlite3_finalize(check);
  if (rc != SQLITE_ROW) return failed();
  if (verdict != "ok") {
    GR_LOGE("settings store %s fails its check: %s", path.c_str(), verdict.c_str());
    // This code sends openOnDisk to recovery instead of another attempt.
    return SQLITE_CORRUPT;
  }

  const char* sqls[4] = {"SELECT value FROM data WHERE key=?1;",
                         "INSERT OR REPLACE INTO data(key, value) VALUES(?1, ?2);", "DELETE FROM data WHERE key=?1;",
                         "INSERT OR REPLACE INTO meta(name, value) VALUES('generation', ?1);"};
  // Matched with sqls by position, so both orders have to change together.
  sqlite3_stmt** stmts[4] = {&_get, &_set, &_del, &_gen};
  for (int i = 0; i < 4; ++i) {
    if (sqlite3_prepare_v2(_db, sqls[i], -1, stmts[i], nullptr) != SQLITE_OK) {
      GR_LOGE("settings store: cannot prepare '%s': %s", sqls[i], sqlite3_errmsg(_db));
      return failed();
    }
  }
  readGeneration();
  return SQLITE_OK;
}

// Statements go first, because sqlite3_close refuses a connection that still has some. Setting
// everything to null makes a second call harmless and shows lookup and write that there is no
// store.
void UserDefault::close() {
  sqlite3_finalize(_get);
  sqlite3_finalize(_set);
  sqlite3_finalize(_del);
  sqlite3_finalize(_gen);
  _get = _set = _del = _gen = nullptr;
  if (_db) sqlite3_close(_db);
  _db = nullptr;
}

// Expects the connection to be closed. After moving the damaged store aside it tries the backup,
// and failing that starts a new store with the rows that can still be read.
bool UserDefault::recoverCorrupt() {
  const std::string aside = asideName(_path, "broken");
  GR_LOGE("settings store %s is damaged; it is moved to %s", _path.c_str(), aside.c_str());
  if (std::rename(_path.c_str(), aside.c_str()) != 0) {
    GR_LOGE("settings store: cannot move %s aside: %s", _path.c_str(), std::strerror(errno));
    return false;
  }
  // SQLite finds a log by its name, so it must follow the damaged copy under the same stem:
  // copyRowsFrom may still need its commits, and they must not meet the new store.
  std::rename((_path + "-wal").c_str(), (aside + "-wal").c_str());
  ::unlink((_path + "-shm").c_str());
  syncDirectoryOf(_path);

  const std::string backup = backupPathFor(_path);
  if (isUsableStore(backup)) {
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(backup);
    if (!bytes.empty() && FileUtils::getInstance()->writeDataToFile(bytes, _path)) {
      if (open(_path) == SQLITE_OK) {
        GR_LOGE("settings store %s restored from its backup (%lld commits)", _path.c_str(), _generation);
        return true;
      }
      // A restored copy that does not open is removed, so that the exclusive creation below can
      // make a new file.
      close();
      ::unlink(_path.c_str());
    }
  }
  int fd = ::open(_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  if (open(_path) != SQLITE_OK) return false;
  const int copied = copyRowsFrom(aside);
  GR_LOGE("settings store %s started again with the %d values still readable in the damaged copy", _path.c_str(),
          copied);
  return true;
}

void UserDefault::openInMemory(const std::string& copyFrom) {
  _persistent = false;
  if (open(":memory:") != SQLITE_OK) {
    close();
    return;
  }
  // The player still sees the progress: from the file when it can be read,
  // else from its backup.
  int copied = isRegular(copyFrom) ? copyRowsFrom(copyFrom) : 0;
  std::string from = copyFrom;
  if (copied == 0 && isUsableStore(backupPathFor(copyFrom))) {
    from = backupPathFor(copyFrom);
    copied = copyRowsFrom(from);
  }
  if (copied > 0) GR_LOGW("settings store: %d values read from %s for this run", copied, from.c_str());
}

int UserDefault::copyRowsFrom(const std::string& path) {
  sqlite3* src = nullptr;
  if (sqlite3_open_v2(path.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    GR_LOGW("settings store: cannot read %s: %s", path.c_str(), src ? sqlite3_errmsg(src) : "no memory");
    // SQLite usually hands out a connection even when opening fails, and that one has to be closed
    // too; closing a null one does nothing.
    sqlite3_close(src);
    return 0;
  }
  sqlite3_busy_timeout(src, 200);
  int copied = 0;
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(src, "SELECT key, value FROM data;", -1, &rows, nullptr) == SQLITE_OK) {
    // One transaction for all rows; otherwise each write would commit on its own.
    beginTransaction();
    // A damaged file gives what it can up to the first unreadable page.
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const unsigned char* k = sqlite3_column_text(rows, 0);
      // Asked for after the text, because sqlite3_column_text may convert the value and the count
      // must be that of the converted text.
      int kn = sqlite3_column_bytes(rows, 0);
      const unsigned char* v = sqlite3_column_text(rows, 1);
      int vn = sqlite3_column_bytes(rows, 1);
      // A row without a key cannot be stored; one without a value is kept as empty text.
      if (!k) continue;
      const std::string value(v ? reinterpret_cast<const char*>(v) : "", static_cast<size_t>(v ? vn : 0));
      if (write(_set, std::string(reinterpret_cast<const char*>(k), static_cast<size_t>(kn)), &value)) ++copied;
    }
    commitTransaction();
  }
  sqlite3_finalize(rows);
  sqlite3_close(src);
  return copied;
}

// Needs both a passed check and a readable data table. A zero-length file, for one, is a valid
// empty database that passes the check but has no such table.
bool UserDefault::isUsableStore(const std::string& path) const {
  if (!isRegular(path)) return false;
  sqlite3* db = nullptr;
  bool ok = false;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      const unsigned char* verdict = sqlite3_column_text(check, 0);
      ok = verdict && std::strcmp(reinterpret_cast<const char*>(verdict), "ok") == 0;
    }
    sqlite3_finalize(check);
    sqlite3_stmt* table = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "SELECT count(*) FROM data;", -1, &table, nullptr) == SQLITE_OK &&
         sqlite3_step(table) == SQLITE_ROW;
    sqlite3_finalize(table);
  }
  sqlite3_close(db);
  return ok;
}

// ---- generation and checkpoints ---------------------------------------------

void UserDefault::readGeneration() {
  _generation = 0;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(_db, "SELECT value FROM meta WHERE name='generation';", -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    _generation = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  // No counted generation is -1, so the first checkpoint after opening writes backup and marker
  // even if nothing new was committed.
  _checkpointedGeneration = -1;
}

void UserDefault::checkMarker() {
  const std::string marker = markerPathFor(_path);
  if (!isRegular(marker)) return;
  const std::string text = FileUtils::getInstance()->getStringFromFile(marker);
  char* end = nullptr;
  long long had = std::strtoll(text.c_str(), &end, 10);
  // Text that does not start with a number is ignored. The marker is renewed only at checkpoints,
  // so a store ahead of it is normal: with 40 in the marker, a store at 43 passes and one at 37 is
  // reported.
  if (end == text.c_str() || had <= _generation) return;
  _cameBackWithLess = true;
  GR_LOGE("settings store %s came back with less than it had: %lld commits, %lld at its last checkpoint", _path.c_str(),
          _generation, had);
}

bool UserDefault::checkpoint() {
  if (!_persistent || !_db || _depth > 0) return false;
  int logFrames = 0, done = 0;
  // TRUNCATE copies the whole log into the main file and cuts the log to zero length. If that
  // fails, _dirty stays set, so a later call tries again.
  int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &done);
  if (rc != SQLITE_OK) {
    GR_LOGW("settings store: checkpoint failed: %s", sqlite3_errmsg(_db));
    return false;
  }
  _dirty = false;
  writeMarkerAndBackup();
  return true;
}

// Can be called again and again: each commit renews _lastWrite, so a run of writes leads to one
// checkpoint once it has been quiet for SETTLE_MILLISECONDS. The steady clock is not moved by
// changes of the system time.
void UserDefault::checkpointIfSettled() {
  if (!_dirty || _depth > 0) return;
  if (std::chrono::steady_clock::now() - _lastWrite < std::chrono::milliseconds(SETTLE_MILLISECONDS)) return;
  checkpoint();
}

void UserDefault::writeMarkerAndBackup() {
  // Nothing was committed since the last marker, so both files are still up to date.
  if (_generation == _checkpointedGeneration) return;
  // The backup first: the marker never names more than the backup holds.
  const std::string backup = backupPathFor(_path);
  const size_t slash = _path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : _path.substr(0, slash);
  // Lies in the store's own folder, so the rename stays on one filesystem, and has the form
  // FileUtils::isLeftoverTemporaryName recognises if a crash leaves it behind.
  std::string tmpl = dir + "/." + FILE_NAME + ".bak.tmp-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    GR_LOGW("settings store: cannot make a backup: %s", std::strerror(errno));
    return;
  }
  ::close(fd);
  bool ok = false;
  sqlite3_stmt* vacuum = nullptr;
  // VACUUM INTO accepts an existing file only if it is empty, as the one just made is. It cannot
  // run inside a transaction, which checkpoint has ruled out.
  if (sqlite3_prepare_v2(_db, "VACUUM INTO ?1;", -1, &vacuum, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(vacuum, 1, name.data(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(vacuum) == SQLITE_DONE;
    if (!ok) GR_LOGW("settings store: backup failed: %s", sqlite3_errmsg(_db));
  }
  sqlite3_finalize(vacuum);
  if (ok) {
    fd = ::open(name.data(), O_RDWR | O_CLOEXEC);
    // Synced before the rename, so that after a power cut the backup's name does not lead to
    // incomplete content.
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
  }
  // Up to this point the old backup is untouched; a failure costs only the temporary file.
  if (ok && std::rename(name.data(), backup.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(name.data());
    return;
  }
  syncDirectoryOf(backup);
  // If the marker cannot be written the old number stays, and the next checkpoint makes both files
  // again.
  if (FileUtils::getInstance()->writeStringToFile(std::to_string(_generation) + "\n", markerPathFor(_path)))
    _checkpointedGeneration = _generation;
}

// ---- writing ----------------------------------------------------------------

bool UserDefault::exec(const char* sql) {
  if (!_db) return false;
  char* err = nullptr;
  int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    GR_LOGE("settings store: '%s' failed: %s", sql, err ? err : sqlite3_errstr(rc));
    // SQLite allocated the message, so it has to be released with SQLite's own free.
    sqlite3_free(err);
    return false;
  }
  return true;
}

void UserDefault::noteWriteFailed(const char* what) {
  // Only the first failure is logged and described, so a full disk does not add a line for each
  // later setting.
  if (!_writeFailed || _problem.empty()) {
    _problem = std::string("writing to the settings store failed (") + what + "); progress cannot be saved";
    GR_LOGE("%s", _problem.c_str());
  }
  _writeFailed = true;
}

void UserDefault::noteWritten() {
  ++_commits;
  _dirty = true;
  _lastWrite = std::chrono::steady_clock::now();
}

bool UserDefault::bumpGeneration() {
  sqlite3_reset(_gen);
  // The new number is written inside the transaction it counts, so it is stored together with the
  // data or not at all. _generation itself moves on only after the COMMIT.
  sqlite3_bind_int64(_gen, 1, _generation + 1);
  const bool ok = sqlite3_step(_gen) == SQLITE_DONE;
  sqlite3_reset(_gen);
  return ok;
}

// value is null for a delete, which has a single parameter. With its own transaction the result
// tells whether the write was committed; inside an open one, true means only that it was accepted,
// as the commit can still fail.
bool UserDefault::write(sqlite3_stmt* stmt, const std::string& key, const std::string* value) {
  if (!stmt) return false;
  const bool own = _depth == 0;
  if (own) beginTransaction();
  // After one failed write the rest of the transaction is refused and the commit rolls back, so a
  // group is stored whole or not at all.
  bool ok = !_transactionFailed;
  if (ok) {
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok) GR_LOGE("settings store: writing '%s' failed: %s", key.c_str(), sqlite3_errmsg(_db));
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!ok) _transactionFailed = true;
    _pendingWrites = _pendingWrites || ok;
  }
  // commitTransaction stands first so that it runs even when ok is false. The other way round
  // _depth would stay at 1 and later writes would not be committed.
  if (own) return commitTransaction() && ok;
  return ok;
}

void UserDefault::beginTransaction() {
  // Only the outermost call reaches SQLite. The count rises even if BEGIN then fails, so the
  // matching commit is still due.
  if (_depth++ > 0) return;
  _pendingWrites = false;
  _transactionFailed = !_db || !exec("BEGIN IMMEDIATE;");
  if (_transactionFailed && _db) noteWriteFailed(sqlite3_errmsg(_db));
}

bool UserDefault::commitTransaction() {
  if (_depth == 0) return false;
  // With two begins, the first commit takes _depth from 2 to 1 and only reports the state so far;
  // the second does the work.
  if (--_depth > 0) return !_transactionFailed;
  if (!_db) return false;
  // Nothing was written: the lock is released and the generation stays, so no new checkpoint
  // becomes due.
  if (!_transactionFailed && !_pendingWrites) {
    if (!sqlite3_get_autocommit(_db)) exec("COMMIT;");
    return true;
  }
  if (!_transactionFailed && !sqlite3_get_autocommit(_db) && bumpGeneration() && exec("COMMIT;")) {
    ++_generation;
    noteWritten();
    return true;
  }
  // Read before ROLLBACK, which replaces the connection's message.
  const std::string why = sqlite3_errmsg(_db);
  // After some errors, such as a full disk, SQLite may have rolled back by itself, and ROLLBACK
  // would then fail.
  if (!sqlite3_get_autocommit(_db)) exec("ROLLBACK;");
  noteWriteFailed(why.c_str());
  _transactionFailed = false;
  return false;
}

UserDefault::Transaction::Transaction(UserDefault* store) : _store(store) {
  if (_store) _store->beginTransaction();
}

// The result of the commit is dropped, so a failure shows only through noteWriteFailed. The store
// must outlive this object.
UserDefault::Transaction::~Transaction() {
  if (_store) _store->commitTransaction();
}

// ---- reading ----------------------------------------------------------------

bool UserDefault::lookup(const std::string& key, std::string& out) {
  if (!_get) return false;
  sqlite3_reset(_get);
  sqlite3_bind_text(_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // Shares the connection with the writes, so inside a transaction it already sees values not yet
  // committed.
  int rc = sqlite3_step(_get);
  bool found = false;
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(_get, 0);
    int len = sqlite3_column_bytes(_get, 0);
    // Copied before the reset below, after which text is no longer valid.
    out.assign(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const unsigned char*>("")),
               static_cast<size_t>(len));
    found = true;
  } else if (rc != SQLITE_DONE) {
    GR_LOGE("settings store: reading '%s' failed: %s", key.c_str(), sqlite3_errmsg(_db));
  }
  // A SELECT left without a reset would keep its read transaction open and hold up the checkpoint.
  sqlite3_reset(_get);
  sqlite3_clear_bindings(_get);
  return found;
}

// Numbers count as well: "2" gives true, "0" gives false, and "yes" gives the default.
bool UserDefault::textToBool(const std::string& v, bool defaultValue) {
  if (v == "true") return true;
  if (v == "false") return false;
  int n = 0;
  return parseInt(v, n) ? n != 0 : defaultValue;
}

// Reads values stored by setBoolForKey too: "true" gives 1 and "false" gives 0.
int UserDefault::textToInteger(const std::string& v, int defaultValue) {
  int n = 0;
  if (parseInt(v, n)) return n;
  if (v == "true") return 1;
  if (v == "false") return 0;
  return defaultValue;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
  std::string v;
  return lookup(key, v) ? textToBool(v, defaultValue) : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
  std::string v;
  return lookup(key, v) ? textToInteger(v, defaultValue) : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
  std::string v;
  return lookup(key, v) ? v : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
  const std::string text = value ? "true" : "false";
  write(_set, key, &text);
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
  const std::string text = std::to_string(value);
  write(_set, key, &text);
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) { write(_set, key, &value); }

// Deleting a key that is not there succeeds and still counts as a commit, since SQLite reports a
// DELETE without matching rows as done.
void UserDefault::deleteValueForKey(const std::string& key) { write(_del, key, nullptr); }

// A key that holds empty text counts as present; a failed read gives false, like a missing key.
bool UserDefault::hasKey(const std::string& key) {
  std::string v;
  return lookup(key, v);
}

// Does not wait for the settle time. Inside an open transaction checkpoint declines, and _dirty
// stays set for later.
void UserDefault::flush() {
  if (_dirty) checkpoint();
}
}  // namespace engine
