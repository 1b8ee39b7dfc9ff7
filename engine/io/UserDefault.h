// The key-value settings store: one SQLite table in "UserDefault.sqlite" in
// the writable directory, in write-ahead-log mode with full syncs. Every set
// or delete outside a transaction is its own committed, synced transaction;
// values that belong together go into one Transaction and reach the disk
// together or not at all.
//
// The log is folded into the main file (a checkpoint) once writes have
// settled, when the app goes to the background and when the store closes;
// each checkpoint also refreshes a backup copy ("UserDefault.sqlite.bak") and
// a small marker file holding the store's generation (the number of commits
// ever made), so that a store that comes back with less than it had is noticed.
//
// Opening: a file SQLite reports as corrupt or not a database is moved aside
// (never deleted) and the store starts again from the backup, or from what can
// still be read from the damaged file. Any other failure (locked, unreadable,
// no space, a folder in the way) is retried; when it persists the store keeps
// its values in memory for this run, starting from what can be read of the
// file, leaves the file untouched, and canSave() turns false so the game can
// say that progress cannot be saved.
#pragma once
#include <chrono>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class UserDefault {
 public:
  static constexpr const char* FILE_NAME = "UserDefault.sqlite";
  // Writes count as settled after this long without another one.
  static constexpr int SETTLE_MILLISECONDS = 2000;

  // Opens the store in the current writable directory on first use.
  static UserDefault* getInstance();
  // Checkpoints and closes the store; the next getInstance() opens it again
  // (on disk, also after keepInMemory()).
  static void destroyInstance();
  // For a run whose plays are no player's (the level bot): the store, made
  // from now on, holds its values in memory only and never touches the
  // writable directory. Call before the first use.
  static void keepInMemory();
  // Checkpoints the open store, if any (the app is going to the background).
  static void checkpointIfOpen();

  bool getBoolForKey(const std::string& key, bool defaultValue = false);
  int getIntegerForKey(const std::string& key, int defaultValue = 0);
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

  void setBoolForKey(const std::string& key, bool value);
  void setIntegerForKey(const std::string& key, int value);
  void setStringForKey(const std::string& key, const std::string& value);
  void deleteValueForKey(const std::string& key);
  bool hasKey(const std::string& key);

  // Groups every write made while it lives into one commit. Transactions
  // nest; only the outermost one commits. A commit that fails leaves the
  // stored values as they were before the transaction.
  class Transaction {
   public:
    explicit Transaction(UserDefault* store = UserDefault::getInstance());
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

   private:
    UserDefault* _store;
  };
  void beginTransaction();
  // False when the outermost commit failed.
  bool commitTransaction();
  bool inTransaction() const { return _depth > 0; }

  // Every commit is already durable when it returns; flush() also folds the
  // log into the main file.
  void flush();
  // Folds the log into the main file, empties the log, and refreshes the
  // backup and the generation marker. False when it could not.
  bool checkpoint();
  // Checkpoints when something was written and nothing has been for
  // SETTLE_MILLISECONDS. Cheap to call every frame or second.
  void checkpointIfSettled();

  const std::string& getFilePath() const { return _path; }
  // False when the file could not be opened and the store keeps its values
  // in memory for this run.
  bool isPersistent() const { return _persistent; }
  // False when progress cannot be saved: the store is not persistent, or a
  // write has failed since it opened.
  bool canSave() const { return _persistent && !_writeFailed; }
  // Why canSave() is false ("" when it is true).
  const std::string& getProblem() const { return _problem; }
  // True when, at opening, the store held fewer commits than its marker
  // says it had at its last checkpoint.
  bool cameBackWithLess() const { return _cameBackWithLess; }
  // Commits made since the store opened (each set outside a transaction,
  // each outermost transaction).
  int getCommitCount() const { return _commits; }
  // Commits the store has ever made.
  long long getGeneration() const { return _generation; }

  // How a stored text reads as a bool or an integer ("true"/"false" and
  // decimal integers in 32 bits; anything else gives the default).
  static bool textToBool(const std::string& text, bool defaultValue);
  static int textToInteger(const std::string& text, int defaultValue);

  // Paths beside the store.
  static std::string backupPathFor(const std::string& storePath) { return storePath + ".bak"; }
  static std::string markerPathFor(const std::string& storePath) { return storePath + ".generation"; }

 private:
  explicit UserDefault(const std::string& path);
  ~UserDefault();
  // SQLITE_OK, or the primary result code of the step that failed.
  int open(const std::string& path);
  void close();
  void openOnDisk();
  void openInMemory(const std::string& copyFrom);
  // Moves a corrupt store aside and starts again from the backup or from
  // what can be read of the damaged file. True when the store is open.
  bool recoverCorrupt();
  // Copies the rows that can be read from the store at `path` into the open
  // store; the number copied.
  int copyRowsFrom(const std::string& path);
  bool isUsableStore(const std::string& path) const;
  void readGeneration();
  void checkMarker();
  void writeMarkerAndBackup();
  bool exec(const char* sql);
  // One write: the statement is bound and stepped inside its own commit
  // unless a transaction is open.
  bool write(sqlite3_stmt* stmt, const std::string& key, const std::string* value);
  bool bumpGeneration();
  void noteWriteFailed(const char* what);
  void noteWritten();
  // The stored text of a key; false when absent.
  bool lookup(const std::string& key, std::string& out);

  std::string _path;
  bool _persistent = false;
  bool _writeFailed = false;
  bool _cameBackWithLess = false;
  std::string _problem;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _get = nullptr;
  sqlite3_stmt* _set = nullptr;
  sqlite3_stmt* _del = nullptr;
  sqlite3_stmt* _gen = nullptr;
  int _depth = 0;
  bool _transactionFailed = false;
  bool _pendingWrites = false;
  int _commits = 0;
  long long _generation = 0;
  long long _checkpointedGeneration = -1;
  bool _dirty = false;
  std::chrono::steady_clock::time_point _lastWrite;
};
}  // namespace engine
