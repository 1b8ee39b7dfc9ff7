// The Rijndael block cipher with a 16-byte key and 16-byte blocks (AES-128),
// built on OpenSSL's libcrypto. One object holds one expanded key; the
// content cipher builds a fresh one for every call.
#pragma once
#include <string>

struct evp_cipher_ctx_st;

class AES {
 public:
  enum Mode { ECB = 0, CBC = 1, CFB = 2 };
  static constexpr int BLOCK_SIZE = 16;
  static constexpr int KEY_LENGTH = 16;

  // `key` must point to 16 bytes.
  explicit AES(const char* key);
  ~AES();
  AES(const AES&) = delete;
  AES& operator=(const AES&) = delete;

  // Expands `key` (keylength bytes) and keeps `chain` (blockSize bytes, may be
  // null) as the starting vector of the chained modes. Only 16/16 is
  // supported; anything else leaves the object without a key and returns false.
  bool MakeKey(const char* key, const char* chain, int keylength = KEY_LENGTH, int blockSize = BLOCK_SIZE);

  // One 16-byte block in, one out. No effect without a key.
  void EncryptBlock(const char* in, char* result);
  void DecryptBlock(const char* in, char* result);
  // The general block-size forms; with 16-byte blocks the same as above.
  void DefEncryptBlock(const char* in, char* result);
  void DefDecryptBlock(const char* in, char* result);

  // `n` bytes, a multiple of 16, in the given mode (ECB for every use in the
  // game). False, and `result` untouched, for a bad length, mode or no key.
  bool Encrypt(const char* in, char* result, size_t n, int mode = ECB);
  bool Decrypt(const char* in, char* result, size_t n, int mode = ECB);

  // PKCS#7: pad adds 1..16 bytes each holding the count. Both return a new[]
  // buffer with a terminating zero byte (not counted in outLength) that the
  // caller delete[]s. unpad returns null when the padding is invalid.
  static char* pad(const char* data, int length, int& outLength);
  static char* unpad(const char* data, int length, int& outLength);

  const std::string& getType() const { return _type; }
  bool hasKey() const { return _keyReady; }

 private:
  std::string _type;
  bool _keyReady = false;
  evp_cipher_ctx_st* _enc = nullptr;  // expanded key, enciphering
  evp_cipher_ctx_st* _dec = nullptr;  // expanded key, deciphering
  unsigned char _chain[BLOCK_SIZE] = {};
};
