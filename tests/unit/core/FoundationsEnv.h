// A fresh writable directory and the small fixture assets for one test, with
// the file and settings singletons reset around it.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

namespace foundations_test {
inline std::string fixtureRes() { return std::string(GR_TEST_SOURCE_DIR) + "/fixtures/foundations/res/"; }

class StoreEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gr_foundations_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    ASSERT_NE(made, nullptr);
    _root = std::string(made) + "/";
    writable = _root + "data/";
    assets = _root + "res/";
    std::filesystem::create_directories(writable);
    std::filesystem::copy(fixtureRes(), assets, std::filesystem::copy_options::recursive);
    reopen();
  }
  void TearDown() override {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(_root, ec);
  }
  // Like a new launch of the app: the file and settings singletons start over
  // on the same directories.
  void reopen() {
    engine::UserDefault::destroyInstance();
    engine::FileUtils::destroyInstance();
    auto* fu = engine::FileUtils::getInstance();
    fu->setWritablePath(writable);
    fu->setSearchPaths({assets});
  }
  engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
  std::string readFile(const std::string& path) { return files()->getStringFromFile(path); }
  void writeFile(const std::string& path, const std::string& text) {
    ASSERT_TRUE(files()->writeStringToFile(text, path));
  }
  bool exists(const std::string& path) { return std::filesystem::exists(path); }

  std::string writable;  // ends with '/'
  std::string assets;    // a private copy of the fixture assets, ends with '/'

 private:
  std::string _root;
};

// Fixes the shared secret for tests that compare against precomputed texts.
class SecretEnv {
 public:
  static constexpr const char* SECRET = "0123456789abcdefghij";
  SecretEnv() { ::setenv("GUMMYRACE_SHARED_SECRET", SECRET, 1); }
  ~SecretEnv() { ::unsetenv("GUMMYRACE_SHARED_SECRET"); }
};
}  // namespace foundations_test
