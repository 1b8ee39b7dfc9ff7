// Real-money purchases: the events and toasts of each outcome, the hand-over
// of an outcome to the main thread, one purchase at a time, the time-out of a
// purchase nobody answers, and the WeChat path against a loopback server.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameObservers.h"
#include "bridge/Billing.h"
#include "bridge/BillingSandbox.h"
#include "bridge/Exports.h"
#include "bridge/JavaBridge.h"
#include "bridge/JavaBridgeDesktop.h"
#include "commerce/Payment.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "engine/app/Director.h"
#include "engine/device/Device.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "integration/app/AppFixture.h"
#include "integration/player/PlayerTestServer.h"
#include "net/HttpHelper.h"

namespace {
// Records how a purchase ended. The function from fn() keeps a pointer to this object, so the
// object must stay in place until the purchase is over. An item of -1 means the completion has not
// run.
struct Completed {
  int calls = 0;
  bool success = false;
  int item = -1;
  Payment::Completion fn() {
    return [this](bool ok, Payment::Item i) {
      ++calls;
      success = ok;
      item = i;
    };
  }
};

// Runs purchases against a billing sandbox and a local server, while the observers record reports
// and toasts. An outcome passes from the sandbox to the payment, which hands it over on the main
// thread, so nothing completes there unless the test runs frames.
class PaymentTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The toasts are compared as English text, so the language is fixed before the texts are
    // loaded.
    engine::Device::setLanguageOverride("en");
    auto* texts = Singleton<Localization>::getInstance();
    texts->prepareLocal(true);
    texts->init();
    Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
    // Billing takes ownership on the next line. The plain pointer is kept to steer the sandbox and
    // is not to be used once TearDown has replaced the instance.
    sandbox = new BillingSandbox();
    Billing::setInstance(std::unique_ptr<Billing>(sandbox));
    payment = Singleton<Payment>::getInstance();
    payment->init();
  }
  void TearDown() override {
    // The sandbox answers from threads of its own. They have to finish before the instance is
    // replaced, or one could still be working on an object that is gone.
    sandbox->waitForPending();
    Billing::setInstance(nullptr);
    Exports::setGooglePlayBillingHandler(nullptr);
    Exports::setWXPayHandler(nullptr);
    engine::Device::setLanguageOverride("");
    AppFixture::TearDown();
  }
  // Frames, with room for the loopback server and the sandbox's threads.
  void run(float seconds) {
    // With the sandbox's answers already delivered, the time until a completion depends on the
    // frames counted below and not on thread timing.
    sandbox->waitForPending();
    // The small margin keeps rounding in the summed steps from adding a frame: 0.4 s is meant to
    // be 24 frames.
    for (float t = 0; t < seconds - 1e-6f; t += 1.0f / 60) {
      engine::Director::getInstance()->mainLoop(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  // Gives up after 2000 frames, about 33 s of game time, and returns the condition's final state
  // so that the caller can assert on it.
  bool runUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) run(1.0f / 60);
    return done();
  }
  // Keeps only the names that begin with "payment_", in the order they were reported, so other
  // events do not disturb the comparisons.
  std::vector<std::string> paymentEvents() const {
    std::vector<std::string> out;
    for (const std::string& e : reports.events)
      if (e.rfind("payment_", 0) == 0) out.push_back(e);
    return out;
  }
  // Counts over the whole test, because the server's list keeps growing; for a single purchase,
  // compare with the count taken before it.
  int requestsTo(const std::string& path) {
    int n = 0;
    for (const auto& s : server.seen()) n += s.path == path;
    return n;
  }

  playertest::TestServer server;
  BillingSandbox* sandbox = nullptr;
  Payment* payment = nullptr;
  AnalyticsReports reports;
  Toasts toasts;
};
}  // namespace

TEST_F(PaymentTest, GooglePlayPurchaseIsHandedOverAfterHalfASecondAndReportsEachStep) {
  sandbox->setOutcome(0);
  Completed done;
  payment->purchase(Payment::ITEM_DIAMOND_550, done.fn());
  EXPECT_TRUE(toasts.spinning);
  EXPECT_EQ(payment->getItem(), Payment::ITEM_DIAMOND_550);
  // 0.4 s stays short of the 0.5 s hand-over; the 0.2 s further down brings it to 0.6 s and past
  // it.
  run(0.4f);
  EXPECT_EQ(done.calls, 0) << "the outcome waits 0.5 s on the main thread";
  EXPECT_TRUE(toasts.spinning);
  run(0.2f);
  EXPECT_EQ(done.calls, 1);
  EXPECT_TRUE(done.success);
  EXPECT_EQ(done.item, Payment::ITEM_DIAMOND_550);
  EXPECT_FALSE(payment->isPurchasing());
  EXPECT_FALSE(toasts.spinning);
  EXPECT_EQ(toasts.all, std::vector<std::string>{"Purchase succeeded!@3"});
  // The number at the end is that of the item, 3 for ITEM_DIAMOND_550. "payment_delay" comes
  // between the start and the outcome and carries none.
  EXPECT_EQ(paymentEvents(), (std::vector<std::string>{"payment_start_3", "payment_android_start_3", "payment_delay",
                                                       "payment_succeed_3", "payment_android_succeed_3"}));
  // More frames, so that a request sent late would still be counted.
  run(0.5f);
  EXPECT_EQ(requestsTo("/payment/preWxPay"), 0) << "Google Play billing needs no server";
}

TEST_F(PaymentTest, OutcomeCodesOfBothPathsEndThePurchaseWithTheirToast) {
  struct Case {
    bool googlePlay;
    int code;
    bool success;
    const char* toast;
  };
  // Both paths read the codes alike: 0 is success, -2 is a cancel with its own words, and another
  // code such as 5 is a plain failure.
  const Case cases[] = {
      {true, 0, true, "Purchase succeeded!@3"},
      {true, -2, false, "Purchase failed: Payment canceled@3"},
      {true, 5, false, "Purchase failed: Payment failed@3"},
      {false, 0, true, "Purchase succeeded!@3"},
      {false, -2, false, "Purchase failed: Payment canceled@3"},
      {false, 5, false, "Purchase failed: Payment failed@3"},
  };
  // Only the WeChat rows use this answer: they need a prepared payment before the sandbox is asked
  // for its outcome.
  server.reply("/payment/preWxPay", R"({"returnCode":"000000","prepayInfo":"prepay-42"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.googlePlay ? "Google Play " : "WeChat ") + std::to_string(c.code));
    sandbox->setGooglePlayBillingEnabled(c.googlePlay);
    sandbox->setOutcome(c.code);
    // The observers last for the whole test, so the rows before must be cleared away for exact
    // comparisons.
    toasts.all.clear();
    reports.events.clear();
    Completed done;
    payment->purchase(Payment::ITEM_DIAMOND_100, done.fn());
    // The WeChat rows include a round trip to the server, whose length in frames is not fixed, so
    // this waits for the result and not for a set time.
    ASSERT_TRUE(runUntil([&] { return done.calls > 0; }));
    // Longer than the 0.5 s hand-over, so a second completion of the same purchase would be caught
    // by the count below.
    run(0.6f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.success, c.success);
    EXPECT_EQ(done.item, Payment::ITEM_DIAMOND_100);
    EXPECT_EQ(toasts.all, std::vector<std::string>{c.toast});
    EXPECT_FALSE(toasts.spinning);
    const std::string end = c.success ? "succeed_1" : "fail_1";
    EXPECT_EQ(paymentEvents(), (std::vector<std::string>{"payment_start_1", "payment_android_start_1", "payment_delay",
                                                         "payment_" + end, "payment_android_" + end}));
  }
}

TEST_F(PaymentTest, NoItemAndASecondPurchaseWhileOneRunsAreIgnored) {
  // One recorder serves all three calls: no item, a number above the range and one below it. None
  // of them may start a purchase, show the spinner or call back.
  Completed none;
  payment->purchase(Payment::ITEM_NONE, none.fn());
  payment->purchase(static_cast<Payment::Item>(9), none.fn());
  payment->purchase(static_cast<Payment::Item>(-1), none.fn());
  EXPECT_FALSE(payment->isPurchasing());
  EXPECT_FALSE(toasts.spinning);
  run(1.0f);
  EXPECT_EQ(none.calls, 0);
  EXPECT_TRUE(paymentEvents().empty());

  ::setenv("GUMMYRACE_BILLING_SANDBOX", "none", 1);
  // While the variable says "none" the sandbox gives no answer, so the first purchase is still
  // open when the second is asked for.
  Completed first, second;
  payment->purchase(Payment::ITEM_DIAMOND_320, first.fn());
  payment->purchase(Payment::ITEM_DIAMOND_8000, second.fn());
  ::unsetenv("GUMMYRACE_BILLING_SANDBOX");
  EXPECT_EQ(payment->getItem(), Payment::ITEM_DIAMOND_320);
  // Delivers the missing outcome by hand, through the function the platform calls. Code 0 is
  // success.
  Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, 0);
  run(0.6f);
  EXPECT_EQ(first.calls, 1);
  EXPECT_TRUE(first.success);
  // The second purchase is dropped, not queued: its completion never runs, and the events below
  // name only item 2.
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(paymentEvents(), (std::vector<std::string>{"payment_start_2", "payment_android_start_2", "payment_delay",
                                                       "payment_succeed_2", "payment_android_succeed_2"}));
}

// A purchase whose outcome never comes used to hold every later purchase off
// for the rest of the run.
TEST_F(PaymentTest, APurchaseNobodyAnswersEndsAsFailedAfterItsTimeOut) {
  // The default is checked before it is shortened for this test.
  EXPECT_FLOAT_EQ(payment->getTimeout(), 600.0f);
  payment->setTimeout(5.0f);
  ::setenv("GUMMYRACE_BILLING_SANDBOX", "none", 1);
  Completed lost;
  payment->purchase(Payment::ITEM_DIAMOND_1200, lost.fn());
  // 4.8 s is just inside the 5 s limit; the 0.4 s that follows brings it to 5.2 s and over it.
  run(4.8f);
  EXPECT_EQ(lost.calls, 0);
  EXPECT_TRUE(payment->isPurchasing());
  run(0.4f);
  EXPECT_EQ(lost.calls, 1);
  EXPECT_FALSE(lost.success);
  EXPECT_FALSE(payment->isPurchasing());
  EXPECT_FALSE(toasts.spinning);
  // A time-out has no reason to give, so the toast is the bare failure text.
  EXPECT_EQ(toasts.all, std::vector<std::string>{"Purchase failed@3"});

  // An outcome that turns up after the time-out is not taken for the next purchase.
  Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, 0);
  // Longer than the hand-over delay, so the late outcome has had its chance to call the completion
  // a second time.
  run(0.6f);
  EXPECT_EQ(lost.calls, 1);

  // The shop works again; the time-out of the ended purchase does not end this one.
  ::unsetenv("GUMMYRACE_BILLING_SANDBOX");
  sandbox->setOutcome(0);
  Completed next;
  // Back to the long limit, so that only a leftover timer of the lost purchase could end the next
  // one early.
  payment->setTimeout(600.0f);
  payment->purchase(Payment::ITEM_DIAMOND_100, next.fn());
  run(0.6f);
  EXPECT_EQ(next.calls, 1);
  EXPECT_TRUE(next.success);
}

TEST_F(PaymentTest, BillingWithoutItsPurchaseMethodFailsAtOnce) {
  JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "purchaseByGooglePlay", "(Ljava/lang/String;)V");
  Completed done;
  payment->purchase(Payment::ITEM_DIAMOND_3000, done.fn());
  // No frame has run since purchase(), so the failure is reported from inside that call and does
  // not wait for the hand-over.
  EXPECT_EQ(done.calls, 1);
  EXPECT_FALSE(done.success);
  EXPECT_FALSE(payment->isPurchasing());
  EXPECT_FALSE(toasts.spinning);
  EXPECT_EQ(toasts.all, std::vector<std::string>{"Purchase failed@3"});
  // Registered methods outlast the test, so the desktop's own implementation is put back for those
  // that follow.
  for (const auto& m : JavaBridgeDesktop::methods())
    if (m.method == "purchaseByGooglePlay") JavaBridge::registerMethod(m.cls, m.method, m.sig, m.impl);
}

TEST_F(PaymentTest, WeChatPathAsksTheServerToPrepareThePayment) {
  // With Google Play billing off, purchases take the WeChat path: ask the server first, then pay
  // with what it answers.
  sandbox->setGooglePlayBillingEnabled(false);
  sandbox->setOutcome(0);
  struct Case {
    const char* name;
    const char* answer;  // null: nobody listens on the server's port
    bool success;
    std::vector<std::string> toasts;
  };
  // A refusal, an unreadable answer and a missing server all give the network toast and then the
  // failure. A refusal counts even if it carries prepayInfo. An accepted answer without prepayInfo
  // shows the server's payMsg as the reason, in one toast.
  const Case cases[] = {
      {"prepared", R"({"returnCode":"000000","prepayInfo":"appid=wx1&prepayid=7"})", true, {"Purchase succeeded!@3"}},
      {"refused",
       R"({"returnCode":"100001","prepayInfo":"appid=wx1"})",
       false,
       {"Please check your network connection@3", "Purchase failed@3"}},
      {"no prepayInfo",
       R"({"returnCode":"000000","payMsg":"item sold out"})",
       false,
       {"Purchase failed: item sold out@3"}},
      {"not JSON", "<html>busy</html>", false, {"Please check your network connection@3", "Purchase failed@3"}},
      {"no server", nullptr, false, {"Please check your network connection@3", "Purchase failed@3"}},
  };
  std::string wxPaid;
  // Replaces the platform method by one that notes its argument and then passes it on to the
  // sandbox, which still has to supply the outcome.
  JavaBridge::registerMethod(JavaBridge::UTILS_CLASS, "wxPay", "(Ljava/lang/String;)V",
                             [&](const std::vector<JavaValue>& a) {
                               wxPaid = a[0].asString();
                               Billing::getInstance()->wxPay(a[0].asString());
                               return JavaValue();
                             });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    toasts.all.clear();
    // Cleared so that a failing row cannot pass or fail on the text of the row before.
    wxPaid.clear();
    if (c.answer) {
      server.reply("/payment/preWxPay", c.answer);
    } else {
      // This server ends with the block, which leaves the base URL pointing at a port without a
      // listener.
      playertest::TestServer gone;
      Singleton<HttpHelper>::getInstance()->setBaseUrl(gone.url());
    }
    const int before = requestsTo("/payment/preWxPay");
    Completed done;
    payment->purchase(Payment::ITEM_DIAMOND_550, done.fn());
    ASSERT_TRUE(runUntil([&] { return done.calls > 0; }));
    run(0.6f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.success, c.success);
    EXPECT_FALSE(toasts.spinning);
    EXPECT_EQ(toasts.all, c.toasts);
    // The payment is started only after a good answer, and then with the server's prepayInfo
    // unchanged.
    EXPECT_EQ(wxPaid, c.success ? "appid=wx1&prepayid=7" : "");
    // No request reached the test's server in this row, so there is no body to look at. The base
    // URL goes back first, for the rows that may follow.
    if (!c.answer) {
      Singleton<HttpHelper>::getInstance()->setBaseUrl(server.url());
      continue;
    }
    ASSERT_EQ(requestsTo("/payment/preWxPay"), before + 1);
    // Each match overwrites the one before, which leaves the newest request, the one made by this
    // row.
    std::string body;
    for (const auto& seen : server.seen())
      if (seen.path == "/payment/preWxPay") body = seen.body;
    // The item travels as the number also used in the event names, 3 for ITEM_DIAMOND_550.
    EXPECT_NE(body.find("\"item\":3"), std::string::npos) << body;
    EXPECT_NE(body.find("\"quantity\":1"), std::string::npos) << body;
  }
  // The replacement refers to this test's local string, so it must not stay registered once the
  // test has returned.
  for (const auto& m : JavaBridgeDesktop::methods())
    if (m.method == "wxPay") JavaBridge::registerMethod(m.cls, m.method, m.sig, m.impl);
}

// On a desktop a person sees each purchase on the sandbox sheet and decides it.
TEST_F(PaymentTest, DesktopSheetShowsTheProductAndItsPriceAndAnswersWithTheChoice) {
  auto* scene = engine::Director::getInstance()->getRunningScene();
  // Counts the touches that get past the sheet. The listener claims each touch it is offered, so
  // anything the sheet lets through shows up here.
  int belowTouches = 0;
  auto below = engine::EventListenerTouchOneByOne::create();
  below->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++belowTouches, true; };
  engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);

  struct Case {
    bool pay;
    bool success;
  };
  // No outcome is set in this test, so the sandbox shows its sheet and the purchase stays open
  // until a button is tapped.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.pay ? "pay" : "cancel");
    Completed done;
    payment->purchase(Payment::ITEM_DIAMOND_550, done.fn());
    engine::Node* sheet = sandbox->getSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getParent(), scene);
    EXPECT_EQ(scene->getChildren().back(), sheet) << "drawn over everything";
    std::vector<std::string> shown;
    // A std::function and not auto, because the lambda calls itself to walk down the tree and
    // gather the text of each label.
    std::function<void(engine::Node*)> collect = [&](engine::Node* n) {
      if (auto* l = dynamic_cast<engine::Label*>(n)) shown.push_back(l->getString());
      for (auto& child : n->getChildren()) collect(child.get());
    };
    collect(sheet);
    for (const char* text : {"Sandbox payment", "550 Diamonds", "$4.99", "Pay", "Cancel"})
      EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;

    tap(engine::Vec2(614, 1900));  // above the sheet's panel: taken by the sheet, answers nothing
    // Twice the hand-over delay, so an answer wrongly given by the tap above would have arrived by
    // now.
    run(1.0f);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(belowTouches, 0);
    engine::Node* button = c.pay ? sandbox->getPayButton() : sandbox->getCancelButton();
    // A bounding box is given in the coordinates of the parent, so its middle is converted through
    // the parent, not through the button itself.
    const engine::Rect box = button->getBoundingBox();
    tap(button->getParent()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY())));
    // The sheet closes with the tap itself, while the completion still waits for the hand-over
    // that the next frames bring.
    EXPECT_EQ(sandbox->getSheet(), nullptr);
    run(0.6f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_EQ(done.success, c.success);
  }
  // The listener refers to a local counter, so it has to leave the shared dispatcher before the
  // test ends.
  engine::Director::getInstance()->getEventDispatcher()->removeEventListener(below.get());
}
