// Logging to the platform log (stderr on desktop) with printf-style formats.
#pragma once

namespace engine {
enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Silent = 4 };

void setLogLevel(LogLevel level);
LogLevel logLevel();
void logMessage(LogLevel level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
}  // namespace engine

#define GR_LOGD(...) ::engine::logMessage(::engine::LogLevel::Debug, __VA_ARGS__)
#define GR_LOG(...) ::engine::logMessage(::engine::LogLevel::Info, __VA_ARGS__)
#define GR_LOGW(...) ::engine::logMessage(::engine::LogLevel::Warn, __VA_ARGS__)
#define GR_LOGE(...) ::engine::logMessage(::engine::LogLevel::Error, __VA_ARGS__)
