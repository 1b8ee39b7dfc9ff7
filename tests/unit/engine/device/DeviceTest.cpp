/*
 * Checks where the language reported by engine::Device comes from: LC_ALL first, then LC_MESSAGES,
 * then LANG, unless an override is in force. Both tests change the environment of the process and
 * leave it changed, so each sets or unsets all three variables before its first read. The table
 * test also needs no override to be active, which is why the second test ends by clearing its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/device/Device.h"

using engine::Device;

namespace {
// A null value removes the variable, so a case does not inherit what the case before it stored.
void setOrUnset(const char* name, const char* value) {
  if (value)
    ::setenv(name, value, 1);
  else
    ::unsetenv(name);
}
}  // namespace

TEST(Device, LanguageFollowsLocaleVariablesInPrecedence) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int language;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, engine::ENGLISH},
      {nullptr, nullptr, "zh_CN.UTF-8", engine::CHINESE},
      {nullptr, nullptr, "zh_TW", engine::CHINESE},
      {nullptr, nullptr, "C.UTF-8", engine::ENGLISH},
      {nullptr, nullptr, "POSIX", engine::ENGLISH},
      {nullptr, nullptr, "ja_JP.UTF-8", engine::JAPANESE},
      {nullptr, nullptr, "fr_FR@euro", engine::FRENCH},
      {nullptr, nullptr, "sv_SE.UTF-8", engine::OTHER_LANGUAGE},
      {nullptr, "de_DE.UTF-8", "zh_CN.UTF-8", engine::GERMAN},
      {"en_US.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8", engine::ENGLISH},
      {"", "", "zh_CN", engine::CHINESE},  // empty variables are skipped
  };
  for (const auto& c : cases) {
    // A null pointer cannot be turned into a std::string, so an unset variable shows as "-".
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + "/" + (c.lcMessages ? c.lcMessages : "-") + "/" +
                 (c.lang ? c.lang : "-"));
    setOrUnset("LC_ALL", c.lcAll);
    setOrUnset("LC_MESSAGES", c.lcMessages);
    setOrUnset("LANG", c.lang);
    EXPECT_EQ(Device::getLanguage(), c.language);
  }
}

TEST(Device, OverrideWinsOverLocaleUntilCleared) {
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  ::setenv("LANG", "en_GB.UTF-8", 1);
  ASSERT_TRUE(Device::setLanguageOverride("zh"));
  EXPECT_EQ(Device::getLanguage(), engine::CHINESE);
  EXPECT_EQ(Device::getLanguageCode(), "zh");
  EXPECT_FALSE(Device::setLanguageOverride("klingon"));
  EXPECT_EQ(Device::getLanguage(), engine::CHINESE);  // a bad code changes nothing
  ASSERT_TRUE(Device::setLanguageOverride("en"));
  EXPECT_EQ(Device::getLanguage(), engine::ENGLISH);
  ::setenv("LANG", "zh_CN.UTF-8", 1);
  EXPECT_EQ(Device::getLanguage(), engine::ENGLISH);
  // With the override gone the answer follows LANG as it is now, zh_CN, not the en_GB it held at
  // the start.
  ASSERT_TRUE(Device::setLanguageOverride(""));
  EXPECT_EQ(Device::getLanguage(), engine::CHINESE);
}
