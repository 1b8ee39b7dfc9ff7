// The content folder the server hands out: the levels, props and tasks files
// and the two localization property lists, each with its version. Files are
// read at each request, so new content is served without a restart.
#pragma once
#include <string>

namespace grserver {

struct ContentAnswer {
  std::string levels;
  std::string tasks;
  std::string props;
  std::string localization;
};

class ContentFolder {
 public:
  explicit ContentFolder(std::string dir);

  // For each store whose version here is newer than the client's, the whole
  // text; "" for the others, and for a file that is missing or unusable (a
  // JSON file that is not an object, a property list without a version).
  // `lanCode` 1 (Chinese) chooses zh.plist, any other en.plist.
  ContentAnswer newerThan(int lvlVersion, int tasksVersion, int propsVersion, int localizationVersion,
                          int lanCode) const;

  // A JSON content text's integer member "version"; false when the text is
  // no JSON object or has none.
  static bool jsonVersion(const std::string& text, int& version);
  // The decimal value of a property list's "version" entry; false when the
  // text is no property list or has none.
  static bool plistVersion(const std::string& text, int& version);

  const std::string& dir() const { return _dir; }

 private:
  std::string read(const std::string& relativePath) const;
  std::string newerJson(const char* file, int clientVersion) const;

  std::string _dir;
};

}  // namespace grserver
