// Keeps the cached account password encrypted at rest: AES-256-GCM under a
// random key made once per install and kept, readable by the owner only, in
// the writable directory.
#pragma once
#include <string>

class CredentialCipher {
 public:
  static constexpr const char* KEY_FILE = "credential.key";
  static constexpr const char* PREFIX = "gcm1:";

  // PREFIX + hex(nonce | ciphertext | tag); "" stays "". "" when no key can
  // be made (nothing is stored rather than the plain text).
  static std::string seal(const std::string& plain);
  // A sealed value is opened ("" when it does not authenticate); any other
  // value is a plain one left by an earlier install and is returned as it is.
  static std::string open(const std::string& stored);

 private:
  static bool _loadKey(bool create, unsigned char key[32]);
};
