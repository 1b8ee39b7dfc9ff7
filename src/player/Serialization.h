// The text forms of the player's levels, props, task states and counters,
// as stored on the device for a guest and carried by the server messages.
#pragma once
#include <map>
#include <string>
#include <vector>

class Task;

namespace Serialization {
// Stars per level, one digit per level: [3, 1, 0, 2] <-> "3102".
std::string serialize2(const std::vector<int>& stars);
std::vector<int> deserialize2(const std::string& text);

// {"props":[{name:count},...,{"cars":[names]}]}; cars are told apart through
// the prop catalogue and always come last.
std::string serializeProps(const std::map<std::string, int>& props);
std::map<std::string, int> deserializeProps(const std::string& text);

// {"tasks":[{id:state},...]}; reading updates the given tasks in place and
// only for ids the task catalogue knows.
std::string serializeTasks(const std::map<std::string, Task*>& tasks);
void deserializeTasks(const std::string& text, std::map<std::string, Task*>& tasks);

// {arrayName:[{key:value},...]}
std::string serializeGross(const std::map<std::string, int>& gross, const std::string& arrayName);
std::map<std::string, int> deserializeGross(const std::string& text, const std::string& arrayName);
}  // namespace Serialization
