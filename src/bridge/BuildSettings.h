// The game's build-time settings. Each value comes from the build
// (cmake/BuildSettings.cmake) unless the environment variable of the same
// name overrides it, which development and tests use.
#pragma once
#include <string>

namespace BuildSettings {
std::string serverUrl();         // GUMMYRACE_SERVER_URL
std::string shareUrl();          // GUMMYRACE_SHARE_URL
std::string sharedSecret();      // GUMMYRACE_SHARED_SECRET, 20 bytes
std::string devIdentityKey();    // GUMMYRACE_DEV_IDENTITY_KEY, at least 16 bytes (desktop social logins)
std::string adAppId();           // GUMMYRACE_AD_APP_ID
std::string adBannerId();        // GUMMYRACE_AD_BANNER_ID
std::string adInterstitialId();  // GUMMYRACE_AD_INTERSTITIAL_ID
// Chances in percent (0 to 100) that a banner or an interstitial shows, used
// until the game server answers with its own; an override that is not a
// whole number in that range keeps the build value.
int adBannerRate();              // GUMMYRACE_AD_BANNER_RATE
int adInterstitialRate();        // GUMMYRACE_AD_INTERSTITIAL_RATE
std::string billingPublicKey();  // GUMMYRACE_BILLING_PUBLIC_KEY
int versionCode();               // GUMMYRACE_VERSION_CODE
std::string channel();           // GUMMYRACE_CHANNEL

// Overrides a value for the rest of the process (command-line --server).
void setServerUrl(const std::string& url);

// Why a game server address is not fit for a release build: "" for https,
// and for plain http to the loopback address (127.0.0.0/8, localhost, [::1]);
// otherwise the reason. A release build takes no other address, from the
// build or from an override, unless it was built to allow it (development
// builds, GUMMYRACE_ALLOW_INSECURE_SERVER).
std::string serverAddressProblem(const std::string& url);
bool allowsInsecureServer();
// `url` when this build may use it, else "" with the reason in `problem`.
std::string acceptedServerUrl(const std::string& url, std::string& problem);
}  // namespace BuildSettings
