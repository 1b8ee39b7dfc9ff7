// The cryptography the server needs, over OpenSSL: the request signature,
// the identity derivation, password and token hashing, random values and
// comparisons that take the same time whatever the bytes.
#pragma once
#include <cstddef>
#include <string>

namespace grserver {

std::string toHex(const std::string& bytes);

// 32 lower-case hexadecimal digits: MD5 of `body` followed by `secret`.
std::string requestSignature(const std::string& body, const std::string& secret);

// Lower-case hexadecimal HMAC-SHA256 of `message` under `key`.
std::string hmacSha256Hex(const std::string& key, const std::string& message);

// Raw SHA-256 digest (32 bytes).
std::string sha256(const std::string& bytes);

// Raw PBKDF2-HMAC-SHA256 of `password` (32 bytes); "" when OpenSSL fails.
std::string pbkdf2Sha256(const std::string& password, const std::string& salt, int iterations);

// `count` bytes from OpenSSL's generator; "" when it fails.
std::string randomBytes(size_t count);

// True when both texts are equal; the time taken depends only on their lengths.
bool constantTimeEquals(const std::string& a, const std::string& b);

}  // namespace grserver
