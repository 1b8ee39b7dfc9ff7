// Property lists arrive as shipped files and as localization texts from the
// server; the table is built from every entry's text form.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* fu = engine::FileUtils::getInstance();
  const char* text = reinterpret_cast<const char*>(data);
  const engine::ValueMap map = fu->getValueMapFromData(text, size);
  size_t total = 0;
  for (const auto& entry : map) total += entry.first.size() + entry.second.asString().size();
  const engine::ValueVector vec = fu->getValueVectorFromData(text, size);
  for (const auto& v : vec) total += v.asString().size() + static_cast<size_t>(v.asInt() != 0);
  return total == static_cast<size_t>(-1) ? 1 : 0;
}
