// Level strings come from the level file, which the server can replace.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "match/Level.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Level level;
  const bool playable = level.initWithString(text);
  // Whatever the text, the record keeps its fixed shape.
  if (level.avatarColumns.size() != static_cast<size_t>(Level::FIELD_SIZE) ||
      level.colors.size() != static_cast<size_t>(Level::COLOR_FLAGS)) {
    std::abort();
  }
  if (!(level.shieldRate >= 0.0f && level.shieldRate <= 1.0f)) std::abort();
  if (playable && level.layout.size() < static_cast<size_t>(Level::LAYOUT_LENGTH)) std::abort();
  level.setMapPosition(static_cast<int>(size));
  return 0;
}
