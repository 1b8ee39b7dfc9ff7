/*
 * Checks which server addresses a build accepts, first through a table of URLs and then through an
 * override set in the environment. An empty problem text means the address is fine. The second
 * test has two valid outcomes, chosen by whether the build allows an insecure server.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "bridge/BuildSettings.h"

// A release build reaches a server off this machine only over https; the
// same rule the build applies to its own address applies to an override.
TEST(BuildSettings, PlainHttpIsOnlyForThisMachine) {
  struct Case {
    const char* url;
    bool fine;
  };
  const Case cases[] = {
      {"https://games.example.org", true},
      {"https://10.0.0.7:8642/api", true},
      {"HTTPS://Example.org", true},
      {"http://127.0.0.1:8642", true},
      {"http://127.1.2.3/", true},
      {"http://localhost:9", true},
      {"http://[::1]:8642/x", true},
      {"http://example.org", false},
      {"http://10.0.0.7:8642", false},
      {"http://127.0.0.1.example.org/", false},
      {"http://user@evil.org", false},
      {"ftp://127.0.0.1", false},
      {"127.0.0.1:8642", false},
      {"http://[2001:db8::1]/", false},
      {"https://", false},
      {"http://127.0.0/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(BuildSettings::serverAddressProblem(c.url).empty(), c.fine);
  }
}

TEST(BuildSettings, AnOverrideThisBuildMayNotUseIsIgnored) {
  std::string problem;
  EXPECT_EQ(BuildSettings::acceptedServerUrl("https://games.example.org", problem), "https://games.example.org");
  EXPECT_TRUE(problem.empty());
  ::setenv("GUMMYRACE_SERVER_URL", "http://games.example.org", 1);
  // The result is copied while the variable is set, so the checks can run after it is removed.
  const std::string used = BuildSettings::serverUrl();
  ::unsetenv("GUMMYRACE_SERVER_URL");
  if (BuildSettings::allowsInsecureServer()) {
    EXPECT_EQ(used, "http://games.example.org");
  } else {
    EXPECT_NE(used, "http://games.example.org");
    EXPECT_EQ(BuildSettings::acceptedServerUrl("http://games.example.org", problem), "");
    EXPECT_NE(problem.find("https"), std::string::npos) << problem;
  }
}
