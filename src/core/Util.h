// Small free helpers shared by the whole game.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "core/JellyType.h"

namespace Util {
// "red", "yellow", "blue", "white", "orange", "avatar" for types 1..6 (or the
// localized text stored under that word when `localized`); "" otherwise.
std::string jellyTypeToStr(JellyType type, bool localized = false);
// The type of one of those words written all lower or all upper case; 0 for
// anything else, mixed case included.
JellyType strToJellyType(const std::string& word);

// Whole seconds since the Unix epoch; 0 (logged) when the clock cannot be read.
int32_t getCurrentSecond();
// "mm:ss" with at least two digits each; minutes are not capped (7260 -> "121:00").
std::string getFormattedTime(long seconds);
// Today's local date as "yyyymmdd".
std::string getFormattedDate();
// The same for a given local calendar date.
std::string getFormattedDate(const std::tm& localDate);

// The text without emoji, as the platform layer filters it; "" when the
// platform offers no filter.
std::string filterEmoji(const std::string& text);

// The status bar's height in points; nothing is drawn under one here.
float getStatusBarHeight();
}  // namespace Util
