#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "engine/io/FileUtils.h"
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
  ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(std::string(4096, 'Z'),
                                                          dir.path() + "UserDefault.sqlite"));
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
