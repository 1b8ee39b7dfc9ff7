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

}  // namespace content_test
