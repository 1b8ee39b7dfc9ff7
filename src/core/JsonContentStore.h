// The file handling shared by the JSON content stores (levels, props, tasks):
// the asset copy is read through the search paths, the working copy lives in
// the writable directory under the same name and is kept enciphered, and the
// content version is the integer member "version" of the JSON object.
// The owning manager forwards its store operations here and parses
// getContentText() in its own init().
//
// Content from the server replaces the working copy only when the manager's
// own check accepts all of it (its reader takes every entry and the content
// is usable, say at least one playable level); the copy it replaces is kept as
// the last good copy. A launch that finds the working copy unusable falls
// back to the last good copy, else to the asset copy, and says so in the log.
#pragma once
#include <functional>
#include <string>

class JsonContentStore {
 public:
  // True when `text` is content the game can use; otherwise `why` says what
  // is wrong with it. Only called with texts that are JSON objects.
  using Checker = std::function<bool(const std::string& text, std::string& why)>;
  static constexpr const char* LAST_GOOD_SUFFIX = ".last-good";

  explicit JsonContentStore(std::string fileName, Checker checker = nullptr);

  // Step by step: with `appUpdated` the asset copy replaces the working copy
  // (and the last good copy, made by an older app, goes); the working copy is
  // read and deciphered; when it is unusable, the last good copy, else the
  // asset text, is used and written back as the working copy; the version is
  // read from the result.
  void prepareLocal(bool appUpdated);
  // Enciphers the asset copy over the working copy.
  void _prepareLocalFromInterior() const;
  // A usable text becomes the content text and the working copy, the text it
  // replaces the last good copy; the version is left as prepared. Anything
  // else is refused (false) and changes nothing.
  bool updateFromServer(const std::string& text);

  const std::string& getContentText() const { return _contentText; }
  int getVersion() const { return _version; }
  const std::string& getFileName() const { return _fileName; }
  // The writable directory followed by the file name.
  std::string getWorkingCopyPath() const;
  std::string getLastGoodCopyPath() const { return getWorkingCopyPath() + LAST_GOOD_SUFFIX; }
  // A JSON object that the checker accepts.
  bool isUsable(const std::string& text, std::string& why) const;

  // True when `text` parses as JSON with an object at its root.
  static bool isJsonObject(const std::string& text);
  // The integer member "version" of a JSON object text; 0 when absent.
  static int readVersion(const std::string& text);

 private:
  std::string readAsset() const;
  std::string readEnciphered(const std::string& path) const;
  bool writeEnciphered(const std::string& plainText, const std::string& path) const;
  void writeWorkingCopy(const std::string& plainText) const;

  std::string _fileName;
  Checker _checker;
  std::string _contentText;
  int _version = 0;
};
