// The content cipher (AES-128, ECB, PKCS#7 padding, keyed with the first 16
// bytes of the build's shared secret) and the request signature (MD5 of the
// text followed by the whole shared secret).
#pragma once
#include <string>

class Security {
 public:
  // Pads and enciphers `length` bytes. On success `out` is a new[] buffer of
  // `outLength` bytes (plus a terminating zero) that the caller delete[]s;
  // on failure `out` is null and `outLength` 0.
  static bool aesEncrypt(const char* data, int length, char*& out, int& outLength);
  // Lower-case hexadecimal text of the cipher text.
  static std::string aesEncrypt(const std::string& text);

  // Deciphers whole 16-byte blocks and strips the padding; false (out null)
  // for an empty input, a length that is not a multiple of 16 or a bad padding.
  static bool aesDecrypt(const char* data, int length, char*& out, int& outLength);
  // From hexadecimal text (either case). "" for empty or odd-length text, a
  // character that is not a hexadecimal digit, or a bad padding.
  static std::string aesDecrypt(const std::string& hex);

  // 32 lower-case hexadecimal digits: MD5 of `text` followed by the secret.
  static std::string getSign(const std::string& text);
  // 32 lower-case hexadecimal digits: MD5 of `bytes`.
  static std::string md5(const std::string& bytes);

  static std::string toHex(const char* data, size_t length);
  // False when `hex` has an odd length or a non-hexadecimal character.
  static bool fromHex(const std::string& hex, std::string& bytes);
};
