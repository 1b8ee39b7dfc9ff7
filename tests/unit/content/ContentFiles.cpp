/*
 * Reads shipped resource files and scans the game's C++ sources for string literals, so that tests
 * can compare the two. The readers report trouble through their result, empty bytes or false, and
 * leave the failing to the tests. For the scan, sourceLiterals walks the source tree and passes
 * each file's text to literalsOf, which moves one index forward through it and asks calleeBefore
 * for the function name in front of a literal. Nothing is kept between calls.
 */
#include "ContentFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

namespace content_test {

std::string resPath(const std::string& relative) { return std::string(GUMMYRACE_SOURCE_RES_DIR) + "/" + relative; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> readNameList(const std::string& path) {
  std::vector<std::string> names;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) {
    // Carriage returns count as blanks, so lists with Windows line ends read the same. Blanks
    // inside a name survive: "  Play again \r" gives "Play again".
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto last = line.find_last_not_of(" \t\r");
    names.push_back(line.substr(first, last - first + 1));
  }
  return names;
}

// Entries are added to `out` as they are read, so it may be partly filled when the result is
// false. A repeated key keeps its last value.
bool readPlistDict(const std::string& path, std::map<std::string, PlistValue>& out) {
  pugi::xml_document doc;
  if (!doc.load_file(path.c_str())) return false;
  // pugixml returns a null node for a missing child and accepts further calls on it, so one test
  // covers both levels.
  pugi::xml_node dict = doc.child("plist").child("dict");
  if (!dict) return false;
  // Children alternate: <key> then its value element.
  for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
    pugi::xml_node v = k.next_sibling();
    if (!v) return false;
    out[k.child_value()] = PlistValue{v.name(), v.child_value()};
  }
  return true;
}

namespace {

bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier written before the '(' that opens at `open`, or "".
std::string calleeBefore(const std::string& src, size_t open) {
  size_t end = open;
  while (end > 0 && std::isspace(static_cast<unsigned char>(src[end - 1]))) --end;
  size_t begin = end;
  while (begin > 0 && isIdentChar(src[begin - 1])) --begin;
  return src.substr(begin, end - begin);
}

}  // namespace

// Branch order matters: comments and raw strings are recognised before a plain quote, so quotes
// inside them open nothing. Something left unterminated there ends the scan, and the literals
// found so far are returned.
std::vector<SourceLiteral> literalsOf(const std::string& src, const std::string& file) {
  std::vector<SourceLiteral> out;
  size_t i = 0;
  const size_t n = src.size();
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !isIdentChar(src[i - 1]))) {
      // Raw string: R"delim( ... )delim"
      const size_t paren = src.find('(', i + 2);
      if (paren == std::string::npos) break;
      // The delimiter is rebuilt from the opening: R"x( closes only at )x", so a plain )" inside
      // the text does not end it.
      const std::string close = ")" + src.substr(i + 2, paren - i - 2) + "\"";
      i = src.find(close, paren);
      if (i == std::string::npos) break;
      i += close.size();
    } else if (c == '\'') {
      // Character literal (digit separators such as 1'000 are not used in the sources).
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
    } else if (c == '"') {
      std::string text;
      size_t j = i + 1;
      while (j < n && src[j] != '"' && src[j] != '\n') {
        // Taking the backslash and its follower together keeps an escaped quote from closing the
        // literal. Only \n and \t are translated; otherwise the second character stands for
        // itself.
        if (src[j] == '\\' && j + 1 < n) {
          const char e = src[j + 1];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          j += 2;
        } else {
          text += src[j++];
        }
      }
      size_t before = i;
      while (before > 0 && std::isspace(static_cast<unsigned char>(src[before - 1]))) --before;
      const std::string callee = before > 0 && src[before - 1] == '(' ? calleeBefore(src, before - 1) : "";
      out.push_back(SourceLiteral{text, callee, file});
      i = j + 1;
    } else {
      ++i;
    }
  }
  return out;
}

std::vector<SourceLiteral> sourceLiterals() {
  namespace fs = std::filesystem;
  std::vector<SourceLiteral> all;
  const fs::path root = fs::path(GUMMYRACE_SOURCE_RES_DIR).parent_path() / "src";
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(entry.path());
  }
  // Directory iteration has no defined order, so sorting keeps the result the same on every
  // machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    auto lits = literalsOf(readFile(f.string()), fs::relative(f, root).string());
    all.insert(all.end(), lits.begin(), lits.end());
  }
  return all;
}

}  // namespace content_test
