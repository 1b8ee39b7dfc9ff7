// Small free helpers shared by the whole game.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "core/JellyType.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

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

// Scales the node so that it is drawn exactly width x height points. An axis
// along which the node has no content size keeps its scale.
void scaleToSize(engine::Node* node, float width, float height);
// Sets cascading opacity on the node and every descendant, depth first.
void setCascadeOpacityEnabledRecursively(engine::Node* node, bool enabled);

// Fetches a picture with a plain GET (queued, no signature) and hands the
// decoded texture to `done`, which then holds it. Only PNG and JPEG pictures
// of at most MAX_PICTURE_BYTES declaring at most MAX_PICTURE_SIDE pixels a
// side are taken; they are decoded off the main thread. Nothing is called
// when the download fails, is empty or is refused. `done` runs on the main
// thread.
constexpr size_t MAX_PICTURE_BYTES = size_t(4) << 20;
constexpr int MAX_PICTURE_SIDE = 4096;
void downloadImage(const std::string& url, std::function<void(engine::RefPtr<engine::Texture2D>)> done);
}  // namespace Util
