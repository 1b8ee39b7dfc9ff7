// The key-value settings store: one SQLite table in "UserDefault.sqlite" in
// the writable directory. Every set or delete is its own committed, fully
// synced transaction, so a value is on disk when the call returns and a kill
// at any later moment cannot lose or corrupt it.
#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class UserDefault {
 public:
  static constexpr const char* FILE_NAME = "UserDefault.sqlite";

  // Opens the store in the current writable directory on first use.
  static UserDefault* getInstance();
  // Closes the store; the next getInstance() opens it again.
  static void destroyInstance();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setStringForKey(const std::string& key, const std::string& value);
  void deleteValueForKey(const std::string& key);
  bool hasKey(const std::string& key);

  // Every write is already durable when it returns, so there is nothing
  // left to flush; kept for callers that mark the end of a batch.
  void flush();

  const std::string& getFilePath() const { return _path; }
  // False when the file could not be opened and the store fell back to
  // memory for this run.
  bool isPersistent() const { return _persistent; }

 private:
  explicit UserDefault(const std::string& path);
  ~UserDefault();
  bool open(const std::string& path);
  void close();
  // The stored text of a key; false when absent.
  bool lookup(const std::string& key, std::string& out);
  bool store(const std::string& key, const std::string& value);

  std::string _path;
  bool _persistent = false;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _set = nullptr;
  sqlite3_stmt* _del = nullptr;
};
}  // namespace engine
