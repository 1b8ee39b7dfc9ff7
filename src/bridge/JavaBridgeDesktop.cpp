/*
 * Supplies the desktop versions of the methods that the bridge calls by name. methods() builds the
 * table of names, signatures and small lambdas; these forward to the text filter, the stored
 * device id, the build settings or the billing object. The bridge checks arguments before a lambda
 * runs, so the lambdas read them unchecked. The quit hook and the device id file each have a mutex
 * of their own.
 */
#include "bridge/JavaBridgeDesktop.h"

#include <cstdint>
#include <mutex>
#include <random>

#include "bridge/Billing.h"
#include "bridge/BuildSettings.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {
std::mutex g_hookMutex;
std::function<void()> g_quitHook;
// Makes reading and creating the device id one step; two threads starting without a file would
// otherwise each make a different id.
std::mutex g_idMutex;

// The selector and the joiner are matched as well, or they would stay behind as invisible
// characters once the pictures around them are gone. They are matched on their own too, wherever
// they stand in a text.
bool isEmoji(uint32_t cp) {
  return (cp >= 0x1F000 && cp <= 0x1FAFF) ||  // pictographs, emoticons, flags' letters
         (cp >= 0x2600 && cp <= 0x27BF) ||    // symbols and dingbats
         (cp >= 0x2B00 && cp <= 0x2BFF) ||    // arrows and stars
         cp == 0xFE0F ||                      // emoji presentation selector
         cp == 0x200D ||                      // zero-width joiner of emoji sequences
         (cp >= 0xE0020 && cp <= 0xE007F);    // tag characters of flag sequences
}

// Length of the valid UTF-8 sequence at `i` and its code point; 0 when the
// byte there does not start one (overlong forms, surrogates and values past
// U+10FFFF are not valid).
size_t decodeUtf8(const std::string& s, size_t i, uint32_t& cp) {
  // Unsigned bytes, because the comparisons below would fail for bytes from 0x80 up where char is
  // signed. `i` must lie inside the string, and `cp` means nothing when the result is 0.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size();
  unsigned char b0 = p[i];
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  uint32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
    // The smallest code point that needs this length. The bytes C0 80 decode to 0, which is below
    // 0x80, and are refused as overlong.
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, and the check keeps the loop from
  // reading past it.
  if (i + len > n) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((p[i + k] & 0xC0) != 0x80) return 0;
    // Each following byte adds six bits: E2 98 83 goes from 0x2 to 0x98 to 0x2603.
    cp = (cp << 6) | (p[i + k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Accepts 16 to 64 lowercase hex digits, a wider range than the 32 that newId() makes. Uppercase
// digits are refused.
bool isValidId(const std::string& id) {
  if (id.size() < 16 || id.size() > 64) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string newId() {
  std::random_device rd;
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 4; ++i) {  // 128 random bits as 32 hex digits
    uint32_t v = rd();
    for (int k = 0; k < 4; ++k) {
      // Lowest byte first, and within a byte the high digit first: 0x12345678 becomes "78563412".
      id.push_back(hex[(v >> (8 * k + 4)) & 0xF]);
      id.push_back(hex[(v >> (8 * k)) & 0xF]);
    }
  }
  return id;
}

// The result for methods whose signature ends in V.
JavaValue none() { return JavaValue(); }
}  // namespace

void JavaBridgeDesktop::setQuitHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_quitHook = std::move(hook);
}

// Keeps valid characters byte for byte and drops emoji and broken bytes, so the result is valid
// UTF-8 and no longer than the input.
std::string JavaBridgeDesktop::filterEmoji(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    uint32_t cp = 0;
    size_t len = decodeUtf8(text, i, cp);
    if (len == 0) {
      // Only one byte is skipped, not the length the lead byte announced, so in E2 41 the letter A
      // survives.
      ++i;  // drop the stray byte and resynchronise on the next one
      continue;
    }
    if (!isEmoji(cp)) out.append(text, i, len);
    i += len;
  }
  return out;
}

std::string JavaBridgeDesktop::uniqueDeviceId() {
  std::lock_guard<std::mutex> lock(g_idMutex);
  auto* fu = engine::FileUtils::getInstance();
  std::string path = fu->getWritablePath() + "device_id";
  std::string stored = fu->getStringFromFile(path);
  while (!stored.empty() && (stored.back() == '\n' || stored.back() == '\r' || stored.back() == ' ')) stored.pop_back();
  // The newline added when the id is saved has been stripped by now; it would fail the hex check.
  if (isValidId(stored)) return stored;
  if (!stored.empty()) GR_LOGW("device id in %s is unreadable; making a new one", path.c_str());
  std::string id = newId();
  if (!fu->writeStringToFile(id + "\n", path))
    GR_LOGE("cannot keep the device id in %s; it will change on the next run", path.c_str());
  return id;
}

std::vector<JavaBridge::Registration> JavaBridgeDesktop::methods() {
  const std::string cls = JavaBridge::UTILS_CLASS;
  return {
      {cls, "quit", "()V",
       [](const std::vector<JavaValue>&) {
         std::function<void()> hook;
         {
           std::lock_guard<std::mutex> lock(g_hookMutex);
           // Copied under the lock and run after it is released, so a hook may itself call
           // setQuitHook.
           hook = g_quitHook;
         }
         if (hook)
           hook();
         else
           GR_LOG("quit requested, but nothing closes the app");
         return none();
       }},
      {cls, "filterEmoji", "(Ljava/lang/String;)Ljava/lang/String;",
       [](const std::vector<JavaValue>& a) { return JavaValue(filterEmoji(a[0].asString())); }},
      {cls, "getUniquePsuedoID", "()Ljava/lang/String;",
       [](const std::vector<JavaValue>&) { return JavaValue(uniqueDeviceId()); }},
      {cls, "getVersionCode", "()I",
       [](const std::vector<JavaValue>&) { return JavaValue(BuildSettings::versionCode()); }},
      {cls, "getPublishChannel", "()Ljava/lang/String;",
       [](const std::vector<JavaValue>&) { return JavaValue(BuildSettings::channel()); }},
      {cls, "upgradeApk", "(Ljava/lang/String;I)V",
       [](const std::vector<JavaValue>& a) {
         // A desktop build is not upgraded in place; the address is shown
         // for the developer, nothing is downloaded or opened.
         GR_LOG("upgrade to version %d offered at %s (not installed on desktop)", a[1].asInt(),
                a[0].asString().c_str());
         return none();
       }},
      {cls, "isGooglePlayBillingEnabled", "()Z",
       [](const std::vector<JavaValue>&) { return JavaValue(Billing::getInstance()->isGooglePlayBillingEnabled()); }},
      {cls, "purchaseByGooglePlay", "(Ljava/lang/String;)V",
       [](const std::vector<JavaValue>& a) {
         // The bridge call carries no outcome back; the sandbox reports it through the exported
         // Google Play callback, from another thread.
         Billing::getInstance()->purchaseByGooglePlay(a[0].asString());
         return none();
       }},
      {cls, "wxPay", "(Ljava/lang/String;)V",
       [](const std::vector<JavaValue>& a) {
         // Answered in the same way, but through the WeChat callback, so the two kinds of payment
         // reach separate handlers.
         Billing::getInstance()->wxPay(a[0].asString());
         return none();
       }},
  };
}
