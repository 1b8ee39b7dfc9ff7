/*
 * Reads settings from environment variables, with the compiled-in GR_BUILD_ values as fallback.
 * Text settings share one helper, the percentages share a range-checked one, and two text settings
 * also need a certain length before they replace the build value. The server address takes the
 * longest path: the address set at run time comes first, then the variable, which is used only if
 * it passes the address check or the build allows insecure servers. Values are read anew on each
 * call rather than cached, apart from the run-time address.
 */
#include "bridge/BuildSettings.h"

#include <cctype>
#include <cstdlib>

#include "GeneratedBuildSettings.h"
#include "engine/base/Log.h"

namespace {
// A variable that is set but empty counts as unset, so it cannot blank out a build value.
std::string fromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(fallback);
}
// A whole number from `low` to `high` in the variable, else the fallback.
int intFromEnv(const char* name, long low, long high, int fallback) {
  const char* v = std::getenv(name);
  if (v && *v) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // The whole text must be consumed: "50x" leaves `end` at the x and gives the fallback. A
    // number too large for long is clamped by strtol and then fails the range test.
    if (end && *end == '\0' && n >= low && n <= high) return static_cast<int>(n);
  }
  return fallback;
}
// A function-local static, so it exists by the time anything first asks for it. No lock guards it,
// so set the address before other threads read it.
std::string& serverOverride() {
  static std::string s;
  return s;
}
}  // namespace

namespace BuildSettings {
std::string serverAddressProblem(const std::string& url) {
  std::string lower = url;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("https://", 0) == 0 && lower.size() > 8) return "";
  if (lower.rfind("http://", 0) != 0) return "it is neither an https:// nor an http:// address";
  std::string authority = lower.substr(7, lower.find_first_of("/?#", 7) - 7);
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  std::string host;
  if (!authority.empty() && authority[0] == '[') {
    // Brackets hold an IPv6 address whose colons are not port separators: "[::1]:80" gives "::1".
    host = authority.substr(1, authority.find(']') - 1);
  } else {
    host = authority.substr(0, authority.rfind(':'));
  }
  if (host == "localhost" || host == "::1") return "";
  // 127.0.0.0/8: four dotted numbers, the first 127.
  int parts = 0;
  bool numeric = host.rfind("127.", 0) == 0;
  for (size_t i = 0; numeric && i <= host.size(); ++i) {
    if (i == host.size() || host[i] == '.') {
      ++parts;
      numeric = i > 0 && host[i - 1] != '.';
    } else {
      numeric = std::isdigit(static_cast<unsigned char>(host[i])) != 0;
    }
  }
  if (numeric && parts == 4) return "";
  return "plain http to " + host + ", which is not this machine: use https";
}

bool allowsInsecureServer() { return GR_BUILD_ALLOW_INSECURE_SERVER != 0; }

std::string acceptedServerUrl(const std::string& url, std::string& problem) {
  problem = allowsInsecureServer() ? std::string() : serverAddressProblem(url);
  return problem.empty() ? url : std::string();
}

std::string serverUrl() {
  if (!serverOverride().empty()) return serverOverride();
  const std::string fromEnvironment = fromEnv("GUMMYRACE_SERVER_URL", GR_BUILD_SERVER_URL);
  std::string problem;
  if (acceptedServerUrl(fromEnvironment, problem).empty()) {
    // Logged once per process, since each call repeats the check.
    static bool logged = false;
    if (!logged) GR_LOGE("GUMMYRACE_SERVER_URL '%s' ignored: %s", fromEnvironment.c_str(), problem.c_str());
    logged = true;
    return GR_BUILD_SERVER_URL;
  }
  return fromEnvironment;
}
std::string shareUrl() { return fromEnv("GUMMYRACE_SHARE_URL", GR_BUILD_SHARE_URL); }
std::string sharedSecret() {
  std::string s = fromEnv("GUMMYRACE_SHARED_SECRET", GR_BUILD_SHARED_SECRET);
  // The secret is exactly 20 bytes; a malformed override falls back to the build value.
  return s.size() == 20 ? s : std::string(GR_BUILD_SHARED_SECRET);
}
std::string devIdentityKey() {
  std::string k = fromEnv("GUMMYRACE_DEV_IDENTITY_KEY", GR_BUILD_DEV_IDENTITY_KEY);
  // As short a key as the server refuses falls back to the build value.
  return k.size() >= 16 ? k : std::string(GR_BUILD_DEV_IDENTITY_KEY);
}
std::string adAppId() { return fromEnv("GUMMYRACE_AD_APP_ID", GR_BUILD_AD_APP_ID); }
std::string adBannerId() { return fromEnv("GUMMYRACE_AD_BANNER_ID", GR_BUILD_AD_BANNER_ID); }
std::string adInterstitialId() { return fromEnv("GUMMYRACE_AD_INTERSTITIAL_ID", GR_BUILD_AD_INTERSTITIAL_ID); }
int adBannerRate() { return intFromEnv("GUMMYRACE_AD_BANNER_RATE", 0, 100, GR_BUILD_AD_BANNER_RATE); }
int adInterstitialRate() { return intFromEnv("GUMMYRACE_AD_INTERSTITIAL_RATE", 0, 100, GR_BUILD_AD_INTERSTITIAL_RATE); }
std::string billingPublicKey() { return fromEnv("GUMMYRACE_BILLING_PUBLIC_KEY", GR_BUILD_BILLING_PUBLIC_KEY); }
int versionCode() {
  const char* v = std::getenv("GUMMYRACE_VERSION_CODE");
  if (v && *v) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    // The upper bound keeps the value within int; 0, negatives and 1000000000 itself keep the
    // build value.
    if (end && *end == '\0' && n > 0 && n < 1000000000) return static_cast<int>(n);
  }
  return GR_BUILD_VERSION_CODE;
}
std::string channel() { return fromEnv("GUMMYRACE_CHANNEL", GR_BUILD_CHANNEL); }
// An empty string removes the override, and serverUrl() goes back to the variable or the build
// value.
void setServerUrl(const std::string& url) { serverOverride() = url; }
}  // namespace BuildSettings
