/*
 * Filters messages by a process-wide level and prints the rest to stderr. The level is atomic, so
 * it can be changed and read from different threads.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {
// Names must match exactly in lower case; an unset or unknown value means Info.
LogLevel initialLevel() {
  const char* v = std::getenv("GUMMYRACE_LOG");
  if (!v) return LogLevel::Info;
  if (!std::strcmp(v, "debug")) return LogLevel::Debug;
  if (!std::strcmp(v, "warn")) return LogLevel::Warn;
  if (!std::strcmp(v, "error")) return LogLevel::Error;
  if (!std::strcmp(v, "silent")) return LogLevel::Silent;
  return LogLevel::Info;
}
// The environment is read once, on first use, which also works during static initialization.
std::atomic<LogLevel>& levelRef() {
  static std::atomic<LogLevel> level{initialLevel()};
  return level;
}
}  // namespace

void setLogLevel(LogLevel level) { levelRef() = level; }
LogLevel logLevel() { return levelRef(); }

void logMessage(LogLevel level, const char* format, ...) {
  if (level < levelRef().load()) return;
  char buf[2048];
  va_list args;
  va_start(args, format);
  // Text beyond 2047 characters is cut off.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  static const char* tags[] = {"D", "I", "W", "E", ""};
  std::fprintf(stderr, "[%s] %s\n", tags[static_cast<int>(level)], buf);
}
}  // namespace engine
