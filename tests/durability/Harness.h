// Runs the real game on a data folder, headless and scripted, with the fault
// library preloaded (durability points counted, a kill at the n-th one,
// unreadable files, a read-only folder, a full disk, a clock moved ahead), and
// reads back what the folder holds: the settings store's values, leftovers of
// interrupted writes, damaged stores moved aside, the content working copies.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Localization.h"
#include "core/Security.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "items/PropsManager.h"
#include "items/TaskManager.h"
#include "match/LevelManager.h"
#include "player/Player.h"

namespace durability {
namespace fs = std::filesystem;

inline std::string here(const std::string& name) { return std::string(GR_TEST_SOURCE_DIR) + "/durability/" + name; }

struct GameRun {
  bool exited = false;  // ended by itself
  int status = -1;      // its exit status when it did
  bool killed = false;  // stopped by SIGKILL (the fault library's kill)
  bool timedOut = false;
  std::string log;
};

using Env = std::map<std::string, std::string>;

// One launch of the game on `data` playing `script`; `env` goes to the fault
// library (and the game).
inline GameRun runGame(const std::string& data, const std::string& script, const Env& env = {},
                       int timeoutSeconds = 90) {
  const std::string logPath = data + ".log";
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("LD_PRELOAD", GR_FAULTS_LIBRARY, 1);
    ::setenv("GR_FAULT_DIR", data.c_str(), 1);
    for (const auto& e : env) ::setenv(e.first.c_str(), e.second.c_str(), 1);
    const std::string parent = fs::path(data).parent_path().string();
    if (::chdir(parent.c_str()) != 0) ::_exit(126);
    ::execl(GR_GAME_BINARY, GR_GAME_BINARY, "--headless", "--seed", "7", "--dt", "0.016666667", "--lang", "en",
            "--server", "http://127.0.0.1:9", "--data-dir", data.c_str(), "--script", script.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  GameRun run;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      run.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!run.timedOut) {
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  std::ifstream in(logPath);
  std::stringstream s;
  s << in.rdbuf();
  run.log = s.str();
  return run;
}

inline void copyFolder(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(fs::path(to).parent_path(), ec);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
}

// A private folder for one test, removed afterwards unless it failed.
class Workspace {
 public:
  Workspace() {
    char tmpl[] = "/tmp/gr_durability_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    _root = made ? made : "/tmp";
  }
  ~Workspace() {
    if (keep) return;
    std::error_code ec;
    fs::remove_all(_root, ec);
  }
  std::string path(const std::string& name) const { return _root + "/" + name; }
  bool keep = false;

 private:
  std::string _root;
};

// The settings store's values as the game would find them: read from a copy
// of the store's files (log included), so the folder itself is untouched.
using Record = std::map<std::string, std::string>;
inline bool readStore(const std::string& data, Record& out, std::string& why) {
  out.clear();
  const std::string copy = data + ".storecopy";
  std::error_code ec;
  fs::remove_all(copy, ec);
  fs::create_directories(copy, ec);
  const std::string name = engine::UserDefault::FILE_NAME;
  if (!fs::is_regular_file(data + "/" + name)) {
    why = "no store file";
    return false;
  }
  for (const char* suffix : {"", "-wal"}) {
    if (fs::is_regular_file(data + "/" + name + suffix))
      fs::copy_file(data + "/" + name + suffix, copy + "/" + name + suffix, ec);
  }
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2((copy + "/" + name).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  sqlite3_stmt* s = nullptr;
  if (ok) ok = sqlite3_prepare_v2(db, "SELECT key, value FROM data;", -1, &s, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (ok && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const char* v = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    out[k ? k : ""] = v ? std::string(v, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : "";
  }
  if (ok && rc != SQLITE_DONE) ok = false;
  if (!ok) why = db ? sqlite3_errmsg(db) : "cannot open";
  sqlite3_finalize(s);
  sqlite3_close(db);
  fs::remove_all(copy, ec);
  return ok;
}

// Files anywhere in the folder whose names match `pred`.
template <class Pred>
std::vector<std::string> filesIn(const std::string& data, Pred pred) {
  std::vector<std::string> out;
  std::error_code ec;
  if (!fs::is_directory(data, ec)) return out;
  for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (pred(it->path().filename().string())) out.push_back(fs::relative(it->path(), data).string());
  }
  return out;
}

// Anything a write in progress leaves: the game's temporary files, with or
// without their journals (wider than the game's own rule, to catch what it
// would miss).
inline std::vector<std::string> leftovers(const std::string& data) {
  return filesIn(data, [](const std::string& n) {
    return engine::FileUtils::isLeftoverTemporaryName(n) || n.find(".tmp-") != std::string::npos ||
           (n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0);
  });
}

inline std::vector<std::string> storesMovedAside(const std::string& data) {
  return filesIn(data, [](const std::string& n) { return n.rfind("UserDefault.sqlite.broken-", 0) == 0; });
}

// What is wrong with the content working copies in the folder ("" when each
// present one is usable): the JSON stores and the texts of the language the
// runs use (English; the other language's file is read, and repaired, only by
// a launch in that language). Needs the shipped files on the search path.
inline std::string contentProblem(const std::string& data) {
  struct Json {
    const char* name;
    bool (*check)(const std::string&, std::string&);
  };
  const Json stores[] = {{"levels.json", LevelManager::checkLevelFile},
                         {"props.json", PropsManager::checkCatalogue},
                         {"tasks.json", TaskManager::checkCatalogue}};
  auto* fu = engine::FileUtils::getInstance();
  for (const Json& j : stores) {
    const std::string path = data + "/" + j.name;
    if (!fs::is_regular_file(path)) continue;  // a folder in the way is left alone
    std::string why;
    if (!j.check(Security::aesDecrypt(fu->getStringFromFile(path)), why)) return std::string(j.name) + ": " + why;
  }
  for (const char* plist : {Localization::EN_FILE}) {
    const std::string path = data + "/" + plist;
    if (!fs::is_regular_file(path)) continue;
    std::string why;
    if (!Localization::checkTable(fu->getStringFromFile(path), plist, why)) return std::string(plist) + ": " + why;
  }
  return "";
}

// What a guest's record that is there at all must hold together.
inline std::vector<std::string> recordProblems(const Record& r) {
  std::vector<std::string> out;
  auto it = r.find("guest_init");
  if (it == r.end() || it->second != "true") return out;
  for (const char* key :
       {"gold", "energy", "recover_time", "levels", "props", "tasks", "active_car_1", "active_car_5", "jellyCleared"}) {
    if (!r.count(key)) out.push_back(std::string("made, but without \"") + key + "\"");
  }
  if (!out.empty()) return out;
  const int energy = std::atoi(r.at("energy").c_str());
  const int clock = std::atoi(r.at("recover_time").c_str());
  if (energy <= 4 && clock == 0) out.push_back("gas " + std::to_string(energy) + " without a recovery clock");
  if (energy >= 5 && clock != 0) out.push_back("gas " + std::to_string(energy) + " with a recovery clock running");
  for (char c : r.at("levels"))
    if (c < '0' || c > '3') out.push_back("a level with stars '" + std::string(1, c) + "'");
  for (int colour = 1; colour <= 5; ++colour) {
    const std::string car = Player::STARTER_CARS[colour - 1];
    if (r.at("props").find("\"" + car + "\"") == std::string::npos) out.push_back("no " + car);
  }
  return out;
}

// The keys of `before` whose values `after` does not hold (nor the newer
// value `newer` has, when given), ignoring those a launch rewrites by itself.
inline std::vector<std::string> lost(const Record& before, const Record& after, const Record* newer = nullptr) {
  std::vector<std::string> out;
  for (const auto& e : before) {
    if (e.first == "lastPwd" || e.first == "app_version") continue;
    auto it = after.find(e.first);
    if (it == after.end()) {
      out.push_back(e.first + " gone");
      continue;
    }
    if (it->second == e.second) continue;
    // A login sets the day of the daily tasks the first time it runs.
    if (e.first == "dailyTaskRefreshDate" && e.second == "0") continue;
    if (newer && newer->count(e.first) && newer->at(e.first) == it->second) continue;
    out.push_back(e.first + ": " + e.second + " became " + it->second);
  }
  return out;
}

struct Point {
  long index;
  std::string op, path;
};

inline std::vector<Point> readTrace(const std::string& path) {
  std::vector<Point> out;
  std::ifstream in(path);
  Point p;
  while (in >> p.index >> p.op && std::getline(in, p.path)) {
    if (!p.path.empty() && p.path[0] == ' ') p.path.erase(0, 1);
    out.push_back(p);
  }
  return out;
}

// The points to kill at: all of them with GR_KILL_SAMPLE=all, else that many
// (8 by default) spread evenly over the run, the last one included.
inline std::vector<long> sample(long total) {
  std::vector<long> out;
  const char* env = std::getenv("GR_KILL_SAMPLE");
  const std::string mode = env ? env : "";
  if (mode == "all") {
    for (long i = 1; i <= total; ++i) out.push_back(i);
    return out;
  }
  long n = mode.empty() ? 8 : std::max(1L, std::atol(mode.c_str()));
  n = std::min(n, total);
  for (long i = 1; i <= n; ++i) {
    const long at = (total * i + n - 1) / n;
    if (out.empty() || out.back() != at) out.push_back(at);
  }
  return out;
}
}  // namespace durability
