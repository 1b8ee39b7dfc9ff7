// Facts about the device the game runs on: the user's language, the kind of
// platform, whether the accelerometer feeds tilt events; and its clipboard.
#pragma once
#include <string>

namespace engine {
enum class Platform { Linux, Android, Windows, MacOS, IOS, Unknown };

// Language codes as the game stores and compares them. English and Chinese
// are the two the game ships texts for; the rest keep distinct numbers so a
// later translation does not renumber anything.
enum LanguageType : int {
  ENGLISH = 0,
  CHINESE = 1,
  FRENCH = 2,
  ITALIAN = 3,
  GERMAN = 4,
  SPANISH = 5,
  RUSSIAN = 6,
  JAPANESE = 7,
  KOREAN = 8,
  PORTUGUESE = 9,
  DUTCH = 10,
  ARABIC = 11,
  POLISH = 12,
  TURKISH = 13,
  OTHER_LANGUAGE = 99,  // a language outside this list
};

class Device {
 public:
  // The override when one is set, else the locale of LC_ALL, LC_MESSAGES or
  // LANG (first one set). No locale, "C" and "POSIX" count as English.
  static int getLanguage();
  // The two-letter code behind getLanguage(): "en", "zh", ... ("" for other).
  static std::string getLanguageCode();
  // Accepts a language code or locale name ("zh", "en", "zh_CN.UTF-8");
  // "" removes the override. False, and no change, for a code outside the list.
  static bool setLanguageOverride(const std::string& code);
  // The language number of a code or locale name; OTHER_LANGUAGE if unknown.
  static int languageFromCode(const std::string& code);

  static Platform getPlatform();

  static void setAccelerometerEnabled(bool enabled);
  static bool isAccelerometerEnabled();

  // The system clipboard (SDL's, which needs the video subsystem a window or
  // the off-screen context starts). False when the text could not be put there.
  static bool setClipboardText(const std::string& text);
  // "" when the clipboard is empty or cannot be read.
  static std::string getClipboardText();
};
}  // namespace engine
