#include "core/Util.h"

#include <sys/time.h>

#include <cstdio>

#include "app/JavaBridge.h"
#include "engine/base/Log.h"
#include "player/Localization.h"
#include "core/Singleton.h"

namespace {
// Indexed by JellyType; index 0 has no word.
const char* const kJellyWords[JELLY_TYPE_COUNT] = {"", "red", "yellow", "blue", "white", "orange", "avatar"};
const char* const kJellyWordsUpper[JELLY_TYPE_COUNT] = {"", "RED", "YELLOW", "BLUE", "WHITE", "ORANGE", "AVATAR"};

std::string twoDigits(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}
}  // namespace

namespace Util {
std::string jellyTypeToStr(JellyType type, bool localized) {
  const int t = static_cast<int>(type);
  if (t < JELLY_RED || t > JELLY_AVATAR) return "";
  if (!localized) return kJellyWords[t];
  return Singleton<Localization>::getInstance()->getLocalizedString(kJellyWords[t]);
}

JellyType strToJellyType(const std::string& word) {
  for (int t = JELLY_RED; t <= JELLY_AVATAR; ++t) {
    if (word == kJellyWords[t] || word == kJellyWordsUpper[t]) return static_cast<JellyType>(t);
  }
  return JELLY_NONE;
}

int32_t getCurrentSecond() {
  struct timeval tv {};
  if (gettimeofday(&tv, nullptr) != 0) {
    GR_LOGE("error in getCurrentTime");
    return 0;
  }
  return static_cast<int32_t>(tv.tv_sec);
}

std::string getFormattedTime(long seconds) {
  // A countdown never shows a negative time.
  if (seconds < 0) seconds = 0;
  return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string getFormattedDate(const std::tm& localDate) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d%02d%02d", localDate.tm_year + 1900, localDate.tm_mon + 1,
                localDate.tm_mday);
  return buf;
}

std::string getFormattedDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  return getFormattedDate(local);
}

std::string filterEmoji(const std::string& text) {
  auto filtered = JavaBridge::callStaticStringMethod(JavaBridge::UTILS_CLASS, "filterEmoji",
                                                     "(Ljava/lang/String;)Ljava/lang/String;", text);
  if (!filtered) {
    GR_LOGE("filterEmoji: no emoji filter in the platform layer");
    return "";
  }
  return *filtered;
}

float getStatusBarHeight() { return 0.0f; }
}  // namespace Util
