/*
 * Encrypts a short secret for storage and decrypts it again. Player seals the password when it
 * caches a login and opens it when it reads the cache back. Both directions get the same key from
 * _loadKey, but only sealing may create it. A value sealed under a key that is later lost or
 * replaced can no longer be opened.
 */
#include "player/CredentialCipher.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {
constexpr int kKeyLen = 32;
// 12 bytes is OpenSSL's default GCM nonce length, so no length is set on the context; another size
// would need that call.
constexpr int kNonceLen = 12;
constexpr int kTagLen = 16;

// Writes the high half of each byte first: 63 is 3 * 16 + 15 and becomes "3f".
std::string toHex(const std::vector<unsigned char>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Rejects odd lengths and non-hex characters; on failure out may hold the bytes decoded so far, so
// check the result first.
bool fromHex(const std::string& hex, std::vector<unsigned char>& out) {
  if (hex.size() % 2) return false;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = value(hex[i]);
    int lo = value(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

std::string keyPath() { return engine::FileUtils::getInstance()->getWritablePath() + CredentialCipher::KEY_FILE; }

// Loops because read may return fewer bytes than asked; reaching the end early counts as failure,
// which is how a short key file is noticed.
bool readAll(int fd, unsigned char* buf, size_t len) {
  size_t got = 0;
  while (got < len) {
    ssize_t n = ::read(fd, buf + got, len - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool writeAll(int fd, const unsigned char* buf, size_t len) {
  size_t put = 0;
  while (put < len) {
    ssize_t n = ::write(fd, buf + put, len - put);
    if (n <= 0) return false;
    put += static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

// Fills key from the file, or with create set makes and stores a new one. The buffer is usable
// only when this returns true.
bool CredentialCipher::_loadKey(bool create, unsigned char key[32]) {
  const std::string path = keyPath();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // Whoever left the key readable by others, it is the owner's alone now.
    struct stat st;
    // 077 covers the group and other bits: mode 0644 leaves 044 and is reset to 0600, while 0600
    // leaves 0 and is not touched.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
    bool ok = readAll(fd, key, kKeyLen);
    ::close(fd);
    if (ok) return true;
    if (!create) return false;
    ::unlink(path.c_str());  // a truncated key opens nothing; make a new one
  }
  if (!create) return false;
  if (RAND_bytes(key, kKeyLen) != 1) return false;
  // Written under a temporary name and renamed, so a crash never leaves a
  // short key behind; created owner-only from the start.
  const std::string tmp = path + ".tmp";
  ::unlink(tmp.c_str());
  // O_EXCL fails if the name already exists, so the unlink before it must clear any leftover from
  // an interrupted run.
  fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    GR_LOGE("CredentialCipher: cannot create the key file");
    return false;
  }
  // The bytes are synced before the rename, so the final name is not given to data still waiting
  // to be written.
  bool ok = writeAll(fd, key, kKeyLen) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    GR_LOGE("CredentialCipher: cannot write the key file");
    return false;
  }
  ::chmod(path.c_str(), 0600);
  return true;
}

std::string CredentialCipher::seal(const std::string& plain) {
  if (plain.empty()) return std::string();
  unsigned char key[kKeyLen];
  if (!_loadKey(true, key)) return std::string();

  // One buffer holds nonce, ciphertext and tag. GCM does not pad, so 3 characters give 12 + 3 + 16
  // = 31 bytes, stored as 5 prefix characters plus 62 hex digits.
  std::vector<unsigned char> out(kNonceLen + plain.size() + kTagLen);
  unsigned char* nonce = out.data();
  unsigned char* cipher = nonce + kNonceLen;
  unsigned char* tag = cipher + plain.size();
  // A new nonce for each call is essential: GCM loses its protection if one repeats under the same
  // key. Equal texts therefore seal to different strings.
  bool ok = RAND_bytes(nonce, kNonceLen) == 1;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  // The chain stops at the first failing step. The tag can be fetched only after the final step.
  ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
       EVP_EncryptUpdate(ctx, cipher, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                         static_cast<int>(plain.size())) == 1 &&
       EVP_EncryptFinal_ex(ctx, cipher + len, &len) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagLen, tag) == 1;
  EVP_CIPHER_CTX_free(ctx);
  // A plain memset could be optimised away here, since key is not read again.
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return std::string();
  return std::string(PREFIX) + toHex(out);
}

bool CredentialCipher::isSealed(const std::string& stored) {
  return stored.compare(0, std::strlen(PREFIX), PREFIX) == 0;
}

std::string CredentialCipher::open(const std::string& stored) {
  if (!isSealed(stored)) return stored;  // plain, left by an earlier install
  const size_t prefixLen = std::strlen(PREFIX);

  std::vector<unsigned char> bytes;
  // At least 28 bytes are required; with fewer, the unsigned subtraction for cipherLen below would
  // wrap around.
  if (!fromHex(stored.substr(prefixLen), bytes) || bytes.size() < static_cast<size_t>(kNonceLen + kTagLen)) {
    return std::string();
  }
  unsigned char key[kKeyLen];
  // No key is created here, because a new one could not open an existing value.
  if (!_loadKey(false, key)) return std::string();

  const size_t cipherLen = bytes.size() - kNonceLen - kTagLen;
  const unsigned char* nonce = bytes.data();
  const unsigned char* cipher = nonce + kNonceLen;
  unsigned char tag[kTagLen];
  // The tag is copied because the control call takes a non-const pointer.
  std::memcpy(tag, cipher + cipherLen, kTagLen);
  std::string plain(cipherLen, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  int total = 0;
  auto* outBuf = reinterpret_cast<unsigned char*>(&plain[0]);
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
            EVP_DecryptUpdate(ctx, outBuf, &len, cipher, static_cast<int>(cipherLen)) == 1;
  total = len;
  // The tag must be set before the final step, which verifies it; until that succeeds the
  // decrypted text is unverified and must not be returned.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagLen, tag) == 1 &&
       EVP_DecryptFinal_ex(ctx, outBuf + total, &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return std::string();
  return plain;
}
