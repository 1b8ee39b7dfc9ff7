// The platform's payment services behind the Java layer's billing methods.
// A purchase is only started here; its outcome comes back later, possibly on
// another thread, through the exported callbacks in Exports.h:
// Google Play purchases through Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback,
// WeChat payments through Java_com_zel_gummyrace_Utils_onWXPayCallback.
#pragma once
#include <memory>
#include <string>

class Billing {
 public:
  // Outcome codes of both callbacks; every other value is a failure.
  static constexpr int PAID = 0;
  static constexpr int CANCELLED = -2;

  virtual ~Billing() = default;

  // The platform's billing (the desktop sandbox unless replaced).
  static Billing* getInstance();
  // Replaces the billing in use (tests, other platforms); null restores the
  // default. The previous one is destroyed.
  static void setInstance(std::unique_ptr<Billing> billing);

  virtual bool isGooglePlayBillingEnabled() = 0;
  virtual void purchaseByGooglePlay(const std::string& productId) = 0;
  // `prepayInfo` is the game server's prepared payment text.
  virtual void wxPay(const std::string& prepayInfo) = 0;
};
