// The game stopped dead (SIGKILL) at a durability point (a write, sync,
// rename or truncation of a file in its data folder) of a first start, a match
// won, a match lost, and the gas refilled at a later launch; after each kill
// the game starts again on the same folder and logs in. Nothing written
// before the kill may be lost or half-written: every value the store held at
// the kill is still there after the restart, the values that belong together
// are together, the content working copies are usable, no store was moved
// aside and no temporary file is left.
//
// GR_KILL_SAMPLE=all kills at every point (a long run); a number kills at that
// many points spread over the run (8 by default, for CI).
#include <gtest/gtest.h>

#include "durability/Harness.h"

using namespace durability;

namespace {
struct Scenario {
  const char* name;
  std::vector<std::string> before;  // scripts run, whole, to make its starting folder
  std::string script;
  Env env;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class KillTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override { engine::FileUtils::getInstance()->addSearchPath(GUMMYRACE_SOURCE_RES_DIR); }
  Workspace ws;
};

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& e : v) s += (s.empty() ? "" : "; ") + e;
  return s;
}
}  // namespace

TEST_P(KillTest, NothingWrittenBeforeAKillIsLost) {
  const Scenario& sc = GetParam();
  const std::string base = ws.path("base");
  std::filesystem::create_directories(base);
  for (const auto& script : sc.before) {
    GameRun r = runGame(base, here(script));
    ASSERT_TRUE(r.exited && r.status == 0) << script << ":\n" << r.log;
  }

  // The whole run once, counting its points.
  const std::string traced = ws.path("traced");
  copyFolder(base, traced);
  Env env = sc.env;
  env["GR_FAULT_TRACE"] = ws.path("trace");
  GameRun whole = runGame(traced, here(sc.script), env);
  ASSERT_TRUE(whole.exited && whole.status == 0) << whole.log;
  const std::vector<Point> points = readTrace(ws.path("trace"));
  ASSERT_FALSE(points.empty());

  int kills = 0, restarts = 0;
  for (long at : sample(static_cast<long>(points.size()))) {
    const Point& p = points[static_cast<size_t>(at - 1)];
    SCOPED_TRACE("kill at point " + std::to_string(at) + " of " + std::to_string(points.size()) + ": " + p.op + " " +
                 p.path);
    const std::string data = ws.path("kill-" + std::to_string(at));
    copyFolder(base, data);
    Env killEnv = sc.env;
    killEnv["GR_KILL_AT"] = std::to_string(at);
    GameRun killed = runGame(data, here(sc.script), killEnv);
    if (!killed.killed) {
      // The run took another path this time and ended before that point.
      ASSERT_TRUE(killed.exited && killed.status == 0) << killed.log;
      continue;
    }
    ++kills;
    Record atKill;
    std::string why;
    const bool hadStore = readStore(data, atKill, why);
    EXPECT_EQ(join(recordProblems(atKill)), "") << "as the kill left it";

    GameRun again = runGame(data, here("guest_login.script"));
    ++restarts;
    ASSERT_TRUE(again.exited && again.status == 0) << again.log;
    Record after;
    ASSERT_TRUE(readStore(data, after, why)) << why;
    if (hadStore) {
      EXPECT_EQ(join(lost(atKill, after)), "");
    }
    EXPECT_EQ(join(recordProblems(after)), "");
    EXPECT_EQ(after.count("guest_init"), 1u) << "the restart logs the guest in";
    EXPECT_EQ(join(leftovers(data)), "");
    EXPECT_EQ(join(storesMovedAside(data)), "");
    EXPECT_EQ(contentProblem(data), "");
    EXPECT_EQ(again.log.find("came back with less"), std::string::npos) << again.log;
    if (HasFailure()) {
      ws.keep = true;
      std::printf("kept %s (log %s.log)\n", data.c_str(), data.c_str());
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  std::printf("%s: %zu durability points, %d kills, %d restarts\n", sc.name, points.size(), kills, restarts);
  EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, KillTest,
    ::testing::Values(Scenario{"FirstStart", {}, "guest_login.script", {}},
                      Scenario{"MatchWon", {"guest_login.script"}, "match_won.script", {}},
                      Scenario{"MatchLost", {"guest_login.script", "match_won.script"}, "match_lost.script", {}},
                      // Ten minutes later the gas the lost match cost is back.
                      Scenario{"GasRefilledAtALaterLaunch",
                               {"guest_login.script", "match_won.script", "match_lost.script"},
                               "guest_login.script",
                               {{"GR_TIME_OFFSET", "700"}}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// A game that quits leaves its record in the store's file itself, the log
// folded in and gone (a bit flipped in a log that held everything once lost
// every level), and its folder readable by the player alone.
TEST(LeftCleanly, TheStoreFileAloneHoldsTheRecordAndTheFolderIsPrivate) {
  Workspace ws;
  const std::string data = ws.path("data");
  std::filesystem::create_directories(data);
  for (const char* script : {"guest_login.script", "match_won.script"}) {
    GameRun run = runGame(data, here(script));
    ASSERT_TRUE(run.exited && run.status == 0) << run.log;
  }
  const std::string store = data + "/" + engine::UserDefault::FILE_NAME;
  std::error_code ec;
  EXPECT_EQ(std::filesystem::file_size(store + "-wal", ec) * !ec, 0u);
  const std::string alone = ws.path("alone");
  std::filesystem::create_directories(alone);
  std::filesystem::copy_file(store, alone + "/" + engine::UserDefault::FILE_NAME);
  Record record;
  std::string why;
  ASSERT_TRUE(readStore(alone, record, why)) << why;
  EXPECT_EQ(record["guest_init"], "true");
  EXPECT_EQ(record["levels"], "3");
  EXPECT_TRUE(std::filesystem::exists(engine::UserDefault::backupPathFor(store)));

  struct stat st;
  ASSERT_EQ(::stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const auto& rel : filesIn(data, [](const std::string&) { return true; })) {
    ASSERT_EQ(::stat((data + "/" + rel).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, S_ISDIR(st.st_mode) ? 0700u : 0600u) << rel;
  }
}
