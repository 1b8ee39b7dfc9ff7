#include "ContentFiles.h"

#include <fstream>
#include <sstream>

#include <pugixml.hpp>

namespace content_test {

std::string resPath(const std::string& relative) {
    return std::string(GUMMYRACE_SOURCE_RES_DIR) + "/" + relative;
}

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
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        const auto last = line.find_last_not_of(" \t\r");
        names.push_back(line.substr(first, last - first + 1));
    }
    return names;
}

bool readPlistDict(const std::string& path, std::map<std::string, PlistValue>& out) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return false;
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

}  // namespace content_test
