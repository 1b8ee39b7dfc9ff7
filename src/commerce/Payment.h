// The single front for real-money purchases: the shop's diamond packs, the
// removal of advertisements and the donation. One purchase runs at a time.
// Where the Java layer reports Google Play billing, the purchase goes to it
// with the item's product id; otherwise the game server prepares a WeChat
// payment ("/payment/preWxPay") and the Java layer opens WeChat with it. The
// outcome comes back through the exported billing callbacks, possibly on
// another thread, and reaches the caller's completion on the main thread
// 0.5 s later ("payment_delay"). What a purchase grants is the caller's to do.
//
// A purchase whose outcome never arrives (the Java layer never calls back)
// would hold every later purchase off for the rest of the run: after
// getTimeout() seconds of game time it ends as failed.
#pragma once
#include <functional>
#include <string>

class Payment {
 public:
  // On int, so that any value handed in can be checked rather than being undefined.
  enum Item : int {
    ITEM_NONE = 0,
    ITEM_DIAMOND_100 = 1,
    ITEM_DIAMOND_320 = 2,
    ITEM_DIAMOND_550 = 3,
    ITEM_DIAMOND_1200 = 4,
    ITEM_DIAMOND_3000 = 5,
    ITEM_DIAMOND_8000 = 6,
    ITEM_NO_ADVERTISE = 7,
    ITEM_DONATE = 8,
  };
  static constexpr int ITEM_COUNT = 9;  // values 0 to 8

  // Called exactly once per started purchase: (true, item) after payment,
  // (false, item) after a failure or a cancellation.
  using Completion = std::function<void(bool success, Item item)>;

  static constexpr const char* DELAY_KEY = "payment_delay";
  static constexpr const char* TIMEOUT_KEY = "payment_timeout";
  static constexpr float OUTCOME_DELAY = 0.5f;
  // Long enough for a person to finish any payment sheet, short enough that
  // a purchase nobody answers does not block the shop for the whole run.
  static constexpr float DEFAULT_TIMEOUT = 600.0f;
  static constexpr int PREPAY_TIMEOUT = 20;  // connection time-out of "/payment/preWxPay", s
  static constexpr float TOAST_SECONDS = 3.0f;

  Payment();
  ~Payment();
  Payment(const Payment&) = delete;
  Payment& operator=(const Payment&) = delete;

  // Takes the outcomes of both billing callbacks (their handlers hand each
  // code to the main thread).
  void init();

  // Starts a purchase. Ignored (the completion is dropped, never called)
  // while another purchase runs, and for ITEM_NONE or a value that is no item.
  void purchase(Item item, Completion completion);

  Item getItem() const { return _item; }
  bool isPurchasing() const { return _item != ITEM_NONE; }

  // The Google Play product id of an item ("" for none or an unknown value).
  static std::string productId(Item item);
  // The item sold under a product id; ITEM_NONE for an unknown one.
  static Item itemForProduct(const std::string& productId);
  // Localized title and price text of an item, as the shop shows them
  // ("550 Diamonds", "$4.99"); empty for none.
  static std::string title(Item item);
  static std::string priceText(Item item);

  void setTimeout(float seconds) { _timeout = seconds; }
  float getTimeout() const { return _timeout; }

  // Finish the purchase in progress (the completion may start the next one).
  void _purchaseSuccess();
  void _purchaseFails(const std::string& reason);
  // An outcome code on the main thread, once its 0.5 s have passed:
  // 0 paid, -2 cancelled, anything else failed.
  void _onOutcome(int code);
  // Hands an outcome code from any thread to the main thread's timer.
  static void _receiveOutcome(int code);

 private:
  void _preparePayment();
  void _finish(bool success);
  void _event(const char* what, Item item) const;

  Item _item = ITEM_NONE;
  Completion _completion;
  // Which purchase a late server answer belongs to: answers for one that has
  // already ended are dropped.
  unsigned _serial = 0;
  float _timeout = DEFAULT_TIMEOUT;
};
