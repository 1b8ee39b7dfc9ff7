// The four texts of a player record as the client writes them: the levels
// text (one digit 0-3 per level passed) and the props, tasks and counters
// texts (a JSON object with one array of one-member objects). The readers
// here accept exactly the client's form, within bounds, and nothing else.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace grserver {

struct TextLimits {
  static constexpr size_t MAX_TEXT_BYTES = 64 * 1024;
  static constexpr size_t MAX_LEVELS = 10000;
  static constexpr size_t MAX_ENTRIES = 1000;  // props, tasks or counters of one record
  static constexpr size_t MAX_NAME_BYTES = 64;
};

// A prop, car, task or counter name: 1 to 64 of A-Z a-z 0-9 _ . -
bool isValidName(const std::string& name);

// Only the digits 0 to 3, at most MAX_LEVELS of them ("" is no level passed).
bool isValidLevelsText(const std::string& text);

// {"props":[{name:count},...,{"cars":[names]}]}: counts are integers from 0,
// the "cars" object comes once and last.
bool isValidPropsText(const std::string& text);

// {"tasks":[{id:state},...]} with states 0 (in progress), 1 (finished), 2 (claimed).
bool readTasksText(const std::string& text, std::map<std::string, int>& states);

// {"gross":[{key:value},...]} with values that are integers from 0.
bool readCountersText(const std::string& text, std::map<std::string, int>& values);

// The client's forms, entries in byte order of their names.
std::string writeTasksText(const std::map<std::string, int>& states);
std::string writeCountersText(const std::map<std::string, int>& values);
std::string writePropsText(const std::map<std::string, int>& props, const std::vector<std::string>& cars);

}  // namespace grserver
