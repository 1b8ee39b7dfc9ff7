/*
 * Runs FileUtils against real files in a temporary directory: lookup through search paths, the
 * writable folder, whole-file writes, property lists, and file modes. FileUtils is a single shared
 * instance, so the fixture destroys it before and after each test to keep search paths and the
 * writable path from carrying over. Test files are mostly written through FileUtils itself, which
 * means that the reading tests depend on writing. Directory counts and modes are instead read
 * straight from the system, so that they check FileUtils independently.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/io/FileUtils.h"
#include "unit/engine/io/TempDir.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { FileUtils::destroyInstance(); }
  void TearDown() override { FileUtils::destroyInstance(); }
  FileUtils* fu() { return FileUtils::getInstance(); }
  // The assertion returns from this helper alone, so after a failed write the calling test carries
  // on with the failure recorded. Folders missing from rel are made by the write.
  void put(const std::string& rel, const std::string& text) {
    ASSERT_TRUE(fu()->writeStringToFile(text, dir.path() + rel));
  }
  // Removed together with the fixture, which happens after TearDown has destroyed the FileUtils
  // instance.
  testutil::TempDir dir;
};

// Counts direct entries, hidden ones included, so a forgotten temporary file whose name starts
// with a dot is noticed. A missing folder throws.
size_t entriesIn(const std::string& path) {
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(path); it != std::filesystem::directory_iterator(); ++it) ++n;
  return n;
}
}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
  put("res/a.txt", "res-a");
  put("2x/a.txt", "2x-a");
  put("2x/b.txt", "2x-b");
  fu()->setDefaultResourceRootPath(dir.path());
  fu()->setSearchPaths({"res", "2x"});
  // Relative search paths are resolved against the resource root and come back absolute, with a
  // slash at the end.
  EXPECT_EQ(fu()->getSearchPaths(), (std::vector<std::string>{dir.path() + "res/", dir.path() + "2x/"}));
  EXPECT_EQ(fu()->getStringFromFile("a.txt"), "res-a");
  EXPECT_EQ(fu()->getStringFromFile("b.txt"), "2x-b");
  EXPECT_EQ(fu()->fullPathForFilename("b.txt"), dir.path() + "2x/b.txt");
  EXPECT_EQ(fu()->fullPathForFilename("missing.txt"), "");
  EXPECT_FALSE(fu()->isFileExist("missing.txt"));
  // A directory is not a file.
  put("res/sub/c.txt", "c");
  // The folder res/sub does exist, so this fails if the lookup merely asks whether the path is
  // there.
  EXPECT_FALSE(fu()->isFileExist("sub"));
  EXPECT_TRUE(fu()->isFileExist("sub/c.txt"));

  fu()->addSearchPath("2x", true);  // already present: not added twice
  EXPECT_EQ(fu()->getSearchPaths().size(), 2u);
  // The second argument puts the path in front. The folder does not exist yet, and a.txt was
  // already found in res, so this also shows that neither the missing folder nor the earlier
  // result sticks.
  fu()->addSearchPath(dir.path() + "2x/sub2", true);
  put("2x/sub2/a.txt", "front");
  EXPECT_EQ(fu()->getStringFromFile("a.txt"), "front");
  // Resolution folders come first inside each search path.
  put("res/2x/a.txt", "res-2x-a");
  fu()->setSearchResolutionsOrder({"2x"});
  // The first search path has no 2x folder inside it, so its plain a.txt is taken before the next
  // search path is looked at.
  EXPECT_EQ(fu()->getStringFromFile("a.txt"), "front");
  fu()->setSearchPaths({"res", "2x"});
  // Now res comes first, and res/2x/a.txt is tried before res/a.txt.
  EXPECT_EQ(fu()->getStringFromFile("a.txt"), "res-2x-a");
  // There is no res/2x/sub/c.txt, so the lookup falls back to the search path itself.
  EXPECT_EQ(fu()->getStringFromFile("sub/c.txt"), "c");
  // Absolute names bypass the search paths.
  EXPECT_EQ(fu()->getStringFromFile(dir.path() + "res/a.txt"), "res-a");
  EXPECT_TRUE(fu()->getDataFromFile("nothing-here").empty());
}

TEST_F(FileUtilsTest, WritablePathDefaultsAndOverride) {
  // getenv returns null for an unset variable, which must not reach the std::string constructor.
  std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
  EXPECT_EQ(fu()->getWritablePath(), dir.path() + "xdg/gummyrace/");
  // Asking for the path has also created the folder.
  EXPECT_TRUE(fu()->isDirectoryExist(dir.path() + "xdg/gummyrace"));
  // A new instance works the path out again from the environment changed below.
  FileUtils::destroyInstance();

  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", (dir.path() + "home").c_str(), 1);
  EXPECT_EQ(fu()->getWritablePath(), dir.path() + "home/.local/share/gummyrace/");

  // A path set by hand is used as given, without the gummyrace folder, and gains the final slash.
  fu()->setWritablePath(dir.path() + "data");
  EXPECT_EQ(fu()->getWritablePath(), dir.path() + "data/");
  EXPECT_TRUE(fu()->isDirectoryExist(dir.path() + "data"));

  // The checks above are EXPECTs, which do not leave the function, so the environment is put back
  // even when one of them fails.
  if (oldXdg.empty())
    ::unsetenv("XDG_DATA_HOME");
  else
    ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  ::setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(FileUtilsTest, WritesReplaceWholeFilesAndLeaveNoTemporaries) {
  std::string path = dir.path() + "deep/er/file.bin";
  // Zero bytes in the middle and a 255 catch code that treats the content as text.
  std::vector<unsigned char> bytes{0, 1, 2, 255, 0, 7};
  ASSERT_TRUE(fu()->writeDataToFile(bytes, path));
  EXPECT_EQ(fu()->getDataFromFile(path), bytes);
  ASSERT_TRUE(fu()->writeStringToFile("second", path));
  EXPECT_EQ(fu()->getStringFromFile(path), "second");
  ASSERT_TRUE(fu()->writeStringToFile("", path));
  EXPECT_TRUE(fu()->isFileExist(path));
  EXPECT_EQ(fu()->getStringFromFile(path), "");
  // Three writes to the same path leave one entry, so nothing used along the way stays behind.
  EXPECT_EQ(entriesIn(dir.path() + "deep/er"), 1u);

  // A write that cannot happen reports failure and keeps the old content.
  ASSERT_TRUE(fu()->writeStringToFile("keep", dir.path() + "target"));
  // This makes blocked a folder with something in it, so a file cannot take its place.
  ASSERT_TRUE(fu()->createDirectory(dir.path() + "blocked/target"));
  EXPECT_FALSE(fu()->writeStringToFile("x", dir.path() + "blocked"));       // a directory
  EXPECT_FALSE(fu()->writeStringToFile("x", dir.path() + "target/child"));  // parent is a file
  EXPECT_EQ(fu()->getStringFromFile(dir.path() + "target"), "keep");
  EXPECT_EQ(entriesIn(dir.path()), 3u);  // deep, target, blocked

  EXPECT_TRUE(fu()->removeFile(dir.path() + "target"));
  EXPECT_FALSE(fu()->isFileExist(dir.path() + "target"));
  EXPECT_FALSE(fu()->removeFile(dir.path() + "target"));
  // The folder still holds er/file.bin, so the removal has to be recursive.
  EXPECT_TRUE(fu()->removeDirectory(dir.path() + "deep"));
  EXPECT_FALSE(fu()->isDirectoryExist(dir.path() + "deep"));
}

namespace {
// Wraps body in the XML header and plist element. The body is not checked, which lets the tests
// for malformed input use it too.
std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" +
         body + "</plist>";
}
}  // namespace

TEST_F(FileUtilsTest, PlistReadsEveryValueKind) {
  const std::string text = plist(R"(
  <dict>
    <key>name</key><string>Gummy &amp; friends</string>
    <key>empty</key><string/>
    <key>count</key><integer>-12</integer>
    <key>big</key><integer>1700000000123</integer>
    <key>ratio</key><real>0.25</real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <key>blob</key><data>SGVs
      bG8=</data>
    <key>frames</key>
    <dict>
      <key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>rotated</key><false/></dict>
    </dict>
    <key>list</key><array><integer>1</integer><string>two</string><array/><dict/></array>
  </dict>)");
  ValueMap m = fu()->getValueMapFromData(text.data(), text.size());
  ASSERT_EQ(m.size(), 11u);
  EXPECT_EQ(m["name"], Value("Gummy & friends"));
  EXPECT_EQ(m["empty"], Value(""));
  EXPECT_EQ(m["count"], Value(-12));
  // The number does not fit in 32 bits, so it is read as a double, which holds integers of this
  // size exactly.
  EXPECT_EQ(m["big"].asDouble(), 1700000000123.0);
  EXPECT_EQ(m["ratio"], Value(0.25));
  EXPECT_EQ(m["on"], Value(true));
  EXPECT_EQ(m["off"], Value(false));
  // Dates have no kind of their own and stay the text that was in the file.
  EXPECT_EQ(m["when"], Value("2024-01-02T03:04:05Z"));
  // The base64 text is broken over two lines, so white space inside it has to be skipped.
  EXPECT_EQ(m["blob"], Value("Hello"));
  EXPECT_EQ(m["frames"].asValueMap().at("a.png").asValueMap().at("frame").asString(), "{{0,0},{8,8}}");
  const ValueVector& list = m["list"].asValueVector();
  // Stops the test before the indexing below can run past the end.
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0], Value(1));
  EXPECT_EQ(list[1], Value("two"));
  EXPECT_EQ(list[2].getType(), Value::Type::VECTOR);
  EXPECT_EQ(list[3].getType(), Value::Type::MAP);

  std::string arr = plist("<array><string>x</string><real>1e3</real></array>");
  ValueVector v = fu()->getValueVectorFromData(arr.data(), arr.size());
  EXPECT_EQ(v, (ValueVector{Value("x"), Value(1000.0)}));
  // The same text read as the other root kind is empty.
  EXPECT_TRUE(fu()->getValueMapFromData(arr.data(), arr.size()).empty());
  EXPECT_TRUE(fu()->getValueVectorFromData(text.data(), text.size()).empty());
}

TEST_F(FileUtilsTest, MalformedPlistsGiveEmptyMaps) {
  std::string deep;
  // The nesting is properly closed, so this text is refused for its depth alone.
  for (int i = 0; i < 1000; ++i) deep += "<array>";
  for (int i = 0; i < 1000; ++i) deep += "</array>";
  struct Case {
    const char* name;
    std::string text;
  };
  // Parsing is all or nothing: an error anywhere, even in a dictionary inside an array, gives an
  // empty map and not the entries read before it.
  const Case cases[] = {
      {"empty", ""},
      {"not xml", "this is not xml"},
      {"truncated", "<plist><dict><key>a</key><str"},
      {"unclosed", "<plist><dict><key>a</key><string>b</string></plist>"},
      {"empty plist", "<plist></plist>"},
      {"key without value", plist("<dict><key>a</key></dict>")},
      {"two keys", plist("<dict><key>a</key><key>b</key><string>x</string></dict>")},
      {"value without key", plist("<dict><string>x</string></dict>")},
      {"bad integer", plist("<dict><key>a</key><integer>12x</integer></dict>")},
      {"empty integer", plist("<dict><key>a</key><integer></integer></dict>")},
      {"bad real", plist("<dict><key>a</key><real>one</real></dict>")},
      {"bad base64", plist("<dict><key>a</key><data>@@@@</data></dict>")},
      {"unknown element", plist("<dict><key>a</key><blob>1</blob></dict>")},
      {"element in string", plist("<dict><key>a</key><string>x<b/>y</string></dict>")},
      {"nested error", plist("<dict><key>a</key><array><dict><key>k</key></dict></array></dict>")},
      {"too deep", plist("<dict><key>a</key>" + deep + "</dict>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(fu()->getValueMapFromData(c.text.data(), c.text.size()).empty());
  }
  // A null pointer with length zero is accepted as empty input.
  EXPECT_TRUE(fu()->getValueMapFromData(nullptr, 0).empty());
}

TEST_F(FileUtilsTest, PlistFilesThroughSearchPaths) {
  put("res/sheet.plist", plist("<dict><key>k</key><integer>3</integer></dict>"));
  put("res/bad.plist", plist("<dict><key>k</key>"));
  put("res/list.plist", plist("<array><true/></array>"));
  fu()->setSearchPaths({dir.path() + "res"});
  EXPECT_EQ(fu()->getValueMapFromFile("sheet.plist").at("k").asInt(), 3);
  // A damaged file and an absent one give the same empty map, so a caller cannot tell them apart
  // by the result.
  EXPECT_TRUE(fu()->getValueMapFromFile("bad.plist").empty());
  EXPECT_TRUE(fu()->getValueMapFromFile("absent.plist").empty());
  EXPECT_EQ(fu()->getValueVectorFromFile("list.plist"), ValueVector{Value(true)});
}

namespace {
// Uses lstat, so a symbolic link is reported itself and not its target. When the call fails the
// result is 07777, which no value masked with 0777 can equal, so a missing file fails every
// comparison.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 07777;
}
}  // namespace

// The game's files hold the player's record and sealed credentials: only the
// player may read them, whatever the process's umask allows.
TEST_F(FileUtilsTest, FilesAndFoldersItMakesArePrivate) {
  // With this umask ordinary defaults would give 0755 for folders and 0644 for files, so the 0700
  // and 0600 below must come from FileUtils. The umask belongs to the whole process and is
  // therefore put back before the checks.
  const mode_t old = ::umask(022);
  fu()->setWritablePath(dir.path() + "data");
  const std::string root = fu()->getWritablePath();
  put("data/localization/en.plist", "x");
  ::umask(old);
  EXPECT_EQ(modeOf(dir.path() + "data"), 0700u);
  EXPECT_EQ(modeOf(dir.path() + "data/localization"), 0700u);
  EXPECT_EQ(modeOf(dir.path() + "data/localization/en.plist"), 0600u);
}

// At start the data folder is made private again (files an older version
// left readable by everybody) and the temporary files of writes that were cut
// off are removed; other files, whatever their names, stay.
TEST_F(FileUtilsTest, TidyingTheDataFolderRemovesLeftoversAndMakesItPrivate) {
  const std::string data = dir.path() + "data/";
  fu()->setWritablePath(data);
  put("data/levels.json", "levels");
  put("data/localization/en.plist", "en");
  struct Case {
    const char* name;
    bool leftover;
  };
  // A leftover's name is a dot, the target's name, ".tmp-" and six letters or digits, with
  // "-journal" allowed after that. The other rows each miss one part of the pattern, so a looser
  // match would delete a file that has to stay.
  const Case cases[] = {
      {".levels.json.tmp-a1B2c3", true},
      {"localization/.en.plist.tmp-ZZZZZZ", true},
      {".UserDefault.sqlite.bak.tmp-000000", true},
      {".UserDefault.sqlite.bak.tmp-000000-journal", true},
      {"UserDefault.sqlite-journal", false},
      {"levels.json.tmp-a1B2c3", false},   // not hidden: not one of ours
      {".levels.json.tmp-a1B2", false},    // too short a suffix
      {".levels.json.tmp-a1B2c!", false},  // not a mkstemp suffix
      {".tmp-abcdef", false},              // no target name
      {"UserDefault.sqlite.broken-1700000000", false},
  };
  for (const Case& c : cases) {
    // The stream is a temporary object, so the file is written and closed by the end of this
    // statement, before its mode is changed.
    std::ofstream(data + c.name) << "partial";
    ::chmod((data + c.name).c_str(), 0644);
  }
  ::chmod(data.c_str(), 0755);
  ::chmod((data + "localization").c_str(), 0777);
  ::chmod((data + "levels.json").c_str(), 0644);

  // Four rows are marked as leftovers, one of them inside localization, so subfolders are searched
  // too. Files that merely had their mode changed are not counted.
  EXPECT_EQ(fu()->tidyWritableDirectory(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name check takes a bare file name, so the folder part is cut off first.
    EXPECT_EQ(FileUtils::isLeftoverTemporaryName(std::filesystem::path(c.name).filename().string()), c.leftover);
    EXPECT_EQ(std::filesystem::exists(data + c.name), !c.leftover);
    if (!c.leftover) {
      // The file was given mode 0644 above, so tidying has to tighten the files it keeps.
      EXPECT_EQ(modeOf(data + c.name), 0600u);
    }
  }
  EXPECT_EQ(fu()->getStringFromFile(data + "levels.json"), "levels");
  EXPECT_EQ(modeOf(dir.path() + "data"), 0700u);
  EXPECT_EQ(modeOf(data + "localization"), 0700u);
  EXPECT_EQ(modeOf(data + "levels.json"), 0600u);
  // A second run finds nothing left to remove.
  EXPECT_EQ(fu()->tidyWritableDirectory(), 0);
}
