/*
 * Passes events from the platform side to handlers the game has set. Each of the two payment paths
 * has its own channel, which queues codes while it has no handler and empties the queue when one
 * is installed. One mutex guards all handlers and queues, and it is released before a handler
 * runs.
 */
#include "bridge/Exports.h"

#include <mutex>
#include <string>
#include <vector>

#include "bridge/BuildSettings.h"
#include "engine/base/Log.h"

namespace {
std::mutex g_mutex;
std::function<void()> g_backKey;

// A handler plus the codes that came before it was set.
struct CodeChannel {
  Exports::CodeHandler handler;
  std::vector<int> waiting;
};
CodeChannel g_googlePlay;
CodeChannel g_wxPay;

void deliver(CodeChannel& channel, int code, const char* what) {
  Exports::CodeHandler handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!channel.handler) {
      GR_LOGW("%s outcome %d arrived before the game listens; kept", what, code);
      channel.waiting.push_back(code);
      return;
    }
    // Copied so that the call below runs without the lock; a handler that installs another handler
    // would otherwise deadlock on the mutex.
    handler = channel.handler;
  }
  handler(code);
}

void install(CodeChannel& channel, Exports::CodeHandler handler) {
  std::vector<int> waiting;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    channel.handler = handler;
    // An empty handler leaves the kept codes for a later one. A real handler takes them out of the
    // queue, so each kept code is delivered once, in order of arrival, on the installing thread.
    if (handler) waiting.swap(channel.waiting);
  }
  for (int code : waiting) handler(code);
}
}  // namespace

void Exports::setBackKeyHandler(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_backKey = std::move(handler);
}

void Exports::setGooglePlayBillingHandler(CodeHandler handler) { install(g_googlePlay, std::move(handler)); }

void Exports::setWXPayHandler(CodeHandler handler) { install(g_wxPay, std::move(handler)); }

extern "C" {
void Java_com_zel_gummyrace_Utils_onBackKeyDown(void*, void*) {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    handler = g_backKey;
  }
  if (handler) handler();
}

void Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(void*, void*, int32_t code) {
  deliver(g_googlePlay, code, "Google Play billing");
}

void Java_com_zel_gummyrace_Utils_onWXPayCallback(void*, void*, int32_t code) { deliver(g_wxPay, code, "WeChat pay"); }

const char* Java_com_zel_gummyrace_Utils_getGooglePlayBillingPublicKey(void*, void*) {
  // Static, because the returned pointer must outlive the call; the setting is therefore read only
  // at the first call.
  static const std::string key = BuildSettings::billingPublicKey();
  return key.c_str();
}
}
