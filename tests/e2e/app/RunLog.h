// What a failed run of the game printed last, for the failure message: the
// test's own output is all a CI log keeps, the run's log file is gone by then.
#pragma once
#include <deque>
#include <fstream>
#include <string>

namespace e2e {
inline std::string lastLines(const std::string& path, size_t count = 25) {
  std::ifstream in(path);
  std::deque<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
    if (lines.size() > count) lines.pop_front();
  }
  std::string out = "\n--- last lines of " + path + " ---\n";
  for (const std::string& l : lines) out += l + "\n";
  return out;
}
}  // namespace e2e
