// Files: assets found through an ordered list of search paths, one writable
// directory for the game's own files, crash-safe writes, and XML property
// lists read into Values.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class FileUtils {
 public:
  static FileUtils* getInstance();
  static void destroyInstance();

  // Search paths are tried in order. A relative search path is taken relative
  // to the resource root (the working directory unless set). Each stored path
  // ends with '/'.
  void addSearchPath(const std::string& path, bool front = false);
  void setSearchPaths(const std::vector<std::string>& paths);
  const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }
  // Resolution folders ("2x", "1x") tried inside every search path before
  // the search path itself: with paths {"res"} and folders {"2x"}, "a.png"
  // is looked for as "res/2x/a.png", then "res/a.png".
  void setSearchResolutionsOrder(const std::vector<std::string>& folders);
  void addSearchResolutionsOrder(const std::string& folder, bool front = false);
  const std::vector<std::string>& getSearchResolutionsOrder() const { return _resolutionFolders; }
  void setDefaultResourceRootPath(const std::string& dir);
  const std::string& getDefaultResourceRootPath() const { return _resourceRoot; }

  // The full path of the first regular file named `filename` under the search
  // paths; an absolute name is returned as it is when the file exists. "" when
  // nothing is found.
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& path) const;
  bool isDirectoryExist(const std::string& path) const;

  // Whole-file reads; "" or empty when the file is missing or unreadable.
  std::string getStringFromFile(const std::string& path) const;
  std::vector<unsigned char> getDataFromFile(const std::string& path) const;

  // Writes replace the file in one step: the bytes go to a temporary file in
  // the same directory (".<name>.tmp-XXXXXX"), are synced, and the temporary
  // file is renamed over the target, so a crash leaves either the old or the
  // new content. Files are readable by the user only (0600). Missing parent
  // directories are created. False (and a log line) on any failure.
  bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
  bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
  bool writeDataToFile(const void* data, size_t size, const std::string& fullPath) const;

  // The directory for the game's own files, ending with '/'. By default
  // $XDG_DATA_HOME/gummyrace/, else ~/.local/share/gummyrace/. It is created
  // when first asked for.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& dir);
  // Run at start: makes the writable directory and everything in it private
  // to the user (folders 0700, files 0600) and removes the temporary files
  // that interrupted writes left behind. Returns how many were removed.
  int tidyWritableDirectory() const;
  // True for the name of a temporary file of a write (see above), or of the
  // journal SQLite keeps beside one.
  static bool isLeftoverTemporaryName(const std::string& name);

  // With parents; folders made here are private to the user (0700).
  bool createDirectory(const std::string& path) const;
  bool removeFile(const std::string& path) const;
  bool removeDirectory(const std::string& path) const;  // with contents

  // XML property lists. A malformed list, or one whose root is not of the
  // asked kind, gives an empty container and a log line.
  ValueMap getValueMapFromFile(const std::string& path) const;
  ValueMap getValueMapFromData(const char* data, size_t size) const;
  ValueVector getValueVectorFromFile(const std::string& path) const;
  ValueVector getValueVectorFromData(const char* data, size_t size) const;

 private:
  FileUtils();
  std::string resolveSearchPath(const std::string& path) const;

  std::vector<std::string> _searchPaths;
  std::vector<std::string> _resolutionFolders;
  std::string _resourceRoot;
  mutable std::string _writablePath;
};
}  // namespace engine
