// The native functions the app's Java layer calls, under the names the JNI
// loader looks for. On desktop the platform code calls them itself (Escape
// calls the back key, the billing sandbox reports outcomes), so both builds
// run the same path. Environment and class are unused here and may be null.
//
// Each export runs the handler the game registered, on the caller's thread:
// the back key comes on the main thread, billing outcomes may come on any
// thread and the game's handler hands them to the main thread. Outcomes that
// arrive before a handler is registered are kept and delivered when it is.
#pragma once
#include <cstdint>
#include <functional>

extern "C" {
void Java_com_zel_gummyrace_Utils_onBackKeyDown(void* env, void* cls);
void Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(void* env, void* cls, int32_t code);
void Java_com_zel_gummyrace_Utils_onWXPayCallback(void* env, void* cls, int32_t code);
// The configured billing public key (base64 text); valid for the whole run.
const char* Java_com_zel_gummyrace_Utils_getGooglePlayBillingPublicKey(void* env, void* cls);
}

class Exports {
 public:
  using CodeHandler = std::function<void(int code)>;

  static void setBackKeyHandler(std::function<void()> handler);
  static void setGooglePlayBillingHandler(CodeHandler handler);
  static void setWXPayHandler(CodeHandler handler);
};
