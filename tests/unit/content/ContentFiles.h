// Small readers shared by the content tests: files of the source res/ folder,
// the key/string dictionary of a property list and the lines of a name list.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace content_test {

// Absolute path of a file inside the source res/ folder.
std::string resPath(const std::string& relative);

// Whole file as bytes; empty when it cannot be read.
std::string readFile(const std::string& path);

// Non-empty lines that do not start with '#', trimmed.
std::vector<std::string> readNameList(const std::string& path);

// The root dictionary of an XML property list, values kept as text with the
// element name ("string", "integer", "dict", ...) so a test can check types.
struct PlistValue {
  std::string type;
  std::string text;
};
bool readPlistDict(const std::string& path, std::map<std::string, PlistValue>& out);

// A string literal of the game's sources and the function it is the first
// argument of ("" when it is not written right after an opening bracket).
struct SourceLiteral {
  std::string text;
  std::string callee;
  std::string file;
};
// Every string literal of the .cpp and .h files under the source src/ folder,
// comments and raw strings skipped.
std::vector<SourceLiteral> sourceLiterals();
// The literals of one source text (what sourceLiterals() does per file).
std::vector<SourceLiteral> literalsOf(const std::string& source, const std::string& file = "");

}  // namespace content_test
