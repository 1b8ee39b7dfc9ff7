#include "bridge/BillingSandbox.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "bridge/Exports.h"
#include "engine/base/Log.h"

BillingSandbox::~BillingSandbox() { waitForPending(); }

void BillingSandbox::setOutcome(std::optional<int> code) {
  std::lock_guard<std::mutex> lock(_mutex);
  _outcome = code;
}

int BillingSandbox::outcome() const {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_outcome) return *_outcome;
  }
  const char* v = std::getenv("GUMMYRACE_BILLING_OUTCOME");
  if (!v || !*v) return PAID;
  char* end = nullptr;
  errno = 0;
  long code = std::strtol(v, &end, 10);
  if (*end != '\0' || errno == ERANGE || code < INT_MIN || code > INT_MAX) {
    // A setting that cannot be read must not turn into a free purchase.
    GR_LOGW("GUMMYRACE_BILLING_OUTCOME '%s' is not a number; reporting a failed payment", v);
    return -1;
  }
  return static_cast<int>(code);
}

void BillingSandbox::purchaseByGooglePlay(const std::string& productId) {
  report(true, productId);
}

void BillingSandbox::wxPay(const std::string& prepayInfo) { report(false, "WeChat payment"); }

void BillingSandbox::report(bool googlePlay, const std::string& what) {
  int code = outcome();
  GR_LOG("billing sandbox: %s -> outcome %d", what.c_str(), code);
  std::lock_guard<std::mutex> lock(_mutex);
  _threads.emplace_back([googlePlay, code] {
    if (googlePlay)
      Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, code);
    else
      Java_com_zel_gummyrace_Utils_onWXPayCallback(nullptr, nullptr, code);
  });
}

void BillingSandbox::waitForPending() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    threads.swap(_threads);
  }
  for (auto& t : threads) t.join();
}
