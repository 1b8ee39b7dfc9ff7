/*
 * Wraps two libcrypto contexts, one per direction, that hold the same key and work on single
 * blocks; the block methods do nothing until MakeKey has succeeded. Encrypt and Decrypt walk a
 * buffer block by block and build the CBC and CFB chaining themselves around those calls. They
 * take whole blocks only, so text of other lengths goes through pad before Encrypt and through
 * unpad after Decrypt.
 */
#include "core/AES.h"

#include <openssl/evp.h>

#include <cstring>

#include "engine/base/Log.h"

AES::AES(const char* key) : _type("aes") { MakeKey(key, nullptr, KEY_LENGTH, BLOCK_SIZE); }

AES::~AES() {
  EVP_CIPHER_CTX_free(_enc);
  EVP_CIPHER_CTX_free(_dec);
}

bool AES::MakeKey(const char* key, const char* chain, int keylength, int blockSize) {
  // Cleared first, so that a failed call, even one replacing a working key, leaves the cipher
  // methods refusing to work.
  _keyReady = false;
  if (!key || keylength != KEY_LENGTH || blockSize != BLOCK_SIZE) {
    GR_LOGE("AES::MakeKey unsupported key length %d or block size %d", keylength, blockSize);
    return false;
  }
  // A later call reuses the contexts; if only one could be created, the destructor still frees it.
  if (!_enc) _enc = EVP_CIPHER_CTX_new();
  if (!_dec) _dec = EVP_CIPHER_CTX_new();
  if (!_enc || !_dec) return false;
  const auto* k = reinterpret_cast<const unsigned char*>(key);
  // ECB on single blocks: the contexts carry no state between blocks, so the
  // chained modes are built on top of them below.
  if (EVP_EncryptInit_ex(_enc, EVP_aes_128_ecb(), nullptr, k, nullptr) != 1 ||
      EVP_DecryptInit_ex(_dec, EVP_aes_128_ecb(), nullptr, k, nullptr) != 1) {
    GR_LOGE("AES::MakeKey key setup failed");
    return false;
  }
  // With padding on, libcrypto holds back the last deciphered block until a final call, which
  // DecryptBlock never makes.
  EVP_CIPHER_CTX_set_padding(_enc, 0);
  EVP_CIPHER_CTX_set_padding(_dec, 0);
  if (chain) {
    std::memcpy(_chain, chain, BLOCK_SIZE);
  } else {
    std::memset(_chain, 0, BLOCK_SIZE);
  }
  _keyReady = true;
  return true;
}

void AES::EncryptBlock(const char* in, char* result) {
  if (!_keyReady) return;
  int len = 0;
  EVP_EncryptUpdate(_enc, reinterpret_cast<unsigned char*>(result), &len, reinterpret_cast<const unsigned char*>(in),
                    BLOCK_SIZE);
}

void AES::DecryptBlock(const char* in, char* result) {
  if (!_keyReady) return;
  int len = 0;
  EVP_DecryptUpdate(_dec, reinterpret_cast<unsigned char*>(result), &len, reinterpret_cast<const unsigned char*>(in),
                    BLOCK_SIZE);
}

void AES::DefEncryptBlock(const char* in, char* result) { EncryptBlock(in, result); }
void AES::DefDecryptBlock(const char* in, char* result) { DecryptBlock(in, result); }

bool AES::Encrypt(const char* in, char* result, size_t n, int mode) {
  if (!_keyReady || n % BLOCK_SIZE != 0 || (n > 0 && (!in || !result))) return false;
  // A local copy, so each call starts again from the vector given to MakeKey; two calls do not
  // continue one chain.
  char chain[BLOCK_SIZE];
  std::memcpy(chain, _chain, BLOCK_SIZE);
  char block[BLOCK_SIZE];
  for (size_t off = 0; off < n; off += BLOCK_SIZE) {
    const char* p = in + off;
    char* c = result + off;
    switch (mode) {
      case ECB:
        EncryptBlock(p, c);
        break;
      case CBC:
        for (int i = 0; i < BLOCK_SIZE; ++i) block[i] = static_cast<char>(p[i] ^ chain[i]);
        EncryptBlock(block, c);
        std::memcpy(chain, c, BLOCK_SIZE);
        break;
      case CFB:
        // CFB enciphers the previous cipher block into a mask and XORs the text with it; the text
        // itself never enters the cipher.
        EncryptBlock(chain, block);
        for (int i = 0; i < BLOCK_SIZE; ++i) c[i] = static_cast<char>(p[i] ^ block[i]);
        std::memcpy(chain, c, BLOCK_SIZE);
        break;
      default:
        return false;
    }
  }
  return true;
}

bool AES::Decrypt(const char* in, char* result, size_t n, int mode) {
  if (!_keyReady || n % BLOCK_SIZE != 0 || (n > 0 && (!in || !result))) return false;
  if (mode != ECB && mode != CBC && mode != CFB) return false;
  char chain[BLOCK_SIZE];
  std::memcpy(chain, _chain, BLOCK_SIZE);
  char block[BLOCK_SIZE];
  char cipher[BLOCK_SIZE];
  for (size_t off = 0; off < n; off += BLOCK_SIZE) {
    // Copy the cipher block first: `in` and `result` may be the same buffer.
    std::memcpy(cipher, in + off, BLOCK_SIZE);
    char* p = result + off;
    if (mode == ECB) {
      DecryptBlock(cipher, p);
    } else if (mode == CBC) {
      DecryptBlock(cipher, block);
      for (int i = 0; i < BLOCK_SIZE; ++i) p[i] = static_cast<char>(block[i] ^ chain[i]);
      std::memcpy(chain, cipher, BLOCK_SIZE);
    } else {
      // CFB deciphers with EncryptBlock too: XOR with the same mask undoes itself, so the mask
      // must be made exactly as in Encrypt.
      EncryptBlock(chain, block);
      for (int i = 0; i < BLOCK_SIZE; ++i) p[i] = static_cast<char>(cipher[i] ^ block[i]);
      std::memcpy(chain, cipher, BLOCK_SIZE);
    }
  }
  return true;
}

char* AES::pad(const char* data, int length, int& outLength) {
  outLength = 0;
  if (length < 0 || (length > 0 && !data)) return nullptr;
  // A length of 5 gets 11 bytes of value 11, making 16; a length of 16 gets a whole extra block,
  // making 32, so unpad always finds a count.
  const int count = BLOCK_SIZE - length % BLOCK_SIZE;  // 1..16
  outLength = length + count;
  char* out = new char[static_cast<size_t>(outLength) + 1];
  if (length > 0) std::memcpy(out, data, static_cast<size_t>(length));
  std::memset(out + length, count, static_cast<size_t>(count));
  out[outLength] = '\0';
  return out;
}

char* AES::unpad(const char* data, int length, int& outLength) {
  outLength = 0;
  if (!data || length <= 0) return nullptr;
  const int count = static_cast<unsigned char>(data[length - 1]);
  // The last test keeps the loop below inside the buffer: length 3 with a final byte of 5 would
  // start at index -2.
  if (count == 0 || count > BLOCK_SIZE || count > length) return nullptr;
  // Every padding byte must hold the count; anything else is a wrong key or
  // a damaged text.
  for (int i = length - count; i < length; ++i) {
    if (static_cast<unsigned char>(data[i]) != count) return nullptr;
  }
  outLength = length - count;
  char* out = new char[static_cast<size_t>(outLength) + 1];
  if (outLength > 0) std::memcpy(out, data, static_cast<size_t>(outLength));
  out[outLength] = '\0';
  return out;
}
