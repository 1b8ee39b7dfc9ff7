/*
 * Reads content files from one folder and returns those whose own version is above the client's.
 * Each file is loaded as text, its version is taken from the JSON or property list, and the text
 * is passed on unchanged. Files are judged separately, so an unusable one leaves its field empty
 * without holding back the others.
 */
#include "Content.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "Json.h"

namespace grserver {

namespace {
constexpr int kMaxContentDepth = 64;
constexpr std::streamsize kMaxContentBytes = 16 * 1024 * 1024;
}  // namespace

// The closing slash lets read() join paths by plain concatenation. An empty folder name stays
// empty, which makes paths relative to the working directory.
ContentFolder::ContentFolder(std::string dir) : _dir(std::move(dir)) {
  if (!_dir.empty() && _dir.back() != '/') _dir.push_back('/');
}

std::string ContentFolder::read(const std::string& relativePath) const {
  std::ifstream in(_dir + relativePath, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  // A file over the limit gives the same "" as a missing one; exactly 16 MiB still passes.
  return static_cast<std::streamsize>(s.size()) > kMaxContentBytes ? std::string() : s;
}

bool ContentFolder::jsonVersion(const std::string& text, int& version) {
  rapidjson::Document doc;
  if (!parseJson(text, doc, kMaxContentDepth) || !doc.IsObject()) return false;
  auto it = doc.FindMember("version");
  // IsInt turns away "3" in quotes, 3.0 and numbers outside int. `version` is written only on
  // success.
  if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
  version = it->value.GetInt();
  return true;
}

bool ContentFolder::plistVersion(const std::string& text, int& version) {
  pugi::xml_document doc;
  if (!doc.load_buffer(text.data(), text.size())) return false;
  const pugi::xml_node dict = doc.child("plist").child("dict");
  for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
    if (std::string(key.child_value()) != "version") continue;
    // Keys and values are siblings in a property list's dict, so a key's value is the node right
    // after it. The first "version" key decides: if its value is not a string, no later key is
    // tried.
    const pugi::xml_node value = key.next_sibling();
    if (std::string(value.name()) != "string") return false;
    version = std::atoi(value.child_value());
    return true;
  }
  return false;
}

std::string ContentFolder::newerJson(const char* file, int clientVersion) const {
  const std::string text = read(file);
  int version = 0;
  // Returning before the parse keeps an absent file out of the error log.
  if (text.empty()) return "";
  if (!jsonVersion(text, version)) {
    std::fprintf(stderr, "gummyrace-server: content %s%s is not a JSON object with a version; not sent\n", _dir.c_str(),
                 file);
    return "";
  }
  // Strictly newer: with version 5 here, a client at 4 gets the text and a client at 5 gets "".
  return version > clientVersion ? text : std::string();
}

ContentAnswer ContentFolder::newerThan(int lvlVersion, int tasksVersion, int propsVersion, int localizationVersion,
                                       int lanCode) const {
  ContentAnswer answer;
  answer.levels = newerJson("levels.json", lvlVersion);
  answer.tasks = newerJson("tasks.json", tasksVersion);
  answer.props = newerJson("props.json", propsVersion);
  const char* plist = lanCode == 1 ? "localization/zh.plist" : "localization/en.plist";
  const std::string text = read(plist);
  int version = 0;
  if (!text.empty()) {
    if (!plistVersion(text, version)) {
      std::fprintf(stderr, "gummyrace-server: content %s%s is not a property list with a version; not sent\n",
                   _dir.c_str(), plist);
    } else if (version > localizationVersion) {
      answer.localization = text;
    }
  }
  return answer;
}

}  // namespace grserver
