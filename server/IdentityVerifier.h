// Checks a social identity sent to "/login/ssoLogin" before any account is
// found or made for it.
#pragma once
#include <string>

namespace grserver {

class IdentityVerifier {
 public:
  virtual ~IdentityVerifier() = default;
  // True when `accessToken` proves the identity `uid` of login type `type`
  // (1 Facebook, 2 WeChat).
  virtual bool verify(int type, const std::string& uid, const std::string& accessToken) const = 0;
};

// The development verifier: the desktop social stand-in derives the access
// token from the uid with the development identity key,
//   accessToken = lower-case hex of HMAC-SHA256(key, "<type>:<uid>"),
// and only that token is accepted.
class DevIdentityVerifier : public IdentityVerifier {
 public:
  explicit DevIdentityVerifier(std::string key) : _key(std::move(key)) {}
  bool verify(int type, const std::string& uid, const std::string& accessToken) const override;

  // The token the stand-in sends for (type, uid).
  static std::string accessTokenFor(const std::string& key, int type, const std::string& uid);

 private:
  std::string _key;
};

}  // namespace grserver
