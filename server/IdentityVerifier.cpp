/*
 * Computes and checks the development access token, a keyed digest over the login type and uid.
 */
#include "IdentityVerifier.h"

#include "Crypto.h"

namespace grserver {

std::string DevIdentityVerifier::accessTokenFor(const std::string& key, int type, const std::string& uid) {
  return hmacSha256Hex(key, std::to_string(type) + ":" + uid);
}

bool DevIdentityVerifier::verify(int type, const std::string& uid, const std::string& accessToken) const {
  // Without this an empty key would still yield a token that matches.
  if (_key.empty() || uid.empty()) return false;
  return constantTimeEquals(accessToken, accessTokenFor(_key, type, uid));
}

}  // namespace grserver
