// A fresh directory under /tmp for one test, removed afterwards.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testutil {
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/gr_test_XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    _path = made ? std::string(made) + "/" : std::string("/tmp/");
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // Ends with '/'.
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};
}  // namespace testutil
