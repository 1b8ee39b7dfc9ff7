#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "unit/engine/io/TempDir.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {
class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setWritablePath(dir.path());
  }
  void TearDown() override {
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
  }
  static UserDefault* ud() { return UserDefault::getInstance(); }
  static void reopen() {
    UserDefault::destroyInstance();
    ASSERT_TRUE(ud()->isPersistent());
  }
  testutil::TempDir dir;
};
}  // namespace

TEST_F(UserDefaultTest, ValuesSurviveReopen) {
  EXPECT_EQ(ud()->getFilePath(), dir.path() + "UserDefault.sqlite");
  EXPECT_TRUE(ud()->getBoolForKey("missing", true));
  EXPECT_EQ(ud()->getIntegerForKey("missing", 9), 9);
  EXPECT_EQ(ud()->getStringForKey("missing", "dflt"), "dflt");

  const std::string awkwardKey = "it's \"quoted\"; DROP TABLE data; --";
  const std::string binaryish = std::string("a\0b", 3) + "\xe4\xb8\xad";
  ud()->setBoolForKey("music", false);
  ud()->setBoolForKey("sound", true);
  ud()->setIntegerForKey("gold", -2147483647 - 1);
  ud()->setIntegerForKey("gas", 5);
  ud()->setStringForKey("name", binaryish);
  ud()->setStringForKey(awkwardKey, "safe");
  ud()->setStringForKey("empty", "");
  ud()->setIntegerForKey("gas", 4);  // overwrite
  ud()->setStringForKey("gone", "x");
  ud()->deleteValueForKey("gone");
  ud()->flush();
  reopen();

  EXPECT_FALSE(ud()->getBoolForKey("music", true));
  EXPECT_TRUE(ud()->getBoolForKey("sound", false));
  EXPECT_EQ(ud()->getIntegerForKey("gold", 0), -2147483647 - 1);
  EXPECT_EQ(ud()->getIntegerForKey("gas", 0), 4);
  EXPECT_EQ(ud()->getStringForKey("name", ""), binaryish);
  EXPECT_EQ(ud()->getStringForKey(awkwardKey, ""), "safe");
  EXPECT_EQ(ud()->getStringForKey("empty", "dflt"), "");
  EXPECT_TRUE(ud()->hasKey("empty"));
  EXPECT_FALSE(ud()->hasKey("gone"));
  EXPECT_EQ(ud()->getStringForKey("gone", "dflt"), "dflt");
}

TEST_F(UserDefaultTest, ReadsAcrossKindsAreLenientAndFallBack) {
  ud()->setIntegerForKey("n", 7);
  ud()->setBoolForKey("b", true);
  ud()->setStringForKey("s", "hello");
  ud()->setStringForKey("num", "12");
  EXPECT_EQ(ud()->getStringForKey("n"), "7");
  EXPECT_TRUE(ud()->getBoolForKey("n"));
  EXPECT_EQ(ud()->getIntegerForKey("b"), 1);
  EXPECT_EQ(ud()->getIntegerForKey("s", 42), 42);  // not a number: the default
  EXPECT_TRUE(ud()->getBoolForKey("s", true));
  EXPECT_EQ(ud()->getIntegerForKey("num"), 12);
}

TEST_F(UserDefaultTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts) {
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(std::string(4096, 'Z'), dir.path() + "UserDefault.sqlite"));
  ASSERT_TRUE(ud()->isPersistent());
  ud()->setIntegerForKey("k", 1);
  reopen();
  EXPECT_EQ(ud()->getIntegerForKey("k", 0), 1);
  bool keptAside = false;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("UserDefault.sqlite.broken-", 0) == 0) keptAside = true;
  EXPECT_TRUE(keptAside);
}

// A child writes keys as fast as it can and reports each one after flush
// returns; it is killed mid-stream. Every reported key must be in the store.
TEST_F(UserDefaultTest, KillAfterFlushLosesNothing) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    UserDefault* store = UserDefault::getInstance();
    for (int i = 0;; ++i) {
      std::string key = "key" + std::to_string(i);
      store->setIntegerForKey(key, i);
      store->setStringForKey(key + "s", std::string(static_cast<size_t>(i % 300), 'v'));
      store->setBoolForKey("last_is_odd", i % 2 == 1);
      store->flush();
      if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(1);
    }
  }
  ::close(fds[1]);
  int last = -1;
  int got = 0;
  // Kill it after a few hundred confirmed writes, while it is busy writing.
  while (got < 300) {
    int v;
    ssize_t n = ::read(fds[0], &v, sizeof v);
    ASSERT_EQ(n, static_cast<ssize_t>(sizeof v));
    last = v;
    ++got;
  }
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  int v;
  while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
  ::close(fds[0]);

  UserDefault* store = ud();
  ASSERT_TRUE(store->isPersistent());
  for (int i = 0; i <= last; ++i) {
    std::string key = "key" + std::to_string(i);
    ASSERT_EQ(store->getIntegerForKey(key, -1), i) << key;
    ASSERT_EQ(store->getStringForKey(key + "s", "missing"), std::string(static_cast<size_t>(i % 300), 'v'));
  }
  // The next key may or may not have made it, but if present it is whole.
  int next = store->getIntegerForKey("key" + std::to_string(last + 1), last + 1);
  EXPECT_EQ(next, last + 1);
  // The store still takes writes after the crash.
  store->setIntegerForKey("after", 1);
  reopen();
  EXPECT_EQ(ud()->getIntegerForKey("after", 0), 1);
}

TEST_F(UserDefaultTest, UnopenableLocationStillGivesAWorkingStoreForTheRun) {
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", dir.path() + "file"));
  FileUtils::getInstance()->setWritablePath(dir.path() + "file/sub");
  UserDefault* store = ud();
  EXPECT_FALSE(store->isPersistent());
  store->setStringForKey("k", "v");
  EXPECT_EQ(store->getStringForKey("k"), "v");
}

namespace {
namespace fs = std::filesystem;

bool anyNamed(const std::string& dir, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

size_t sizeOf(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(n);
}

// Another process that holds the store locked until told to let go.
struct LockHolder {
  pid_t pid = -1;
  int release[2] = {-1, -1};
  explicit LockHolder(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db,
                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                   "INSERT OR REPLACE INTO data(key, value) VALUES('holder', '1');",
                   nullptr, nullptr, nullptr);
      char c = 1;
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      ::read(release[0], &c, 1);
      ::_exit(0);
    }
    char c;
    ::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
  }
  void letGo() {
    if (pid <= 0) return;
    char c = 1;
    ::write(release[1], &c, 1);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~LockHolder() { letGo(); }
};
}  // namespace

// Only a file SQLite calls corrupt is moved aside. Anything else that stops
// the store from opening (a lock held elsewhere, a folder where its log or
// index goes) leaves the file alone: the run goes on in memory and says that
// progress cannot be saved, and once the cause is gone the next start finds
// the player's values where they were.
TEST_F(UserDefaultTest, AStoreThatCannotBeOpenedIsKeptAndTheRunSaysItCannotSave) {
  struct Case {
    const char* name;
    std::function<void(const std::string&store)> obstruct, clear;
  };
  std::unique_ptr<LockHolder> holder;
  const Case cases[] = {
      {"folder in place of the log", [](const std::string& p) { fs::create_directory(p + "-wal"); },
       [](const std::string& p) { fs::remove(p + "-wal"); }},
      {"folder in place of the index", [](const std::string& p) { fs::create_directory(p + "-shm"); },
       [](const std::string& p) { fs::remove(p + "-shm"); }},
      {"locked by another process", [&](const std::string& p) { holder = std::make_unique<LockHolder>(p); },
       [&](const std::string&) { holder.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ud()->setIntegerForKey("gold", 60);
    ud()->setStringForKey("levels", "3102");
    UserDefault::destroyInstance();
    const std::string path = dir.path() + "UserDefault.sqlite";
    c.obstruct(path);

    UserDefault* store = ud();
    EXPECT_FALSE(store->isPersistent());
    EXPECT_FALSE(store->canSave());
    EXPECT_NE(store->getProblem().find("cannot be saved"), std::string::npos) << store->getProblem();
    store->setIntegerForKey("gold", 1);  // kept for this run only
    EXPECT_EQ(store->getIntegerForKey("gold"), 1);
    UserDefault::destroyInstance();
    EXPECT_FALSE(anyNamed(dir.path(), "UserDefault.sqlite.broken"));

    c.clear(path);
    ASSERT_TRUE(ud()->isPersistent());
    EXPECT_TRUE(ud()->canSave());
    EXPECT_EQ(ud()->getIntegerForKey("gold"), 60);
    EXPECT_EQ(ud()->getStringForKey("levels"), "3102");
    EXPECT_FALSE(ud()->hasKey("holder"));
  }
}

// A damaged store is moved aside and the store starts again from its backup,
// or, without one, from the values the damaged file still gives.
TEST_F(UserDefaultTest, ADamagedStoreComesBackFromItsBackupOrWhatCanStillBeRead) {
  const std::string path = dir.path() + "UserDefault.sqlite";
  struct Case {
    const char* name;
    bool backup;
    std::function<void()> damage;
    int atLeast;  // values that must come back
  };
  const Case cases[] = {
      {"cut off half way, with a backup", true, [&] { fs::resize_file(path, sizeOf(path) / 2); }, 200},
      {"garbage in a middle page, with a backup", true,
       [&] {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(sizeOf(path) / 2 + 100));
         f << std::string(200, '\xff');
       },
       200},
      {"garbage in a middle page, no backup", false,
       [&] {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(static_cast<std::streamoff>(sizeOf(path) / 2 + 100));
         f << std::string(200, '\xff');
       },
       1},
      {"cut off half way, no backup", false, [&] { fs::resize_file(path, sizeOf(path) / 2); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserDefault::destroyInstance();
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    for (int i = 0; i < 200; ++i) ud()->setStringForKey("k" + std::to_string(i), std::string(100, 'a' + i % 26));
    UserDefault::destroyInstance();  // checkpoints: the main file holds everything, with a backup
    ASSERT_TRUE(fs::exists(UserDefault::backupPathFor(path)));
    if (!c.backup) fs::remove(UserDefault::backupPathFor(path));
    c.damage();

    ASSERT_TRUE(ud()->isPersistent());
    EXPECT_TRUE(ud()->canSave());
    EXPECT_TRUE(anyNamed(dir.path(), "UserDefault.sqlite.broken-"));
    int kept = 0;
    for (int i = 0; i < 200; ++i) {
      const std::string v = ud()->getStringForKey("k" + std::to_string(i), "");
      if (v.empty()) continue;
      if (c.backup) {
        EXPECT_EQ(v, std::string(100, 'a' + i % 26));
      }
      ++kept;
    }
    EXPECT_GE(kept, c.atLeast);
    ud()->setIntegerForKey("after", 1);  // the new store takes writes
    reopen();
    EXPECT_EQ(ud()->getIntegerForKey("after"), 1);
  }
}

// A store whose file went missing comes back from its backup; one that comes
// back with fewer commits than it had at its last checkpoint is reported.
TEST_F(UserDefaultTest, AMissingStoreIsRestoredAndAnOlderOneIsNoticed) {
  const std::string path = dir.path() + "UserDefault.sqlite";
  ud()->setIntegerForKey("gold", 10);
  UserDefault::destroyInstance();
  fs::copy_file(path, dir.path() + "older");
  ud()->setIntegerForKey("gold", 20);
  ud()->setIntegerForKey("energy", 3);
  UserDefault::destroyInstance();

  fs::remove(path);
  ASSERT_TRUE(ud()->isPersistent());
  EXPECT_EQ(ud()->getIntegerForKey("gold"), 20);
  EXPECT_EQ(ud()->getIntegerForKey("energy"), 3);
  EXPECT_FALSE(ud()->cameBackWithLess());
  UserDefault::destroyInstance();

  fs::copy_file(dir.path() + "older", path, fs::copy_options::overwrite_existing);
  ASSERT_TRUE(ud()->isPersistent());
  EXPECT_TRUE(ud()->cameBackWithLess());
  EXPECT_EQ(ud()->getIntegerForKey("gold"), 10);
}

// Values written in one transaction are one commit: a process stopped before
// it ends leaves none of them, one that ends it leaves all of them.
TEST_F(UserDefaultTest, ATransactionIsStoredWholeOrNotAtAll) {
  ud()->setIntegerForKey("energy", 5);
  ud()->setIntegerForKey("recover_time", 0);
  const int before = ud()->getCommitCount();
  {
    UserDefault::Transaction t;
    ud()->setIntegerForKey("energy", 4);
    {
      UserDefault::Transaction inner;  // nested: still the one commit
      ud()->setIntegerForKey("recover_time", 1000);
    }
    EXPECT_EQ(ud()->getIntegerForKey("recover_time"), 1000);  // seen inside
    EXPECT_EQ(ud()->getCommitCount(), before);
  }
  EXPECT_EQ(ud()->getCommitCount(), before + 1);
  { UserDefault::Transaction empty; }
  EXPECT_EQ(ud()->getCommitCount(), before + 1);

  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    UserDefault* store = UserDefault::getInstance();
    store->beginTransaction();
    store->setIntegerForKey("energy", 3);
    store->setIntegerForKey("recover_time", 2000);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  reopen();
  EXPECT_EQ(ud()->getIntegerForKey("energy"), 4);
  EXPECT_EQ(ud()->getIntegerForKey("recover_time"), 1000);
}

// The record does not live in the log alone: a checkpoint folds the log into
// the main file and empties it, and so does closing the store.
TEST_F(UserDefaultTest, CheckpointsFoldTheLogIntoTheMainFile) {
  const std::string path = dir.path() + "UserDefault.sqlite";
  for (int i = 0; i < 300; ++i) ud()->setIntegerForKey("k" + std::to_string(i % 20), i);
  EXPECT_GT(sizeOf(path + "-wal"), 100000u);
  ud()->checkpointIfSettled();  // too soon after the last write: nothing yet
  EXPECT_GT(sizeOf(path + "-wal"), 100000u);
  ASSERT_TRUE(ud()->checkpoint());
  EXPECT_EQ(sizeOf(path + "-wal"), 0u);
  EXPECT_GT(sizeOf(path), 4096u);
  EXPECT_TRUE(fs::exists(UserDefault::backupPathFor(path)));
  EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(UserDefault::markerPathFor(path)),
            std::to_string(ud()->getGeneration()) + "\n");

  ud()->setIntegerForKey("late", 1);
  EXPECT_GT(sizeOf(path + "-wal"), 0u);
  UserDefault::destroyInstance();
  EXPECT_FALSE(fs::exists(path + "-wal"));
  // The main file alone now holds every value.
  fs::copy_file(path, dir.path() + "alone.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() + "alone.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key='late';", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "1");
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(UserDefaultTest, TheStoreAndItsFilesArePrivate) {
  const mode_t old = ::umask(022);
  ud()->setIntegerForKey("k", 1);
  ASSERT_TRUE(ud()->checkpoint());
  ud()->setIntegerForKey("k", 2);
  ::umask(old);
  const std::string path = dir.path() + "UserDefault.sqlite";
  for (const std::string& f :
       {path, path + "-wal", path + "-shm", UserDefault::backupPathFor(path), UserDefault::markerPathFor(path)}) {
    struct stat st;
    ASSERT_EQ(::stat(f.c_str(), &st), 0) << f;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
  }
}

// A write that fails (the disk is full) turns canSave() false; the values
// on disk stay as they were.
TEST_F(UserDefaultTest, AFailedWriteIsReportedAndLeavesTheStoredValues) {
  ud()->setStringForKey("small", "v");
  reopen();
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    UserDefault* store = UserDefault::getInstance();
    struct rlimit lim {
      64 * 1024, 64 * 1024
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    store->setStringForKey("big", std::string(1 << 20, 'x'));
    const bool reported = !store->canSave() && !store->getProblem().empty();
    ::_exit(reported ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  reopen();
  EXPECT_EQ(ud()->getStringForKey("small"), "v");
  EXPECT_FALSE(ud()->hasKey("big"));
}

// A run whose plays are no player's keeps the store in memory: values and
// transactions work, the writable directory stays exactly as it was (a
// player's store there is neither read nor written), and the next store made
// is on disk again.
TEST_F(UserDefaultTest, AStoreKeptInMemoryLeavesTheWritableDirectoryAlone) {
  ud()->setIntegerForKey("gas", 5);
  UserDefault::destroyInstance();
  auto listing = [&] {
    std::map<std::string, std::pair<uintmax_t, std::filesystem::file_time_type>> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      files[e.path().filename().string()] = {e.file_size(), e.last_write_time()};
    return files;
  };
  const auto before = listing();
  UserDefault::keepInMemory();
  EXPECT_FALSE(ud()->isPersistent());
  EXPECT_EQ(ud()->getIntegerForKey("gas", 0), 0);
  ud()->setIntegerForKey("gas", 2);
  ud()->beginTransaction();
  ud()->setStringForKey("stars", "3");
  EXPECT_TRUE(ud()->commitTransaction());
  ud()->flush();
  EXPECT_EQ(ud()->getIntegerForKey("gas", 0), 2);
  EXPECT_EQ(ud()->getStringForKey("stars", ""), "3");
  UserDefault::destroyInstance();
  EXPECT_EQ(listing(), before);
  ASSERT_TRUE(ud()->isPersistent());
  EXPECT_EQ(ud()->getIntegerForKey("gas", 0), 5);
  EXPECT_FALSE(ud()->hasKey("stars"));
}
