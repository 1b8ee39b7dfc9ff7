/*
 * Covers the plain helpers of Util: jelly words, time and date text, the clock and the emoji
 * filter. Most tests walk a table of inputs and expected results. Two of them touch state shared
 * by the whole process, the localization table and the registered bridge methods, so what runs
 * before them matters.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "bridge/JavaBridge.h"
#include "bridge/JavaBridgeDesktop.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Util.h"
#include "engine/device/Device.h"
#include "unit/core/FoundationsEnv.h"

TEST(Util, JellyWordsBothWays) {
  struct Case {
    const char* word;
    JellyType type;
  };
  // Only the all-lower and all-upper spellings match; mixed case or a trailing space gives
  // JELLY_NONE.
  const Case cases[] = {
      {"red", JELLY_RED},     {"RED", JELLY_RED},       {"yellow", JELLY_YELLOW}, {"BLUE", JELLY_BLUE},
      {"white", JELLY_WHITE}, {"ORANGE", JELLY_ORANGE}, {"avatar", JELLY_AVATAR}, {"AVATAR", JELLY_AVATAR},
      {"Red", JELLY_NONE},    {"rED", JELLY_NONE},      {"", JELLY_NONE},         {"none", JELLY_NONE},
      {"red ", JELLY_NONE},   {"green", JELLY_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(Util::strToJellyType(c.word), c.type) << c.word;

  // Indexed by the enum's numeric value, so slot 0 is a filler and JELLY_RED to JELLY_AVATAR are
  // expected to run from 1 to 6.
  const char* words[] = {"", "red", "yellow", "blue", "white", "orange", "avatar"};
  for (int t = JELLY_RED; t <= JELLY_AVATAR; ++t) {
    EXPECT_EQ(Util::jellyTypeToStr(static_cast<JellyType>(t)), words[t]);
    EXPECT_EQ(Util::strToJellyType(Util::jellyTypeToStr(static_cast<JellyType>(t))), t);
  }
  // 0 and 7 lie just outside the valid range on either side, and the other two lie further out.
  for (int t : {0, 7, -1, 100}) {
    EXPECT_EQ(Util::jellyTypeToStr(static_cast<JellyType>(t), false), "") << t;
    EXPECT_EQ(Util::jellyTypeToStr(static_cast<JellyType>(t), true), "") << t;
  }
}

class UtilLocalized : public foundations_test::StoreEnv {};

TEST_F(UtilLocalized, LocalizedJellyWordComesFromTheTable) {
  // Before the table is loaded the word itself is shown.
  EXPECT_EQ(Util::jellyTypeToStr(JELLY_BLUE, true), "blue");
  // The language is chosen before the table is prepared and loaded, since the check below expects
  // the Chinese word.
  engine::Device::setLanguageOverride("zh");
  auto* loc = Singleton<Localization>::getInstance();
  loc->prepareLocal(true);
  loc->init();
  EXPECT_EQ(Util::jellyTypeToStr(JELLY_BLUE, true), "蓝色");
  // Loading the table must not change the plain form, which is the one strToJellyType can read
  // back.
  EXPECT_EQ(Util::jellyTypeToStr(JELLY_BLUE, false), "blue");
  engine::Device::setLanguageOverride("");
}

TEST(Util, FormattedTimeIsMinutesAndSeconds) {
  struct Case {
    long seconds;
    const char* text;
  };
  // Minutes do not roll over into hours, so 7260 seconds is 121 x 60 and reads 121:00. Negative
  // input counts as zero.
  const Case cases[] = {{0, "00:00"},   {9, "00:09"},    {59, "00:59"},    {60, "01:00"}, {61, "01:01"},
                        {600, "10:00"}, {3599, "59:59"}, {7260, "121:00"}, {-5, "00:00"}};
  for (const Case& c : cases) EXPECT_EQ(Util::getFormattedTime(c.seconds), c.text) << c.seconds;
}

TEST(Util, FormattedDateIsEightDigits) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  const Case cases[] = {{2024, 3, 5, "20240305"}, {2024, 12, 31, "20241231"}, {1999, 1, 10, "19990110"}};
  for (const Case& c : cases) {
    std::tm tm{};
    // A tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    EXPECT_EQ(Util::getFormattedDate(tm), c.text);
  }
  // Today's form agrees with the local calendar.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string today = Util::getFormattedDate();
  // Only the length and the year are compared, so midnight passing between the two clock reads
  // matters just at the turn of the year.
  EXPECT_EQ(today.size(), 8u);
  EXPECT_EQ(today.substr(0, 4), std::to_string(local.tm_year + 1900));
}

TEST(Util, CurrentSecondFollowsTheSystemClock) {
  // Two reads of the clock bracket the call, so the result is checked without knowing the exact
  // second.
  const long before = static_cast<long>(std::time(nullptr));
  const long s = Util::getCurrentSecond();
  const long after = static_cast<long>(std::time(nullptr));
  EXPECT_GE(s, before);
  EXPECT_LE(s, after + 1);  // time() reads a coarser clock that may lag by a tick
  EXPECT_EQ(Util::getStatusBarHeight(), 0.0f);
}

TEST(Util, FilterEmojiGoesThroughThePlatformLayer) {
  struct Case {
    const char* text;
    const char* filtered;
  };
  const Case cases[] = {
      {"Jelly", "Jelly"},
      {"", ""},
      {"Ann\xF0\x9F\x98\x80", "Ann"},  // U+1F600
      {"\xE5\xB0\x8F\xE6\x98\x8E\xE2\x9D\xA4\xEF\xB8\x8F",
       "\xE5\xB0\x8F\xE6\x98\x8E"},  // CJK kept, heart + selector gone
  };
  for (const Case& c : cases) EXPECT_EQ(Util::filterEmoji(c.text), c.filtered) << c.text;
}

TEST(Util, FilterEmojiWithoutAFilterGivesTheEmptyString) {
  const char* sig = "(Ljava/lang/String;)Ljava/lang/String;";
  // Confirms the filter is registered under exactly this signature; otherwise removing it would
  // prove nothing.
  ASSERT_TRUE(JavaBridge::hasMethod(JavaBridge::UTILS_CLASS, "filterEmoji", sig));
  JavaBridge::unregisterMethod(JavaBridge::UTILS_CLASS, "filterEmoji", sig);
  EXPECT_EQ(Util::filterEmoji("Ann"), "");
  // Put the desktop filter back for whatever runs next in this process.
  for (const auto& m : JavaBridgeDesktop::methods()) {
    // The class, signature and implementation come from the desktop table, so the entry goes back
    // as that table defines it.
    if (m.method == "filterEmoji") JavaBridge::registerMethod(m.cls, m.method, m.sig, m.impl);
  }
  EXPECT_EQ(Util::filterEmoji("Ann"), "Ann");
}
