#include "bridge/BuildSettings.h"

#include <cstdlib>

#include "GeneratedBuildSettings.h"

namespace {
std::string fromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(fallback);
}
std::string& serverOverride() {
  static std::string s;
  return s;
}
}  // namespace

namespace BuildSettings {
std::string serverUrl() {
  if (!serverOverride().empty()) return serverOverride();
  return fromEnv("GUMMYRACE_SERVER_URL", GR_BUILD_SERVER_URL);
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
std::string adBannerId() { return fromEnv("GUMMYRACE_AD_BANNER_ID", GR_BUILD_AD_BANNER_ID); }
std::string adInterstitialId() {
  return fromEnv("GUMMYRACE_AD_INTERSTITIAL_ID", GR_BUILD_AD_INTERSTITIAL_ID);
}
std::string billingPublicKey() {
  return fromEnv("GUMMYRACE_BILLING_PUBLIC_KEY", GR_BUILD_BILLING_PUBLIC_KEY);
}
int versionCode() {
  const char* v = std::getenv("GUMMYRACE_VERSION_CODE");
  if (v && *v) {
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (end && *end == '\0' && n > 0 && n < 1000000000) return static_cast<int>(n);
  }
  return GR_BUILD_VERSION_CODE;
}
std::string channel() { return fromEnv("GUMMYRACE_CHANNEL", GR_BUILD_CHANNEL); }
void setServerUrl(const std::string& url) { serverOverride() = url; }
}  // namespace BuildSettings
