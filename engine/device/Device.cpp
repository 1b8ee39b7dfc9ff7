/*
 * Answers questions about language, platform, accelerometer flag and clipboard. The language comes
 * from the override or the environment, is cut to its leading letters by primaryCode() and is then
 * looked up in kLanguages. The override is read and written under g_mutex, and the flag is atomic.
 */
#include "engine/device/Device.h"

#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {
struct LanguageName {
  const char* code;
  int language;
};
// Codes must be lower case, because primaryCode() lowers its input before the comparison.
const LanguageName kLanguages[] = {
    {"en", ENGLISH}, {"zh", CHINESE}, {"fr", FRENCH},   {"it", ITALIAN}, {"de", GERMAN},
    {"es", SPANISH}, {"ru", RUSSIAN}, {"ja", JAPANESE}, {"ko", KOREAN},  {"pt", PORTUGUESE},
    {"nl", DUTCH},   {"ar", ARABIC},  {"pl", POLISH},   {"tr", TURKISH},
};

std::mutex g_mutex;
std::string g_override;  // a two-letter code, or empty
std::atomic<bool> g_accelerometer{false};

// "zh_CN.UTF-8" -> "zh"; "C"/"POSIX" -> "en".
std::string primaryCode(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter, so "pt_BR" and "pt-BR" both give "pt". The cast is needed
    // because isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  if (code == "c" || code == "posix") return "en";
  return code;
}

std::string localeCode() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty is passed over like an unset one.
    if (v && *v) return primaryCode(v);
  }
  return "en";
}
}  // namespace

int Device::languageFromCode(const std::string& code) {
  std::string c = primaryCode(code);
  for (const auto& l : kLanguages)
    if (c == l.code) return l.language;
  return OTHER_LANGUAGE;
}

int Device::getLanguage() { return languageFromCode(getLanguageCode()); }

std::string Device::getLanguageCode() {
  std::string code;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Copied under the lock, so the environment is read after the lock is released.
    code = g_override;
  }
  if (code.empty()) code = localeCode();
  for (const auto& l : kLanguages)
    if (code == l.code) return code;
  return std::string();
}

bool Device::setLanguageOverride(const std::string& code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (code.empty()) {
    g_override.clear();
    return true;
  }
  std::string c = primaryCode(code);
  for (const auto& l : kLanguages) {
    if (c == l.code) {
      g_override = c;
      return true;
    }
  }
  return false;
}

Platform Device::getPlatform() {
#if defined(__ANDROID__)
  // Tested before __linux__ because Android compilers define both.
  return Platform::Android;
#elif defined(__linux__)
  return Platform::Linux;
#elif defined(_WIN32)
  return Platform::Windows;
#elif defined(__APPLE__)
  return Platform::MacOS;
#else
  return Platform::Unknown;
#endif
}

void Device::setAccelerometerEnabled(bool enabled) { g_accelerometer = enabled; }
bool Device::isAccelerometerEnabled() { return g_accelerometer; }
bool Device::setClipboardText(const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Device::getClipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return "";
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocated the text, so SDL must free it, after the copy into `out`.
  SDL_free(text);
  return out;
}
}  // namespace engine
