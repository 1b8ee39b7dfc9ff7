/*
 * Enciphers texts for storage, deciphers them again and computes MD5 signatures. Enciphering pads,
 * runs AES and writes the result as hexadecimal text; deciphering undoes these steps in reverse
 * order. The string overloads wrap the buffer overloads and take ownership of the new[] buffers
 * those return. Nothing is kept between calls: the key is fetched each time, and failures are
 * reported as false or "".
 */
#include "core/Security.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>

#include "bridge/BuildSettings.h"
#include "core/AES.h"
#include "engine/base/Log.h"

namespace {
// The cipher key is the first 16 bytes of the 20-byte shared secret.
std::string cipherKey() {
  std::string key = BuildSettings::sharedSecret();
  // AES receives only a pointer, so the string has to hold exactly KEY_LENGTH bytes: a longer
  // secret is cut and a shorter one filled with zeros.
  key.resize(AES::KEY_LENGTH, '\0');
  return key;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Security::aesEncrypt(const char* data, int length, char*& out, int& outLength) {
  out = nullptr;
  outLength = 0;
  int paddedLength = 0;
  // PKCS#7 always adds at least one byte, so 5 bytes become 16 and 16 become 32.
  std::unique_ptr<char[]> padded(AES::pad(data, length, paddedLength));
  if (!padded) return false;
  const std::string key = cipherKey();
  AES aes(key.data());
  // The extra byte is for the terminating zero, which outLength does not count.
  std::unique_ptr<char[]> cipher(new char[static_cast<size_t>(paddedLength) + 1]);
  if (!aes.Encrypt(padded.get(), cipher.get(), static_cast<size_t>(paddedLength), AES::ECB)) {
    return false;
  }
  cipher[paddedLength] = '\0';
  out = cipher.release();
  outLength = paddedLength;
  return true;
}

std::string Security::aesEncrypt(const std::string& text) {
  char* out = nullptr;
  int outLength = 0;
  if (!aesEncrypt(text.data(), static_cast<int>(text.size()), out, outLength)) return "";
  std::unique_ptr<char[]> owned(out);
  return toHex(out, static_cast<size_t>(outLength));
}

bool Security::aesDecrypt(const char* data, int length, char*& out, int& outLength) {
  out = nullptr;
  outLength = 0;
  if (!data || length <= 0 || length % AES::BLOCK_SIZE != 0) return false;
  const std::string key = cipherKey();
  AES aes(key.data());
  std::unique_ptr<char[]> plain(new char[static_cast<size_t>(length)]);
  if (!aes.Decrypt(data, plain.get(), static_cast<size_t>(length), AES::ECB)) return false;
  // The unpadded text comes back in a buffer of its own, as `plain` is freed on return.
  out = AES::unpad(plain.get(), length, outLength);
  return out != nullptr;
}

std::string Security::aesDecrypt(const std::string& hex) {
  std::string bytes;
  if (hex.empty() || !fromHex(hex, bytes)) return "";
  // The buffer overload takes an int length, which a larger size would not fit.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return "";
  char* out = nullptr;
  int outLength = 0;
  if (!aesDecrypt(bytes.data(), static_cast<int>(bytes.size()), out, outLength)) return "";
  std::unique_ptr<char[]> owned(out);
  // The explicit length keeps zero bytes inside the text. An enciphered empty text also gives "",
  // so callers cannot tell it from a failure.
  return std::string(out, static_cast<size_t>(outLength));
}

std::string Security::md5(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLength = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &digestLength, EVP_md5(), nullptr) != 1) {
    GR_LOGE("Security::md5 digest failed");
    return "";
  }
  return toHex(reinterpret_cast<const char*>(digest), digestLength);
}

std::string Security::getSign(const std::string& text) { return md5(text + BuildSettings::sharedSecret()); }

std::string Security::toHex(const char* data, size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    // Where char is signed, a byte such as 0xE9 would be negative and index outside kDigits; as
    // unsigned it gives "e9".
    const auto b = static_cast<unsigned char>(data[i]);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0f]);
  }
  return hex;
}

bool Security::fromHex(const std::string& hex, std::string& bytes) {
  bytes.clear();
  // An even length also guarantees that hex[i + 1] below exists.
  if (hex.size() % 2 != 0) return false;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexValue(hex[i]);
    const int lo = hexValue(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      // Bytes already converted are dropped, so a failure never leaves a partial result.
      bytes.clear();
      return false;
    }
    // For "4f", hi is 4 and lo is 15, giving 64 + 15 = 79.
    bytes.push_back(static_cast<char>((hi << 4) | lo));
  }
  return true;
}
