// What a failed run of the game printed last, for the failure message: the
// test's own output is all a CI log keeps, the run's log file is gone by then.
#pragma once
#include <deque>
#include <fstream>
#include <string>
#include <vector>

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

// The "status:" lines of a run's log (the scripted "game status"), in order.
inline std::vector<std::string> statusLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("status: ");
    if (at != std::string::npos) out.push_back(line.substr(at + 8));
  }
  return out;
}
}  // namespace e2e
