/*
 * Calls the bridge the way the game does, by class, method name and JNI signature, and checks both
 * what comes back and what is refused. Answers return as optionals or success flags, while billing
 * outcomes travel the other way, from the exported Java_ functions or the sandbox's threads into
 * handlers set on Exports. The handlers, the quit hook, the billing instance, the FileUtils
 * singleton and the environment outlive a test. Handlers that capture a test's locals are
 * therefore cleared before those locals go out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "bridge/BillingSandbox.h"
#include "bridge/BuildSettings.h"
#include "bridge/Exports.h"
#include "bridge/JavaBridge.h"
#include "bridge/JavaBridgeDesktop.h"
#include "engine/io/FileUtils.h"
#include "unit/engine/io/TempDir.h"

namespace {
const std::string kUtils = JavaBridge::UTILS_CLASS;

// The fallback is a text no case expects. An empty one would let the "removed" cases pass even if
// the method were never reached.
std::string filter(const std::string& s) {
  return JavaBridge::callStaticStringMethod(kUtils, "filterEmoji", "(Ljava/lang/String;)Ljava/lang/String;", s)
      .value_or("<not called>");
}
}  // namespace

TEST(JavaBridge, FilterEmojiRemovesEmojiAndInvalidBytes) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  // Several literals are split before the "b" because a hex escape takes in all hex digits that
  // follow, so "\x80b" would read as one escape. The invalid inputs sit on exact limits: ED A0 BD
  // would decode to the surrogate U+D83D, C0 AF is a two-byte form of "/", and F4 90 80 80 would
  // be 0x110000, one past the last code point.
  const Case cases[] = {
      {"plain ascii", "Player 1", "Player 1"},
      {"chinese kept", "\xe5\xb0\x8f\xe6\x98\x8e", "\xe5\xb0\x8f\xe6\x98\x8e"},
      {"accents kept", "Jos\xc3\xa9", "Jos\xc3\xa9"},
      {"face removed",
       "a\xf0\x9f\x98\x80"
       "b",
       "ab"},                                                                    // U+1F600
      {"first of block", "\xf0\x9f\x80\x80", ""},                                // U+1F000
      {"last of block", "\xf0\x9f\xab\xbf", ""},                                 // U+1FAFF
      {"past the block kept", "\xf0\x9f\xac\x80", "\xf0\x9f\xac\x80"},           // U+1FB00
      {"sun removed", "\xe2\x98\x80", ""},                                       // U+2600
      {"dingbat end removed", "\xe2\x9e\xbf", ""},                               // U+27BF
      {"before symbols kept", "\xe2\x97\xbf", "\xe2\x97\xbf"},                   // U+25FF
      {"star removed", "\xe2\xad\x90", ""},                                      // U+2B50
      {"heart with selector", "\xe2\x9d\xa4\xef\xb8\x8f!", "!"},                 // U+2764 U+FE0F
      {"joined family", "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9", ""},     // U+1F468 ZWJ U+1F469
      {"flag letters", "\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3", ""},                  // U+1F1E8 U+1F1F3
      {"tag sequence", "\xf0\x9f\x8f\xb4\xf3\xa0\x81\xa7\xf3\xa0\x81\xbf", ""},  // U+1F3F4 U+E0067 U+E007F
      {"encoded surrogate dropped",
       "a\xed\xa0\xbd"
       "b",
       "ab"},
      {"overlong dropped",
       "a\xc0\xaf"
       "b",
       "ab"},
      {"stray continuation dropped",
       "a\x80"
       "b",
       "ab"},
      {"truncated sequence dropped", "ab\xe5\xb0", "ab"},
      {"past U+10FFFF dropped", "a\xf4\x90\x80\x80", "a"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    // A failed EXPECT does not stop the loop, so the trace is what tells which case it came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(filter(c.in), c.out);
  }
}

TEST(JavaBridge, MissingMethodOrMismatchedCallLeavesTheDefault) {
  std::string name = "guest";
  // The pattern callers rely on: the variable is assigned just when the optional holds a value, so
  // a failed call leaves the default untouched.
  if (auto v = JavaBridge::callStaticStringMethod(kUtils, "noSuchMethod", "()Ljava/lang/String;")) name = *v;
  EXPECT_EQ(name, "guest");

  int version = 7;
  // Known method, different signature: not the same method.
  if (auto v = JavaBridge::callStaticIntMethod(kUtils, "getVersionCode", "()J")) version = *v;
  // The class is part of the lookup too: the right name and signature under another class find
  // nothing.
  if (auto v = JavaBridge::callStaticIntMethod("com/other/Utils", "getVersionCode", "()I")) version = *v;
  EXPECT_EQ(version, 7);
  // Right signature, wrong arguments or wrong result kind.
  EXPECT_FALSE(JavaBridge::callStaticStringMethod(kUtils, "filterEmoji", "(Ljava/lang/String;)Ljava/lang/String;", 5));
  // The signature asks for one string and the call passes none.
  EXPECT_FALSE(JavaBridge::callStaticStringMethod(kUtils, "filterEmoji", "(Ljava/lang/String;)Ljava/lang/String;"));
  // The method and signature exist, but the result is an int, so asking for it through the void
  // call reports failure.
  EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kUtils, "getVersionCode", "()I"));
  EXPECT_FALSE(JavaBridge::callStaticVoidMethod(kUtils, "nope", "()V"));

  // A method that goes away stops answering.
  ASSERT_TRUE(JavaBridge::registerMethod(kUtils, "getLuckyNumber", "(J)I", [](const std::vector<JavaValue>& a) {
    return JavaValue(static_cast<int>(a[0].asLong() + 1));
  }));
  EXPECT_EQ(JavaBridge::callStaticIntMethod(kUtils, "getLuckyNumber", "(J)I", 6), 7);  // int widens to long
  // Takes the same class, name and signature as the registration; the call that just gave 7 now
  // gives an empty optional.
  JavaBridge::unregisterMethod(kUtils, "getLuckyNumber", "(J)I");
  EXPECT_FALSE(JavaBridge::callStaticIntMethod(kUtils, "getLuckyNumber", "(J)I", 6).has_value());
  // The Object parameter makes the registration itself fail, so a bad signature shows up here and
  // not at the first call.
  EXPECT_FALSE(JavaBridge::registerMethod(kUtils, "bad", "(Ljava/lang/Object;)V",
                                          [](const std::vector<JavaValue>&) { return JavaValue(); }));
  // The optional keeps "no such method" apart from a method that answers false.
  EXPECT_FALSE(JavaBridge::tryCallStaticBoolMethod(kUtils, "isMissing", "()Z").has_value());
}

TEST(JavaBridge, DesktopFactsComeFromBuildSettings) {
  ::setenv("GUMMYRACE_VERSION_CODE", "321", 1);
  ::setenv("GUMMYRACE_CHANNEL", "desk_test", 1);
  // Comparing an optional with a plain value passes only if it holds that value, so no separate
  // check for a missing answer is needed.
  EXPECT_EQ(JavaBridge::callStaticIntMethod(kUtils, "getVersionCode", "()I"), 321);
  EXPECT_EQ(JavaBridge::callStaticStringMethod(kUtils, "getPublishChannel", "()Ljava/lang/String;"), "desk_test");
  EXPECT_TRUE(JavaBridge::callStaticBoolMethod(kUtils, "isGooglePlayBillingEnabled", "()Z"));
  // True says that the call found a method taking a string and an int; what the upgrade then does
  // is not checked.
  EXPECT_TRUE(
      JavaBridge::callStaticVoidMethod(kUtils, "upgradeApk", "(Ljava/lang/String;I)V", "http://127.0.0.1/app.apk", 12));
  int quits = 0;
  // The hook counts the quit instead of letting it act unseen. It refers to the local quits, so it
  // has to be cleared before the test returns.
  JavaBridgeDesktop::setQuitHook([&] { ++quits; });
  EXPECT_TRUE(JavaBridge::callStaticVoidMethod(kUtils, "quit", "()V"));
  EXPECT_EQ(quits, 1);
  JavaBridgeDesktop::setQuitHook(nullptr);
}

TEST(JavaBridge, DeviceIdIsStableAcrossCallsAndRuns) {
  testutil::TempDir dir;
  auto id = [] {
    return JavaBridge::callStaticStringMethod(kUtils, "getUniquePsuedoID", "()Ljava/lang/String;").value_or("");
  };
  engine::FileUtils::getInstance()->setWritablePath(dir.path());
  std::string first = id();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(id(), first);
  // Dropping the singleton stands for a restart. The new instance needs its writable path set
  // again, and an equal id then shows that it was read back from the directory.
  engine::FileUtils::destroyInstance();
  engine::FileUtils::getInstance()->setWritablePath(dir.path());
  EXPECT_EQ(id(), first);
  EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(dir.path() + "device_id"), first + "\n");

  // Another device (directory) gets another id; a damaged file is replaced.
  testutil::TempDir other;
  // Only the path changes here, with no restart, so an id remembered for the whole process would
  // fail the next check.
  engine::FileUtils::getInstance()->setWritablePath(other.path());
  std::string second = id();
  EXPECT_NE(second, first);
  // The damaged text has neither the length nor the look of an id. The following checks want a new
  // one of 32 characters that stays the same when asked for again.
  ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("bad id!", other.path() + "device_id"));
  std::string third = id();
  EXPECT_EQ(third.size(), 32u);
  EXPECT_EQ(id(), third);
  // Keeps later tests from starting with this test's directory as their writable path.
  engine::FileUtils::destroyInstance();
}

namespace {
// Collects outcome codes with the thread each arrived on.
struct Outcomes {
  // Guards codes while handlers add to it from other threads; the test reads the list without the
  // lock, but after waitForPending().
  std::mutex mutex;
  std::vector<std::pair<int, std::thread::id>> codes;
  void add(int code) {
    std::lock_guard<std::mutex> lock(mutex);
    // The id is taken inside the handler, so it names the thread that delivered the code.
    codes.emplace_back(code, std::this_thread::get_id());
  }
};
}  // namespace

TEST(JavaBridge, BillingSandboxReportsTheConfiguredOutcomeThroughTheExports) {
  Outcomes google, wechat;
  Exports::setGooglePlayBillingHandler([&](int c) { google.add(c); });
  Exports::setWXPayHandler([&](int c) { wechat.add(c); });
  // Ownership passes to Billing on the next line. The raw pointer stays usable for
  // waitForPending() and setOutcome() until the instance is replaced at the end.
  auto* sandbox = new BillingSandbox();
  Billing::setInstance(std::unique_ptr<Billing>(sandbox));

  struct Case {
    const char* env;
    int expected;  // kNoAnswer: nothing is reported
  };
  // Lies outside the codes the cases expect, so it can't be mistaken for an outcome.
  constexpr int kNoAnswer = 1000;
  // Without a screen to show the sheet on, the sheet's turn is a failed payment.
  const Case cases[] = {{"paid", 0},  {"cancelled", -2}, {"failed", -1},      {"-2", -2}, {"5", 5},     {"0", 0},
                        {"free", -1}, {"12abc", -1},     {"none", kNoAnswer}, {"", -1},   {"sheet", -1}};
  // A whole number is reported as it stands, so "5" gives 5, while "12abc" and the unknown word
  // "free" count as a failed payment, -1. One variable steers both payment paths.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env);
    ::setenv("GUMMYRACE_BILLING_SANDBOX", c.env, 1);
    google.codes.clear();
    wechat.codes.clear();
    ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kUtils, "purchaseByGooglePlay", "(Ljava/lang/String;)V",
                                                 "com.zel.gummyrace.2"));
    ASSERT_TRUE(JavaBridge::callStaticVoidMethod(kUtils, "wxPay", "(Ljava/lang/String;)V", "prepay"));
    // Without this wait the lists could be read while a handler still writes, and "none" would
    // pass merely because nothing had arrived yet.
    sandbox->waitForPending();
    if (c.expected == kNoAnswer) {
      EXPECT_TRUE(google.codes.empty());
      EXPECT_TRUE(wechat.codes.empty());
      continue;
    }
    // Asserted, not expected, because the checks below index element 0.
    ASSERT_EQ(google.codes.size(), 1u);
    ASSERT_EQ(wechat.codes.size(), 1u);
    EXPECT_EQ(google.codes[0].first, c.expected);
    EXPECT_EQ(wechat.codes[0].first, c.expected);
    // Like the phone, the outcome arrives on a thread of its own.
    EXPECT_NE(google.codes[0].second, std::this_thread::get_id());
  }
  // A code set by a test wins over the variable.
  sandbox->setOutcome(-2);
  google.codes.clear();
  // The variable still holds "sheet" from the last round, which would give -1, so getting -2
  // proves that the set code won.
  sandbox->purchaseByGooglePlay("com.zel.gummyrace.0");
  sandbox->waitForPending();
  ASSERT_EQ(google.codes.size(), 1u);
  EXPECT_EQ(google.codes[0].first, -2);
  ::unsetenv("GUMMYRACE_BILLING_SANDBOX");

  // The WeChat path on a desktop: billing reported unavailable.
  EXPECT_TRUE(JavaBridge::callStaticBoolMethod(kUtils, "isGooglePlayBillingEnabled", "()Z"));
  ::setenv("GUMMYRACE_BILLING_GOOGLE_PLAY", "0", 1);
  // The setting is read at the time of the call: the same question was answered with true just
  // before.
  EXPECT_FALSE(JavaBridge::callStaticBoolMethod(kUtils, "isGooglePlayBillingEnabled", "()Z"));
  ::unsetenv("GUMMYRACE_BILLING_GOOGLE_PLAY");

  // Destroys the sandbox, so the raw pointer must not be used from here on. Nothing is pending
  // after the last wait.
  Billing::setInstance(nullptr);
  Exports::setGooglePlayBillingHandler(nullptr);
  Exports::setWXPayHandler(nullptr);
}

TEST(JavaBridge, OutcomeBeforeTheGameListensIsKept) {
  Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, -2);
  std::vector<int> got;
  Exports::setGooglePlayBillingHandler([&](int c) { got.push_back(c); });
  // Setting the handler hands over the kept code at once, within the call itself.
  EXPECT_EQ(got, std::vector<int>{-2});
  Java_com_zel_gummyrace_Utils_onGooglePlayBillingCallback(nullptr, nullptr, 0);
  // With a handler in place the code goes straight through, and the kept -2 is not delivered a
  // second time.
  EXPECT_EQ(got, (std::vector<int>{-2, 0}));
  Exports::setGooglePlayBillingHandler(nullptr);

  int backs = 0;
  Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr);  // no handler: nothing happens
  Exports::setBackKeyHandler([&] { ++backs; });
  Java_com_zel_gummyrace_Utils_onBackKeyDown(nullptr, nullptr);
  // One and not two: unlike a billing outcome, a back key pressed before there was a handler is
  // not kept.
  EXPECT_EQ(backs, 1);
  Exports::setBackKeyHandler(nullptr);

  EXPECT_EQ(std::string(Java_com_zel_gummyrace_Utils_getGooglePlayBillingPublicKey(nullptr, nullptr)),
            BuildSettings::billingPublicKey());
}
