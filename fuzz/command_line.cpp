// The command line: the bytes split at NUL into arguments. Whatever they are,
// the parser gives options, help or an error that says what is wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"gummyrace"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word.push_back(static_cast<char>(data[i]));
    }
  }
  if (!word.empty()) words.push_back(word);
  std::vector<const char*> argv;
  for (const auto& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  engine::CommandLineOptions options;
  std::string error;
  switch (engine::parseCommandLine(static_cast<int>(words.size()), argv.data(), options, error)) {
    case engine::CommandLineResult::ERROR:
      if (error.empty()) std::abort();
      break;
    case engine::CommandLineResult::OK:
      if (options.frames == 0 || options.frames < -1) std::abort();
      if (options.fixedDt && !(options.dt > 0 && options.dt <= 1)) std::abort();
      break;
    case engine::CommandLineResult::HELP:
      break;
  }
  return 0;
}
