/*
 * Gathers independent helpers for jelly names, times and dates, emoji filtering, node scaling and
 * opacity, and picture downloads. Most compute their answer at once from their arguments.
 * downloadImage alone works in stages: it sends a request, a worker decodes the answer into a
 * shared record, and a later callback turns that record into a texture for the caller.
 */
#include "core/Util.h"

#include <sys/time.h>

#include <cstdio>
#include <memory>

#include "bridge/JavaBridge.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace {
// Indexed by JellyType; index 0 has no word.
const char* const kJellyWords[JELLY_TYPE_COUNT] = {"", "red", "yellow", "blue", "white", "orange", "avatar"};
// Has to keep the same order as kJellyWords, since strToJellyType looks up both with one index.
const char* const kJellyWordsUpper[JELLY_TYPE_COUNT] = {"", "RED", "YELLOW", "BLUE", "WHITE", "ORANGE", "AVATAR"};

std::string twoDigits(long v) {
  char buf[32];
  // Two digits are a minimum, not a limit: 7 gives "07" and 125 gives "125".
  std::snprintf(buf, sizeof buf, "%02ld", v);
  return buf;
}
}  // namespace

namespace Util {
std::string jellyTypeToStr(JellyType type, bool localized) {
  const int t = static_cast<int>(type);
  // Guards the array index below, as an enum value cast from a number may lie outside the table.
  if (t < JELLY_RED || t > JELLY_AVATAR) return "";
  if (!localized) return kJellyWords[t];
  // The lower-case word is the lookup key, so a missing entry still yields the English word.
  return Singleton<Localization>::getInstance()->getLocalizedString(kJellyWords[t]);
}

JellyType strToJellyType(const std::string& word) {
  // Starting at JELLY_RED keeps an empty word from matching the empty entry at index 0. Only
  // all-lower or all-upper spellings match: "Red" gives JELLY_NONE.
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
  // There is no hour part, so minutes run past 59: 3725 seconds give "62:05".
  return twoDigits(seconds / 60) + ":" + twoDigits(seconds % 60);
}

std::string getFormattedDate(const std::tm& localDate) {
  char buf[32];
  // tm_year counts from 1900 and tm_mon from 0, so year 100, month 0 and day 9 give "20000109".
  std::snprintf(buf, sizeof buf, "%d%02d%02d", localDate.tm_year + 1900, localDate.tm_mon + 1, localDate.tm_mday);
  return buf;
}

std::string getFormattedDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return getFormattedDate(local);
}

std::string filterEmoji(const std::string& text) {
  auto filtered = JavaBridge::callStaticStringMethod(JavaBridge::UTILS_CLASS, "filterEmoji",
                                                     "(Ljava/lang/String;)Ljava/lang/String;", text);
  // Without a filter the caller gets an empty text, not the unfiltered one.
  if (!filtered) {
    GR_LOGE("filterEmoji: no emoji filter in the platform layer");
    return "";
  }
  return *filtered;
}

float getStatusBarHeight() { return 0.0f; }

void scaleToSize(engine::Node* node, float width, float height) {
  if (!node) return;
  const engine::Size& size = node->getContentSize();
  // A side of zero cannot be scaled to a size, so that axis keeps its scale. The axes are
  // independent: a 100 by 50 node fitted to 200 by 200 gets scales 2 and 4.
  if (size.width != 0.0f) node->setScaleX(width / size.width);
  if (size.height != 0.0f) node->setScaleY(height / size.height);
}

void setCascadeOpacityEnabledRecursively(engine::Node* node, bool enabled) {
  if (!node) return;
  node->setCascadeOpacityEnabled(enabled);
  // Reaches only the nodes present now; children added later keep their own setting.
  for (const auto& child : node->getChildren()) setCascadeOpacityEnabledRecursively(child.get(), enabled);
}

void downloadImage(const std::string& url, std::function<void(engine::RefPtr<engine::Texture2D>)> done) {
  engine::RefPtr<engine::HttpRequest> request(new engine::HttpRequest());
  request->setUrl(url);
  request->setRequestType(engine::HttpRequest::Type::GET);
  request->setMaxResponseSize(MAX_PICTURE_BYTES);
  // Decoded on the client's worker, so a large picture never holds up a
  // frame; only its checked, decoded pixels reach the main thread.
  struct Decoded {
    engine::DecodedImage image;
    std::string error;
    bool ok = false;
  };
  // Both lambdas share ownership, so the record outlives this function and lasts until the request
  // has let go of them.
  auto decoded = std::make_shared<Decoded>();
  request->setResponseProcessor([decoded](engine::HttpResponse* response) {
    // The division accepts every 2xx status: 204 / 100 is 2, 404 / 100 is 4. Returning leaves `ok`
    // false.
    if (!response->isSucceed() || response->getResponseCode() / 100 != 2) return;
    std::vector<char>* body = response->getResponseData();
    if (body->empty()) {
      decoded->error = "empty";
      return;
    }
    engine::ImageLimits limits;
    limits.maxWidth = MAX_PICTURE_SIDE;
    limits.maxHeight = MAX_PICTURE_SIDE;
    decoded->ok = engine::decodeImage(reinterpret_cast<const unsigned char*>(body->data()), body->size(), limits,
                                      decoded->image, decoded->error);
    // Swapping with an empty vector releases the memory of the encoded picture, which clear()
    // would keep.
    std::vector<char>().swap(*body);
  });
  request->setResponseCallback([url, done, decoded](engine::HttpClient*, engine::HttpResponse* response) {
    // On failure `done` is not called, so a caller has to cope with never hearing back.
    if (!response || !response->isSucceed() || response->getResponseCode() / 100 != 2) {
      GR_LOGW("downloadImage: %s failed: %s", url.c_str(), response ? response->getErrorBuffer() : "");
      return;
    }
    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
    // `ok` is tested first, so pixels from a failed decode never reach the texture. The image is
    // moved because nothing needs it afterwards.
    if (!decoded->ok || !texture->initWithDecodedImage(std::move(decoded->image))) {
      GR_LOGW("downloadImage: %s refused: %s", url.c_str(), decoded->error.c_str());
      return;
    }
    if (done) done(texture);
  });
  engine::HttpClient::getInstance()->send(request);
}
}  // namespace Util
