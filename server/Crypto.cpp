/*
 * Wraps OpenSSL calls so that keys, messages and digests all travel as byte strings. Hashes are
 * made raw and turned into hexadecimal only where text is wanted. A failed OpenSSL call comes back
 * as "", which toHex leaves as "", so callers can tell it from a real digest, which is never
 * empty.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace grserver {

std::string toHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  // The bytes must be unsigned here: a negative char would index outside the digits. 0xaf becomes
  // "af".
  for (unsigned char b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0f]);
  }
  return hex;
}

namespace {
std::string digest(const EVP_MD* md, const std::string& bytes) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1) return "";
  // OpenSSL reports the digest's real length, 16 bytes for MD5 and 32 for SHA-256, and only that
  // part of the buffer is returned.
  return std::string(reinterpret_cast<const char*>(out), length);
}
}  // namespace

std::string requestSignature(const std::string& body, const std::string& secret) {
  // Nothing separates body and secret, so a signer must join them in this same order.
  return toHex(digest(EVP_md5(), body + secret));
}

std::string hmacSha256Hex(const std::string& key, const std::string& message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &length)) {
    return "";
  }
  return toHex(std::string(reinterpret_cast<const char*>(out), length));
}

std::string sha256(const std::string& bytes) { return digest(EVP_sha256(), bytes); }

std::string pbkdf2Sha256(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[32];
  // A count below 1 is refused before OpenSSL is called. The size of `out` sets the length of the
  // derived key.
  if (iterations < 1 ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha256(), sizeof out, out) != 1) {
    return "";
  }
  return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

std::string randomBytes(size_t count) {
  std::string bytes(count, '\0');
  // For a count of zero the generator is not called, and "" is then the proper result rather than
  // a failure.
  if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(&bytes[0]), static_cast<int>(count)) != 1) {
    return "";
  }
  return bytes;
}

bool constantTimeEquals(const std::string& a, const std::string& b) {
  // CRYPTO_memcmp takes a single length for both sides, so unequal sizes must be settled first.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace grserver
