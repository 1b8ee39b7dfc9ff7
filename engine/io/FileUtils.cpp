/*
 * Finds asset files through search paths, reads them whole, replaces files in one step and turns
 * XML property lists into Value trees. Name lookups go through fullPathForFilename, which joins
 * search paths and resolution folders by plain concatenation, as both are stored with a final '/'.
 * The write functions end in one routine that fills a temporary file and renames it over the
 * target; tidyWritableDirectory removes such files left by a crash. The plist parser is recursive
 * and throws PlistError, which parsePlist turns into a null Value. The resource root must be set
 * before relative search paths are added, since they are resolved once.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
FileUtils* g_instance = nullptr;

// An empty string stays empty: turned into "/", it would make names relative to the working
// directory point at the filesystem root.
std::string withSlash(std::string p) {
  if (!p.empty() && p.back() != '/') p.push_back('/');
  return p;
}

bool isAbsolute(const std::string& p) { return !p.empty() && p[0] == '/'; }

// stat follows symbolic links, so a link to a regular file counts. Folders, devices and paths that
// cannot be examined do not.
bool isRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result is never empty.
std::string parentOf(const std::string& p) {
  size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// write may take only part of the bytes, so the loop moves on by what was taken until none are
// left. A call broken off by a signal (EINTR) is repeated; another error ends the loop with errno
// still set for the caller's log line.
bool writeAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// ---- property lists ---------------------------------------------------------
constexpr int kMaxPlistDepth = 256;

// Thrown at any depth of the parse functions below and caught only in parsePlist, so one bad
// element discards the whole list instead of leaving a partly filled container.
struct PlistError {
  std::string what;
};

std::string trimmed(const char* s) {
  std::string t(s);
  size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = t.find_last_not_of(" \t\r\n");
  return t.substr(b, e - b + 1);
}

// All character data of an element; an element inside is an error.
std::string textOf(const pugi::xml_node& node) {
  std::string out;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    // Text can come in several pieces, with CDATA sections or comments between them: the pieces
    // are joined and comments are skipped.
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
      out += c.value();
    else if (c.type() == pugi::node_element)
      throw PlistError{std::string("unexpected <") + c.name() + "> inside <" + node.name() + ">"};
  }
  return out;
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Each digit adds six bits at the low end of buffer; once eight or more are waiting, the oldest
// eight leave as a byte. "TWFu" (19, 22, 5, 46) gives "Man": after W there are 12 bits, 'M' leaves
// and 4 remain. Bits already used shift out at the top of the unsigned buffer. Fewer than eight
// bits left at the end are dropped, so "TQ==" gives "M".
std::string decodeBase64(const std::string& text) {
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  bool padding = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      padding = true;
      continue;
    }
    int d = base64Digit(c);
    // After the first '=' only more '=' or white space may follow.
    if (d < 0 || padding) throw PlistError{"bad base64 in <data>"};
    buffer = (buffer << 6) | static_cast<unsigned>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

// Gives an int when the number fits one and a double otherwise, so readers of an <integer> must
// expect either kind: 2147483647 stays an int, 2147483648 becomes a double.
Value parseInteger(const std::string& raw) {
  std::string t = trimmed(raw.c_str());
  if (t.empty()) throw PlistError{"empty <integer>"};
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so a value left by an
  // earlier call would be taken for an overflow.
  errno = 0;
  long long v = std::strtoll(t.c_str(), &end, 10);
  // end stops at the first character that is not part of the number, so "12px" and "abc" both fail
  // here.
  if (*end != '\0') throw PlistError{"bad <integer> '" + t + "'"};
  if (errno == ERANGE) {
    // Too large for 64 bits: keep its approximate size rather than failing.
    return Value(std::strtod(t.c_str(), nullptr));
  }
  if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) return Value(static_cast<int>(v));
  // Larger whole numbers (millisecond clocks, say) stay exact up to 2^53.
  return Value(static_cast<double>(v));
}

// Exponents are accepted, so "1.5e3" gives 1500. Empty or only partly numeric text throws.
Value parseReal(const std::string& raw) {
  std::string t = trimmed(raw.c_str());
  if (t.empty()) throw PlistError{"empty <real>"};
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (*end != '\0') throw PlistError{"bad <real> '" + t + "'"};
  return Value(v);
}

Value parseNode(const pugi::xml_node& node, int depth);

// Takes the elements in pairs, key then value, and skips whatever else stands between them. A key
// that occurs twice keeps its last value; an empty <dict> gives an empty map.
ValueMap parseDict(const pugi::xml_node& node, int depth) {
  ValueMap map;
  pugi::xml_node child = node.first_child();
  auto nextElement = [](pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
  };
  for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
    if (std::strcmp(child.name(), "key") != 0)
      throw PlistError{std::string("expected <key> in <dict>, found <") + child.name() + ">"};
    std::string key = textOf(child);
    pugi::xml_node value = nextElement(child.next_sibling());
    if (!value) throw PlistError{"<key>" + key + "</key> without a value"};
    // Names the key at fault, where parseNode would only complain of an unknown element <key>.
    if (std::strcmp(value.name(), "key") == 0) throw PlistError{"<key>" + key + "</key> followed by another <key>"};
    map[key] = parseNode(value, depth + 1);
    // The loop steps on from the value, so the next element it looks at is the following key.
    child = value;
  }
  return map;
}

ValueVector parseArray(const pugi::xml_node& node, int depth) {
  ValueVector vec;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    vec.push_back(parseNode(child, depth + 1));
  }
  return vec;
}

Value parseNode(const pugi::xml_node& node, int depth) {
  // The root has depth 0 and each dict or array adds one: a value at depth 256 is still read, one
  // at 257 throws. The limit keeps a deeply nested list from using up the stack through recursion.
  if (depth > kMaxPlistDepth) throw PlistError{"nested too deeply"};
  const char* name = node.name();
  if (!std::strcmp(name, "dict")) return Value(parseDict(node, depth));
  if (!std::strcmp(name, "array")) return Value(parseArray(node, depth));
  if (!std::strcmp(name, "string")) return Value(textOf(node));
  if (!std::strcmp(name, "integer")) return parseInteger(textOf(node));
  if (!std::strcmp(name, "real")) return parseReal(textOf(node));
  if (!std::strcmp(name, "true")) return Value(true);
  if (!std::strcmp(name, "false")) return Value(false);
  // Dates stay text; their form is not checked.
  if (!std::strcmp(name, "date")) return Value(trimmed(textOf(node).c_str()));
  if (!std::strcmp(name, "data")) return Value(decodeBase64(textOf(node)));
  throw PlistError{std::string("unknown element <") + name + ">"};
}

// The root value of a property list; none when it is malformed.
Value parsePlist(const char* data, size_t size, const std::string& origin) {
  if (!data || size == 0) {
    GR_LOGW("plist %s: empty", origin.c_str());
    return Value();
  }
  pugi::xml_document doc;
  pugi::xml_parse_result res = doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
  if (!res) {
    GR_LOGW("plist %s: XML error at offset %td: %s", origin.c_str(), static_cast<std::ptrdiff_t>(res.offset),
            res.description());
    return Value();
  }
  pugi::xml_node root = doc.document_element();
  // The <plist> wrapper is optional: a document whose top element is already a <dict> is parsed
  // from there. Inside the wrapper only the first element is used.
  if (!std::strcmp(root.name(), "plist")) {
    pugi::xml_node inner = root.first_child();
    while (inner && inner.type() != pugi::node_element) inner = inner.next_sibling();
    if (!inner) {
      GR_LOGW("plist %s: <plist> holds no value", origin.c_str());
      return Value();
    }
    root = inner;
  }
  try {
    return parseNode(root, 0);
  } catch (const PlistError& e) {
    GR_LOGW("plist %s: %s", origin.c_str(), e.what.c_str());
    return Value();
  }
}
}  // namespace

FileUtils* FileUtils::getInstance() {
  if (!g_instance) g_instance = new FileUtils();
  return g_instance;
}

// Pointers obtained earlier dangle after this. The next getInstance starts afresh, without search
// paths, resource root or a set writable path.
void FileUtils::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

FileUtils::FileUtils() = default;

void FileUtils::setDefaultResourceRootPath(const std::string& dir) { _resourceRoot = withSlash(dir); }

// With the root "/opt/game/", "res" becomes "/opt/game/res/" and an empty path stands for the root
// itself.
std::string FileUtils::resolveSearchPath(const std::string& path) const {
  if (isAbsolute(path)) return withSlash(path);
  return withSlash(_resourceRoot + path);
}

// Paths are compared after resolving, so "res" and "res/" count as the same. One that is already
// stored keeps its place, even when front is true.
void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::string p = resolveSearchPath(path);
  for (const auto& existing : _searchPaths)
    if (existing == p) return;
  if (front)
    _searchPaths.insert(_searchPaths.begin(), p);
  else
    _searchPaths.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  _searchPaths.clear();
  for (const auto& p : paths) addSearchPath(p);
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& folders) {
  _resolutionFolders.clear();
  for (const auto& f : folders) addSearchResolutionsOrder(f);
}

void FileUtils::addSearchResolutionsOrder(const std::string& folder, bool front) {
  std::string f = withSlash(folder);
  // A folder is put between a search path and the file name, so an absolute one makes no sense
  // there, and an empty one would only repeat the search path itself.
  if (f.empty() || isAbsolute(f)) return;
  for (const auto& existing : _resolutionFolders)
    if (existing == f) return;
  if (front)
    _resolutionFolders.insert(_resolutionFolders.begin(), f);
  else
    _resolutionFolders.push_back(f);
}

// The search path order outranks the resolution order. With paths A/ and B/ and folder 2x/ the
// tries are A/2x/f, A/f, B/2x/f, B/f, so a plain file in A wins over a 2x one in B. Nothing is
// cached: a file created later is found by the next call.
std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return std::string();
  if (isAbsolute(filename)) return isRegularFile(filename) ? filename : std::string();
  // Without search paths a relative name is looked up under the resource root.
  const std::vector<std::string> rootOnly{_resourceRoot};
  const std::vector<std::string>& dirs = _searchPaths.empty() ? rootOnly : _searchPaths;
  for (const auto& dir : dirs) {
    for (const auto& folder : _resolutionFolders) {
      std::string candidate = dir + folder + filename;
      if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = dir + filename;
    if (isRegularFile(candidate)) return candidate;
  }
  return std::string();
}

bool FileUtils::isFileExist(const std::string& path) const { return !fullPathForFilename(path).empty(); }

// Unlike isFileExist, this takes the path as it stands and does not consult the search paths.
bool FileUtils::isDirectoryExist(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads in blocks up to the end of the file rather than by a size asked for beforehand. The result
// is empty for an empty file as well as for a failure, so callers cannot tell the two apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& path) const {
  std::vector<unsigned char> out;
  std::string full = fullPathForFilename(path);
  if (full.empty()) return out;
  int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    GR_LOGW("cannot open %s: %s", full.c_str(), std::strerror(errno));
    return out;
  }
  unsigned char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      GR_LOGW("cannot read %s: %s", full.c_str(), std::strerror(errno));
      // What was read so far is dropped, so a caller never gets half a file.
      out.clear();
      break;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
  std::vector<unsigned char> data = getDataFromFile(path);
  return std::string(data.begin(), data.end());
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
  return writeDataToFile(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const {
  return writeDataToFile(data.data(), data.size(), fullPath);
}

bool FileUtils::writeDataToFile(const void* data, size_t size, const std::string& fullPath) const {
  if (fullPath.empty() || fullPath.back() == '/') {
    GR_LOGE("write: '%s' is not a file path", fullPath.c_str());
    return false;
  }
  std::string dir = parentOf(fullPath);
  if (!createDirectory(dir)) return false;
  std::string base = fullPath.substr(fullPath.find_last_of('/') + 1);
  // For "/save/a.txt" this is "/save/.a.txt.tmp-XXXXXX". It has to be in the target's own
  // directory because rename cannot cross filesystems.
  std::string tmpl = (dir == "/" ? std::string() : dir) + "/." + base + ".tmp-XXXXXX";
  // mkostemp replaces the X's in place, so it needs a writable buffer with a closing zero.
  // Afterwards tmpName holds the real name that rename and unlink use.
  std::vector<char> tmpName(tmpl.begin(), tmpl.end());
  tmpName.push_back('\0');
  int fd = ::mkostemp(tmpName.data(), O_CLOEXEC);
  if (fd < 0) {
    GR_LOGE("write %s: cannot create a temporary file: %s", fullPath.c_str(), std::strerror(errno));
    return false;
  }
  // The chain stops at the first failure. Permissions are set before any byte is written, and the
  // sync comes before the rename, since otherwise the new name could reach the disk ahead of its
  // content.
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  // Kept now because close may change errno before the log line is written.
  int err = errno;
  // close can report a write error as well; if something failed earlier, that first error is the
  // one kept.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmpName.data(), fullPath.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    GR_LOGE("write %s failed: %s", fullPath.c_str(), std::strerror(err));
    ::unlink(tmpName.data());
    return false;
  }
  // Sync the directory so the rename itself survives a power cut.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The new content is already in place, so a directory that cannot be opened or synced does not
  // turn the result into a failure.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// The default is worked out once and remembered, so later changes to the environment have no
// effect. The directory is looked for on each call and made again if it is gone; the path is
// returned even when that fails.
std::string FileUtils::getWritablePath() const {
  if (_writablePath.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, just like an unset one.
    if (xdg && *xdg == '/') {
      _writablePath = withSlash(xdg) + "gummyrace/";
    } else {
      const char* home = std::getenv("HOME");
      _writablePath = withSlash(home && *home ? home : "/tmp") + ".local/share/gummyrace/";
    }
  }
  if (!isDirectoryExist(_writablePath)) createDirectory(_writablePath);
  return _writablePath;
}

// An empty string brings the default back at the next getWritablePath.
void FileUtils::setWritablePath(const std::string& dir) { _writablePath = withSlash(dir); }

bool FileUtils::createDirectory(const std::string& path) const {
  if (path.empty()) return false;
  if (isDirectoryExist(path)) return true;
  // Parent first; every folder made here is private to the player.
  std::string trimmedPath = path;
  while (trimmedPath.size() > 1 && trimmedPath.back() == '/') trimmedPath.pop_back();
  const std::string parent = parentOf(trimmedPath);
  // Climbs until it meets an existing folder, then makes the missing ones on the way back down.
  // "/" and "." are their own parents, which ends the recursion.
  if (parent != trimmedPath && !isDirectoryExist(parent) && !createDirectory(parent)) return false;
  // EEXIST is not yet a failure: another process may have made the folder in the meantime, and the
  // check below decides whether it really is a folder.
  if (::mkdir(trimmedPath.c_str(), 0700) != 0 && errno != EEXIST) {
    GR_LOGE("cannot create directory %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  if (!isDirectoryExist(trimmedPath)) {
    GR_LOGE("cannot create directory %s: something else is in the way", path.c_str());
    return false;
  }
  return true;
}

// Expects a bare file name, not a path, since the first character must be the dot.
bool FileUtils::isLeftoverTemporaryName(const std::string& full) {
  // ".<target>.tmp-XXXXXX", as made by the writes above, and the journal,
  // log or index SQLite keeps beside such a file while it writes one.
  std::string name = full;
  for (const char* companion : {"-journal", "-wal", "-shm"}) {
    const std::string c = companion;
    if (name.size() > c.size() && name.compare(name.size() - c.size(), c.size(), c) == 0) {
      name.resize(name.size() - c.size());
      break;
    }
  }
  const std::string mark = ".tmp-";
  // The shortest match has 13 characters: the dot, one character of the target's name, the mark
  // and six more. In ".a.tmp-Ab12Cd" the mark starts at index 2.
  if (name.size() < 1 + 1 + mark.size() + 6 || name[0] != '.') return false;
  const size_t at = name.size() - 6 - mark.size();
  if (name.compare(at, mark.size(), mark) != 0) return false;
  for (size_t i = name.size() - 6; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

int FileUtils::tidyWritableDirectory() const {
  const std::string root = getWritablePath();
  if (!isDirectoryExist(root)) return 0;
  ::chmod(root.c_str(), 0700);
  int removed = 0;
  std::error_code ec;
  // Names are collected first and removed after the walk, so the directories do not change under
  // the iterator.
  std::vector<std::string> stale;
  // A folder's mode is set before increment enters it, so one that its owner could not list
  // becomes readable in time. An error ends the walk early, and the files found until then are
  // still removed.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    struct stat st;
    // lstat looks at a link itself, so links fit neither branch below and their targets keep their
    // mode.
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if ((st.st_mode & 0777) != 0700) ::chmod(p.c_str(), 0700);
    } else if (S_ISREG(st.st_mode)) {
      if (isLeftoverTemporaryName(p.filename().string()))
        stale.push_back(p.string());
      else if ((st.st_mode & 0777) != 0600)
        ::chmod(p.c_str(), 0600);
    }
  }
  // Only one game runs on a data folder, so at its start no write is under way.
  for (const auto& p : stale) {
    if (::unlink(p.c_str()) == 0) {
      ++removed;
      GR_LOG("removed %s, left by an interrupted write", p.c_str());
    }
  }
  return removed;
}

// A file that is already gone also gives false, but without a log line.
bool FileUtils::removeFile(const std::string& path) const {
  if (::unlink(path.c_str()) != 0) {
    if (errno != ENOENT) GR_LOGW("cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Something that is not a directory gives false without a log line. On an error part of the
// contents may already be gone.
bool FileUtils::removeDirectory(const std::string& path) const {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return false;
  fs::remove_all(path, ec);
  if (ec) {
    GR_LOGW("cannot remove directory %s: %s", path.c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
  Value root = parsePlist(data, size, "(data)");
  // A null root was already logged by parsePlist; the message below is for a sound list of another
  // kind.
  if (root.isNull()) return ValueMap();
  if (root.getType() != Value::Type::MAP) {
    GR_LOGW("plist: root is not a dict");
    return ValueMap();
  }
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromData(const char* data, size_t size) const {
  Value root = parsePlist(data, size, "(data)");
  if (root.isNull()) return ValueVector();
  if (root.getType() != Value::Type::VECTOR) {
    GR_LOGW("plist: root is not an array");
    return ValueVector();
  }
  return std::move(root.asValueVector());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) const {
  std::string full = fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGW("plist %s: not found", path.c_str());
    return ValueMap();
  }
  std::vector<unsigned char> data = getDataFromFile(full);
  Value root = parsePlist(reinterpret_cast<const char*>(data.data()), data.size(), full);
  if (root.getType() != Value::Type::MAP) {
    if (!root.isNull()) GR_LOGW("plist %s: root is not a dict", full.c_str());
    return ValueMap();
  }
  return std::move(root.asValueMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path) const {
  std::string full = fullPathForFilename(path);
  if (full.empty()) {
    GR_LOGW("plist %s: not found", path.c_str());
    return ValueVector();
  }
  std::vector<unsigned char> data = getDataFromFile(full);
  Value root = parsePlist(reinterpret_cast<const char*>(data.data()), data.size(), full);
  if (root.getType() != Value::Type::VECTOR) {
    if (!root.isNull()) GR_LOGW("plist %s: root is not an array", full.c_str());
    return ValueVector();
  }
  return std::move(root.asValueVector());
}
}  // namespace engine
