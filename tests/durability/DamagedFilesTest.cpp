// Every file of the data folder damaged in turn (bits flipped, cut in half,
// garbage, deleted, a folder in its place, unreadable), and the folder as a
// whole read-only, its store locked by another process, the disk full; then
// the game starts on it and logs the guest in. It must run without a crash,
// fall back where a file is unusable, keep files it cannot open instead of
// moving them aside, say when progress cannot be saved, and lose no progress
// while a good copy of it exists (the store's backup, a last good copy, the
// shipped content). Two folders are damaged: one the game left cleanly (its
// log folded into the store) and one it was killed in right after writing its
// log (the newest values in the log only).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "durability/Harness.h"

using namespace durability;

namespace {
// Another process holding the store locked while it lives.
class StoreLock {
 public:
  explicit StoreLock(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(_release) != 0) return;
    _pid = ::fork();
    if (_pid == 0) {
      sqlite3* db = nullptr;
      sqlite3_open(path.c_str(), &db);
      sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM data;", nullptr, nullptr,
                   nullptr);
      char c = 1;
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      if (::read(_release[0], &c, 1) < 0) ::_exit(1);
      ::_exit(0);
    }
    char c;
    if (::read(ready[0], &c, 1) < 0) _pid = -1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~StoreLock() {
    if (_pid <= 0) return;
    char c = 1;
    if (::write(_release[1], &c, 1) == 1) ::waitpid(_pid, nullptr, 0);
  }

 private:
  pid_t _pid = -1;
  int _release[2] = {-1, -1};
};

void flipBits(const std::string& path, std::vector<size_t> offsets) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  for (size_t at : offsets) {
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    if (!f.get(c)) continue;
    f.seekp(static_cast<std::streamoff>(at));
    f.put(static_cast<char>(c ^ 0x10));
  }
}

size_t sizeOf(const std::string& path) {
  std::error_code ec;
  auto n = fs::file_size(path, ec);
  return ec ? 0 : static_cast<size_t>(n);
}

bool isStoreFile(const std::string& rel) { return rel.rfind(engine::UserDefault::FILE_NAME, 0) == 0; }

// One way to damage one file; false when it does not apply to that file.
struct Damage {
  const char* name;
  std::function<bool(const std::string& path, const std::string& rel, Env& env)> apply;
  bool storeCannotOpen;  // on the store itself, the run goes on without saving
};

const Damage kDamages[] = {
    {"bits flipped",
     [](const std::string& p, const std::string& rel, Env&) {
       const size_t n = sizeOf(p);
       if (n == 0) return false;
       // In a store: the file's header and the first table page's header,
       // where damage is noticed (a flip inside a stored text is not, as the
       // store keeps no checksums of its pages).
       if (rel == engine::UserDefault::FILE_NAME || rel == std::string(engine::UserDefault::FILE_NAME) + ".bak")
         flipBits(p, {3, 4096 + 1});
       else
         flipBits(p, {0, n / 4, n / 2, n - 1});
       return true;
     },
     false},
    {"cut in half",
     [](const std::string& p, const std::string&, Env&) {
       if (sizeOf(p) == 0) return false;
       fs::resize_file(p, sizeOf(p) / 2);
       return true;
     },
     false},
    {"garbage",
     [](const std::string& p, const std::string&, Env&) {
       std::mt19937 random(7);
       std::string bytes(4096, '\0');
       for (char& c : bytes) c = static_cast<char>(random());
       std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
       return true;
     },
     false},
    {"deleted", [](const std::string& p, const std::string&, Env&) { return fs::remove(p); }, false},
    {"a folder in its place",
     [](const std::string& p, const std::string&, Env&) {
       fs::remove(p);
       return fs::create_directory(p);
     },
     true},
    {"unreadable",
     [](const std::string&, const std::string& rel, Env& env) {
       env["GR_FAULT_DENY"] = "/" + rel;
       return true;
     },
     true},
};

struct FolderDamage {
  const char* name;
  Env env;
  bool lockTheStore;
  // In the killed folder the store's log and index are there already, and a
  // read-only folder still lets it write them: progress is saved.
  bool savesWhenKilled;
};

const FolderDamage kFolderDamages[] = {
    {"read-only folder", {{"GR_FAULT_READONLY", "1"}}, false, true},
    {"store locked by another process", {}, true, false},
    {"full disk", {{"GR_FAULT_FULL_AFTER", "0"}}, false, false},
};

class DamagedFiles : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance()->addSearchPath(GUMMYRACE_SOURCE_RES_DIR);
    dirty = GetParam();
    // A guest who has played and won level 1.
    base = ws.path("base");
    fs::create_directories(base);
    GameRun first = runGame(base, here("guest_login.script"));
    ASSERT_TRUE(first.exited && first.status == 0) << first.log;
    if (!dirty) {
      GameRun won = runGame(base, here("match_won.script"));
      ASSERT_TRUE(won.exited && won.status == 0) << won.log;
    } else {
      // Killed right after its last write to the log: the newest values are
      // in the log only.
      const std::string traced = ws.path("traced");
      copyFolder(base, traced);
      GameRun won = runGame(traced, here("match_won.script"), {{"GR_FAULT_TRACE", ws.path("trace")}});
      ASSERT_TRUE(won.exited && won.status == 0) << won.log;
      long lastLogWrite = 0;
      for (const Point& p : readTrace(ws.path("trace")))
        if (p.op == "pwrite" && p.path.size() > 4 && p.path.compare(p.path.size() - 4, 4, "-wal") == 0)
          lastLogWrite = p.index;
      ASSERT_GT(lastLogWrite, 0);
      GameRun killed = runGame(base, here("match_won.script"), {{"GR_KILL_AT", std::to_string(lastLogWrite + 1)}});
      ASSERT_TRUE(killed.killed) << killed.log;
      ASSERT_GT(sizeOf(base + "/" + engine::UserDefault::FILE_NAME + "-wal"), 0u);
    }
    std::string why;
    ASSERT_TRUE(readStore(base, whole, why)) << why;
    ASSERT_EQ(whole.count("levels"), 1u);
    ASSERT_EQ(whole.at("levels"), "3");
    // What the store held at its last checkpoint: its backup.
    const std::string backup = ws.path("backup");
    fs::create_directories(backup);
    fs::copy_file(base + "/" + engine::UserDefault::FILE_NAME + ".bak", backup + "/" + engine::UserDefault::FILE_NAME);
    ASSERT_TRUE(readStore(backup, checkpointed, why)) << why;
    // A log cut short gives back its commits up to the cut: each value is the
    // checkpointed one, the newest one, or one in between, so only the values
    // no commit since the checkpoint changed must come back as they were.
    for (const auto& e : checkpointed)
      if (whole.count(e.first) && whole.at(e.first) == e.second) stable.insert(e);
  }

  // The run on a damaged folder and what it must keep: `keep` holds the
  // values that have a good copy.
  void check(const std::string& label, const std::string& data, const Env& env, const Record& keep, bool mayMoveAside,
             bool mustSayCannotSave) {
    SCOPED_TRACE(label);
    GameRun run = runGame(data, here("guest_login.script"), env);
    ++runs;
    ASSERT_TRUE(run.exited && run.status == 0) << (run.timedOut ? "timed out" : "crashed") << "\n" << run.log;
    if (mustSayCannotSave) {
      EXPECT_NE(run.log.find("cannot be saved"), std::string::npos) << run.log;
    }
    if (!mayMoveAside) {
      EXPECT_EQ(storesMovedAside(data).size(), 0u);
    }
    EXPECT_EQ(leftovers(data).size(), 0u);
    // Once the cause is gone, the next start finds everything that had a good copy.
    if (!env.empty() || mustSayCannotSave) {
      GameRun again = runGame(data, here("guest_login.script"));
      ++runs;
      ASSERT_TRUE(again.exited && again.status == 0) << again.log;
    }
    Record after;
    std::string why;
    const std::string store = data + "/" + engine::UserDefault::FILE_NAME;
    if (fs::is_directory(store)) {
      // Still a folder in the way: the backup still holds the record.
      const std::string backup = data + ".bakcopy";
      fs::create_directories(backup);
      fs::copy_file(store + ".bak", backup + "/" + engine::UserDefault::FILE_NAME,
                    fs::copy_options::overwrite_existing);
      ASSERT_TRUE(readStore(backup, after, why)) << why;
    } else {
      ASSERT_TRUE(readStore(data, after, why)) << why;
      EXPECT_EQ(contentProblem(data), "");
    }
    std::string missing;
    for (const auto& l : lost(keep, after, &whole)) missing += l + "; ";
    EXPECT_EQ(missing, "");
    std::string problems;
    for (const auto& p : recordProblems(after)) problems += p + "; ";
    EXPECT_EQ(problems, "");
    if (HasFailure()) {
      ws.keep = true;
      std::printf("kept %s (log %s.log)\n", data.c_str(), data.c_str());
    }
  }

  Workspace ws;
  bool dirty = false;
  std::string base;
  Record whole, checkpointed, stable;
  int cases = 0, runs = 0;
};
}  // namespace

TEST_P(DamagedFiles, EachFileDamagedInEachWay) {
  std::vector<std::string> files = filesIn(base, [](const std::string&) { return true; });
  files.erase(std::remove_if(files.begin(), files.end(),
                             [&](const std::string& rel) { return !fs::is_regular_file(base + "/" + rel); }),
              files.end());
  ASSERT_GE(files.size(), 8u);
  for (const std::string& rel : files) {
    for (const Damage& d : kDamages) {
      const std::string data = ws.path("case-" + std::to_string(cases));
      copyFolder(base, data);
      Env env;
      if (!d.apply(data + "/" + rel, rel, env)) continue;
      ++cases;
      const bool store = isStoreFile(rel);
      const std::string name = engine::UserDefault::FILE_NAME;
      const bool mainOrLog = rel == name || rel == name + "-wal";
      // Without its file, its log or its index the store cannot open.
      const bool opensOnlyWithIt = mainOrLog || rel == name + "-shm";
      // The newest values live in the log alone in the killed folder: with the
      // store or its log damaged, what has a good copy is the backup.
      const Record& keep = dirty && mainOrLog ? stable : whole;
      check(rel + " " + d.name, data, env, keep, store && !d.storeCannotOpen, opensOnlyWithIt && d.storeCannotOpen);
      if (!HasFailure()) fs::remove_all(data);
    }
  }
  std::printf("%s folder: %zu files, %d cases, %d runs\n", dirty ? "killed" : "clean", files.size(), cases, runs);
}

TEST_P(DamagedFiles, TheWholeFolder) {
  for (const FolderDamage& d : kFolderDamages) {
    const std::string data = ws.path("folder-" + std::to_string(cases++));
    copyFolder(base, data);
    std::unique_ptr<StoreLock> lock;
    if (d.lockTheStore) lock = std::make_unique<StoreLock>(data + "/" + engine::UserDefault::FILE_NAME);
    SCOPED_TRACE(d.name);
    GameRun run = runGame(data, here("guest_login.script"), d.env);
    ++runs;
    lock.reset();
    ASSERT_TRUE(run.exited && run.status == 0) << (run.timedOut ? "timed out" : "crashed") << "\n" << run.log;
    if (!(dirty && d.savesWhenKilled)) {
      EXPECT_NE(run.log.find("cannot be saved"), std::string::npos) << run.log;
    }
    // The player still sees the progress: the store's values were read.
    EXPECT_EQ(run.log.find("first start"), std::string::npos);
    EXPECT_EQ(storesMovedAside(data).size(), 0u);
    check(std::string(d.name) + ", then a start without it", data, {}, whole, false, false);
    if (!HasFailure()) fs::remove_all(data);
  }
  std::printf("%s folder: %d folder-wide cases, %d runs\n", dirty ? "killed" : "clean", cases, runs);
}

INSTANTIATE_TEST_SUITE_P(Folders, DamagedFiles, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "KilledMidWrite" : "LeftCleanly");
                         });
