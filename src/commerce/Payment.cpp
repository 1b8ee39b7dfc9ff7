/*
 * Runs one purchase at a time. purchase() records the item and its completion, starts the spinner
 * and the time limit, and hands over to Google Play billing or, where that is not enabled, to
 * WeChat with pre-payment data from the server. Both report to _receiveOutcome once init() has
 * registered it; the code then passes through the main-thread queue and a short delay to
 * _onOutcome. Success and failure both end in _finish, and _serial tells a late callback that its
 * purchase is over.
 */
#include "commerce/Payment.h"

#include "bridge/Exports.h"
#include "bridge/JavaBridge.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Scheduler.h"
#include "net/HttpHelper.h"
#include "net/PreWxPayRequest.h"
#include "net/PreWxPayResponse.h"
#include "services/Analytics.h"
#include "ui/ToastUtil.h"

namespace {
struct ItemInfo {
  const char* productId;
  int diamonds;  // 0: not a diamond pack
  // The title and price are Localization keys, not texts for display.
  const char* titleKey;
  const char* priceKey;
};

// Indexed by Payment::Item.
const ItemInfo ITEMS[Payment::ITEM_COUNT] = {
    {"", 0, "", ""},
    {"com.zel.gummyrace.0", 100, "Diamonds", "price_diamond100"},
    {"com.zel.gummyrace.1", 320, "Diamonds", "price_diamond320"},
    {"com.zel.gummyrace.2", 550, "Diamonds", "price_diamond550"},
    {"com.zel.gummyrace.3", 1200, "Diamonds", "price_diamond1200"},
    {"com.zel.gummyrace.4", 3000, "Diamonds", "price_diamond3000"},
    {"com.zel.gummyrace.5", 8000, "Diamonds", "price_diamond8000"},
    {"com.zel.gummyrace.no_advertise", 0, "Block Ads", "price_no_advertise"},
    {"com.zel.gummyrace.donate", 0, "Donate", "price_donate"},
};

// Guards the indexing of ITEMS: ITEM_NONE and numbers outside the table are refused.
bool isItem(int item) { return item > Payment::ITEM_NONE && item < Payment::ITEM_COUNT; }

std::string localized(const std::string& key) {
  return Singleton<Localization>::getInstance()->getLocalizedString(key);
}

ToastUtil* toasts() { return Singleton<ToastUtil>::getInstance(); }

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }
}  // namespace

Payment::Payment() = default;

Payment::~Payment() {
  // The scheduled callbacks hold a raw pointer to this object, so they must be cancelled before it
  // goes.
  scheduler()->unscheduleAllForTarget(this);
  Exports::setGooglePlayBillingHandler(nullptr);
  Exports::setWXPayHandler(nullptr);
}

void Payment::init() {
  Exports::setGooglePlayBillingHandler(&Payment::_receiveOutcome);
  Exports::setWXPayHandler(&Payment::_receiveOutcome);
}

std::string Payment::productId(Item item) { return isItem(item) ? ITEMS[item].productId : ""; }

Payment::Item Payment::itemForProduct(const std::string& productId) {
  // Starts after ITEM_NONE, whose row has an empty product id; an unknown id gives ITEM_NONE.
  for (int i = ITEM_NONE + 1; i < ITEM_COUNT; ++i)
    if (productId == ITEMS[i].productId) return static_cast<Item>(i);
  return ITEM_NONE;
}

std::string Payment::title(Item item) {
  if (!isItem(item)) return "";
  const ItemInfo& info = ITEMS[item];
  // A diamond pack puts its amount before the localized word, as in "100 Diamonds"; other items
  // have only the word.
  if (info.diamonds > 0) return std::to_string(info.diamonds) + " " + localized(info.titleKey);
  return localized(info.titleKey);
}

std::string Payment::priceText(Item item) { return isItem(item) ? localized(ITEMS[item].priceKey) : ""; }

// Sends two events per step: "start" for item 2 gives "payment_start_2" and
// "payment_android_start_2".
void Payment::_event(const char* what, Item item) const {
  const std::string n = std::to_string(static_cast<int>(item));
  Analytics* analytics = Singleton<Analytics>::getInstance();
  analytics->onEvent(std::string("payment_") + what + "_" + n);
  analytics->onEvent(std::string("payment_android_") + what + "_" + n);
}

// A call during a running purchase, or with something that is no item, returns without ever
// running its completion.
void Payment::purchase(Item item, Completion completion) {
  if (isPurchasing()) {
    GR_LOG("Payment: item %d asked for while item %d is being bought; ignored", int(item), int(_item));
    return;
  }
  if (!isItem(item)) return;
  _item = item;
  _completion = std::move(completion);
  // Callbacks capture this number and compare it later, so one left from an earlier purchase
  // cannot end a newer one.
  ++_serial;
  toasts()->startSpinning();
  _event("start", item);
  // A limit of 0 or less means the purchase waits for its outcome without end.
  if (_timeout > 0) {
    const unsigned serial = _serial;
    scheduler()->scheduleOnce(
        [this, serial](float) {
          if (serial != _serial || !isPurchasing()) return;
          GR_LOGW("Payment: no outcome for item %d after %.0f s; the purchase ends as failed", int(_item),
                  double(_timeout));
          _purchaseFails("");
        },
        this, _timeout, TIMEOUT_KEY);
  }

  if (JavaBridge::callStaticBoolMethod(JavaBridge::UTILS_CLASS, "isGooglePlayBillingEnabled", "()Z")) {
    // Billing was reported available; a Java layer without the purchase
    // method would never answer, so that ends the purchase at once.
    if (!JavaBridge::callStaticVoidMethod(JavaBridge::UTILS_CLASS, "purchaseByGooglePlay", "(Ljava/lang/String;)V",
                                          productId(item))) {
      GR_LOGE("Payment: purchaseByGooglePlay cannot be called");
      _purchaseFails("");
    }
    return;
  }
  _preparePayment();
}

void Payment::_preparePayment() {
  // From here the spinner runs until the server answers, stops, and starts again only if wxPay is
  // to be called.
  PreWxPayRequest request(static_cast<int>(_item), 1);
  const unsigned serial = _serial;
  Singleton<HttpHelper>::getInstance()->request(
      request,
      [this, serial](engine::HttpResponse* response) {
        // The purchase may have timed out while the request was under way; its spinner and toast
        // are already dealt with, so the answer must not touch them.
        if (serial != _serial || !isPurchasing()) {
          GR_LOG("Payment: a WeChat pre-payment answer came after its purchase ended; dropped");
          return;
        }
        PreWxPayResponse answer;
        answer.init(response);
        toasts()->stopSpinning();
        if (!answer.isSuccess()) {
          toasts()->makeToast(localized("Please check network connection"), TOAST_SECONDS);
          _purchaseFails("");
          return;
        }
        // The request succeeded but there is nothing to pay with, so the server's own message
        // becomes the reason shown to the player.
        if (answer.getPrepayInfo().empty()) {
          _purchaseFails(answer.getPayMsg());
          return;
        }
        toasts()->startSpinning();
        if (!JavaBridge::callStaticVoidMethod(JavaBridge::UTILS_CLASS, "wxPay", "(Ljava/lang/String;)V",
                                              answer.getPrepayInfo())) {
          GR_LOGE("Payment: wxPay cannot be called");
          _purchaseFails("");
        }
      },
      true, PREPAY_TIMEOUT);
}

void Payment::_receiveOutcome(int code) {
  engine::MainThreadQueue::instance().post([code] {
    Payment* payment = Singleton<Payment>::getInstance();
    // Scheduled with the payment as target, so that the destructor's unscheduleAllForTarget also
    // cancels a waiting outcome.
    scheduler()->scheduleOnce([payment, code](float) { payment->_onOutcome(code); }, payment, OUTCOME_DELAY, DELAY_KEY);
  });
}

void Payment::_onOutcome(int code) {
  if (!isPurchasing()) {
    // Its purchase already ended (it ran out of time): nothing waits for it.
    GR_LOGW("Payment: outcome %d arrived with no purchase running; dropped", code);
    return;
  }
  Singleton<Analytics>::getInstance()->onEvent(DELAY_KEY);
  toasts()->stopSpinning();
  // 0 is success and -2 a cancel by the player; any other code, such as -1, is shown as a failed
  // payment.
  if (code == 0)
    _purchaseSuccess();
  else if (code == -2)
    _purchaseFails(localized("payment canceled"));
  else
    _purchaseFails(localized("payment failed"));
}

// Ends the purchase in a fixed order: stop the time limit, take the completion and item out,
// become idle, then call back. The item is copied first because the completion and the event still
// need it after _item is cleared.
void Payment::_finish(bool success) {
  scheduler()->unschedule(TIMEOUT_KEY, this);
  Completion completion = std::move(_completion);
  _completion = nullptr;
  const Item item = _item;
  // Idle before the completion runs, so that it may start the next purchase.
  _item = ITEM_NONE;
  if (completion) completion(success, item);
  _event(success ? "succeed" : "fail", item);
}

void Payment::_purchaseSuccess() {
  if (!isPurchasing()) return;
  _finish(true);
  toasts()->makeToast(localized("purchase succeeds"), TOAST_SECONDS);
  // The completion may have started another purchase; its spinner must then keep turning.
  if (!isPurchasing()) toasts()->stopSpinning();
}

// An empty reason shows the plain failure text; otherwise the reason follows it after a colon. The
// completion has already run by the time the toast appears.
void Payment::_purchaseFails(const std::string& reason) {
  if (!isPurchasing()) return;
  _finish(false);
  const std::string text = localized("purchase fails");
  toasts()->makeToast(reason.empty() ? text : text + ": " + reason, TOAST_SECONDS);
  if (!isPurchasing()) toasts()->stopSpinning();
}
