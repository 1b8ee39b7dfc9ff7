// Level strings and the level file around them come from the shipped file or
// from the server.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "match/Level.h"
#include "match/LevelManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::setLogLevel(engine::LogLevel::Silent);
  return 0;
}

namespace {
// Whatever the text, a record keeps its fixed shape.
void checkShape(const Level& level) {
  if (level.avatarColumns.size() != static_cast<size_t>(Level::FIELD_SIZE) ||
      level.colors.size() != static_cast<size_t>(Level::COLOR_FLAGS)) {
    std::abort();
  }
  if (!(level.shieldRate >= 0.0f && level.shieldRate <= 1.0f)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  Level level;
  const bool playable = level.initWithString(text);
  checkShape(level);
  if (playable && level.layout.size() < static_cast<size_t>(Level::LAYOUT_LENGTH)) std::abort();

  // The same bytes as a whole level file: only playable records, and never
  // exactly one (a catalogue ends with its closing record).
  const auto levels = LevelManager::parseLevelFile(text);
  if (levels.size() == 1) std::abort();
  for (const auto& l : levels) {
    checkShape(*l);
    if (!l->isPlayable()) std::abort();
  }
  return 0;
}
