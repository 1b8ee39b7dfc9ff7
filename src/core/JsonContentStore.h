// The file handling shared by the JSON content stores (levels, props, tasks):
// the asset copy is read through the search paths, the working copy lives in
// the writable directory under the same name and is kept enciphered, and the
// content version is the integer member "version" of the JSON object.
// The owning manager forwards its store operations here and parses
// getContentText() in its own init().
#pragma once
#include <string>

class JsonContentStore {
 public:
  explicit JsonContentStore(std::string fileName);

  // Step by step: with `appUpdated` the asset copy replaces the working copy;
  // the working copy is read and deciphered; when that gives nothing or no
  // JSON object, the asset text is used and written back enciphered; the
  // version is read from the result.
  void prepareLocal(bool appUpdated);
  // Enciphers the asset copy over the working copy.
  void _prepareLocalFromInterior() const;
  // A text that is a JSON object becomes the content text and the working
  // copy; the version is left as prepared. Anything else is refused (false).
  bool updateFromServer(const std::string& text);

  const std::string& getContentText() const { return _contentText; }
  int getVersion() const { return _version; }
  const std::string& getFileName() const { return _fileName; }
  // The writable directory followed by the file name.
  std::string getWorkingCopyPath() const;

  // True when `text` parses as JSON with an object at its root.
  static bool isJsonObject(const std::string& text);
  // The integer member "version" of a JSON object text; 0 when absent.
  static int readVersion(const std::string& text);

 private:
  std::string readAsset() const;
  void writeWorkingCopy(const std::string& plainText) const;

  std::string _fileName;
  std::string _contentText;
  int _version = 0;
};
