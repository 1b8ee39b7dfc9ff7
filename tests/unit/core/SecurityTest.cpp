/*
 * Pins AES-128, the hexadecimal cipher text built on it, MD5 and the signature to known results.
 * The AES tests pass keys and whole blocks directly, while the Security tests add padding and hex
 * and take their key from the shared secret in the environment. A test with precomputed texts
 * creates SecretEnv first, which sets that variable and unsets it when the test ends. Bad input is
 * expected to give false, null or an empty string.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "core/AES.h"
#include "core/Security.h"
#include "unit/core/FoundationsEnv.h"

namespace {
// EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
// that has a result. After a bad digit the caller goes on with whatever was converted.
std::string bytes(const std::string& hex) {
  std::string out;
  EXPECT_TRUE(Security::fromHex(hex, out)) << hex;
  return out;
}
std::string hexOf(const std::string& b) { return Security::toHex(b.data(), b.size()); }

std::string upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the step through unsigned char.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

// FIPS-197 appendix C.1 and the AES-128 vectors of NIST SP 800-38A (F.1.1,
// F.2.1, F.3.13: first block of each mode).
TEST(AES, KnownAnswerVectorsInEachMode) {
  struct Case {
    const char* key;
    const char* iv;
    int mode;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"000102030405060708090a0b0c0d0e0f", nullptr, AES::ECB, "00112233445566778899aabbccddeeff",
       "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"2b7e151628aed2a6abf7158809cf4f3c", nullptr, AES::ECB, "6bc1bee22e409f96e93d7e117393172a",
       "3ad77bb40d7a3660a89ecaf32466ef97"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", AES::CBC,
       "6bc1bee22e409f96e93d7e117393172a", "7649abac8119b246cee98e9b12e9197d"},
      {"2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", AES::CFB,
       "6bc1bee22e409f96e93d7e117393172a", "3b3fd92eb72dad20333449f8e83cfb4a"},
  };
  for (const Case& c : cases) {
    const std::string key = bytes(c.key);
    const std::string iv = c.iv ? bytes(c.iv) : std::string();
    const std::string plain = bytes(c.plain);
    AES aes(key.data());
    ASSERT_TRUE(aes.MakeKey(key.data(), c.iv ? iv.data() : nullptr));
    EXPECT_EQ(aes.getType(), "aes");
    // No padding is added at this level, so the output is exactly as long as the input.
    std::string out(plain.size(), '\0');
    ASSERT_TRUE(aes.Encrypt(plain.data(), &out[0], plain.size(), c.mode));
    EXPECT_EQ(hexOf(out), c.cipher) << "mode " << c.mode;
    std::string back(out.size(), '\0');
    // Uses the object that has just enciphered, so the CBC and CFB rows also need Decrypt to start
    // from the IV again and not from a chaining value left by Encrypt.
    ASSERT_TRUE(aes.Decrypt(out.data(), &back[0], out.size(), c.mode));
    EXPECT_EQ(back, plain) << "mode " << c.mode;
  }
}

TEST(AES, SingleBlockOperationsMatchTheVector) {
  const std::string key = bytes("000102030405060708090a0b0c0d0e0f");
  const std::string plain = bytes("00112233445566778899aabbccddeeff");
  AES aes(key.data());
  char out[16];
  char back[16];
  aes.EncryptBlock(plain.data(), out);
  // The block calls fill 16 bytes and add no terminator, so the length is given explicitly.
  EXPECT_EQ(hexOf(std::string(out, 16)), "69c4e0d86a7b0430d8cdb78070b4c55a");
  aes.DefDecryptBlock(out, back);
  EXPECT_EQ(std::string(back, 16), plain);
}

TEST(AES, RefusesWhatItCannotDo) {
  const std::string key(16, 'k');
  AES aes(key.data());
  char buf[32] = {};
  EXPECT_FALSE(aes.Encrypt(buf, buf, 15, AES::ECB));  // not whole blocks
  EXPECT_FALSE(aes.Decrypt(buf, buf, 17, AES::ECB));
  EXPECT_FALSE(aes.Encrypt(buf, buf, 16, 7));              // unknown mode
  EXPECT_FALSE(aes.MakeKey(key.data(), nullptr, 24, 16));  // only 128-bit keys
  // The refused MakeKey also drops the constructor's key, so even a whole block in a known mode
  // fails next. These checks stand last because the earlier refusals must not be due to a missing
  // key.
  EXPECT_FALSE(aes.hasKey());
  EXPECT_FALSE(aes.Encrypt(buf, buf, 16, AES::ECB));
}

TEST(AES, PaddingAddsOneToSixteenBytesAndUnpadChecksThem) {
  struct Case {
    int length;
    int padded;
  };
  // Padding runs to the next multiple of 16, and a full block gets another: 15 bytes gain one byte
  // of value 1, 16 bytes gain sixteen of value 16. That way the last byte is always a count.
  for (const Case c : {Case{0, 16}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}}) {
    const std::string data(static_cast<size_t>(c.length), 'x');
    int outLength = 0;
    std::unique_ptr<char[]> p(AES::pad(data.data(), c.length, outLength));
    ASSERT_TRUE(p);
    EXPECT_EQ(outLength, c.padded);
    // The buffer holds one byte more than outLength reports, for the terminator.
    EXPECT_EQ(p[outLength], '\0');
    for (int i = c.length; i < outLength; ++i) EXPECT_EQ(p[i], static_cast<char>(c.padded - c.length));
    int back = -1;
    std::unique_ptr<char[]> u(AES::unpad(p.get(), outLength, back));
    ASSERT_TRUE(u);
    EXPECT_EQ(std::string(u.get(), static_cast<size_t>(back)), data);
  }
  // Last byte 0, above 16, above the length, or padding bytes that disagree.
  const std::string bad[] = {std::string(15, 'a') + '\x00', std::string(15, 'a') + '\x11', std::string("\x05\x05", 2),
                             std::string(13, 'a') + "\x02\x03\x03"};
  for (const std::string& b : bad) {
    int outLength = -1;
    EXPECT_EQ(AES::unpad(b.data(), static_cast<int>(b.size()), outLength), nullptr) << hexOf(b);
    // Started at -1, so 0 shows that unpad sets the length on failure too.
    EXPECT_EQ(outLength, 0);
  }
}

// Expected texts made with `openssl enc -aes-128-ecb` under the first 16
// bytes of the fixed secret.
TEST(Security, EnciphersWithTheFirstSixteenBytesOfTheSecret) {
  foundations_test::SecretEnv secret;
  struct Case {
    const char* plain;
    const char* hex;
  };
  // Empty text still gives one block, made of padding alone. The third row ends in the same 32
  // digits because its 16 characters fill a block and the padding block that follows is enciphered
  // independently in ECB.
  const Case cases[] = {
      {"", "377222e061a924c591cd9c27ea163ed4"},
      {"Gummy Race", "268156c6c917bec54b0dfb3d0a85792c"},
      {"0123456789abcdef", "72727e881edcfd0100a718687909b565377222e061a924c591cd9c27ea163ed4"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Security::aesEncrypt(std::string(c.plain)), c.hex) << c.plain;
    EXPECT_EQ(Security::aesDecrypt(std::string(c.hex)), c.plain) << c.hex;
    EXPECT_EQ(Security::aesDecrypt(upper(c.hex)), c.plain) << "upper-case " << c.hex;
  }
}

TEST(Security, RoundTripsAnyBytesAndSizesTheCipherText) {
  // No SecretEnv here: these expectations hold under whatever key is in force.
  for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 1000u}) {
    std::string plain(n, '\0');
    // 37 is odd, so the pattern passes through all 256 byte values before it repeats; the
    // 1000-byte case therefore includes zero bytes.
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>(i * 37 + 11);
    const std::string hex = Security::aesEncrypt(plain);
    // Two digits a byte, with the padding block counted: 15 gives 32, 16 gives 64, and 1000 gives
    // 63 blocks or 2016 digits.
    EXPECT_EQ(hex.size(), (n / 16 + 1) * 32) << n;
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Security::aesDecrypt(hex), plain) << n;
  }
}

// Cipher text of raw blocks (no padding added) under the fixed secret's key.
static std::string rawCipherHex(const std::string& plain) {
  // Goes around aesEncrypt, whose correct padding would make the bad endings needed below
  // impossible.
  AES aes(foundations_test::SecretEnv::SECRET);  // reads the first 16 bytes
  std::string out(plain.size(), '\0');
  EXPECT_TRUE(aes.Encrypt(plain.data(), &out[0], plain.size(), AES::ECB));
  return hexOf(out);
}

TEST(Security, MalformedCipherTextGivesTheEmptyString) {
  foundations_test::SecretEnv secret;
  // Twelve characters pad to one block, so this is 32 digits long and the cuts below are measured
  // from that.
  const std::string good = Security::aesEncrypt(std::string("some content"));
  ASSERT_EQ(Security::aesDecrypt(good), "some content");
  const std::string cases[] = {
      "",
      "abc",                            // odd length
      good.substr(0, good.size() - 1),  // odd length
      good.substr(0, 30),               // 15 bytes: not whole blocks
      "zz" + good.substr(2),            // not hexadecimal
      good.substr(0, 31) + "g",
      std::string(32, ' '),
      good + good.substr(0, 2),                                 // a stray byte after the blocks
      rawCipherHex(std::string(15, 'a') + '\x00'),              // padding count 0
      rawCipherHex(std::string(15, 'a') + '\x11'),              // padding count 17
      rawCipherHex(std::string(12, 'a') + "\x01\x04\x04\x04"),  // padding bytes disagree
  };
  for (const std::string& c : cases) EXPECT_EQ(Security::aesDecrypt(c), "") << '"' << c << '"';

  // The same text under another secret does not decipher.
  ::setenv("GUMMYRACE_SHARED_SECRET", "another-secret-20byt", 1);
  // Expects the secret to be read anew on each call. The wrong key yields scrambled bytes that
  // here do not end in valid padding; another text or secret could do so by chance, so check again
  // after changing either.
  EXPECT_EQ(Security::aesDecrypt(good), "");
}

TEST(Security, RawFormsReportFailureWithoutABuffer) {
  // Neither start value could be a result, so the checks show that a failed call writes null and 0
  // itself. The pointer is never dereferenced.
  char* out = reinterpret_cast<char*>(1);
  int outLength = -1;
  EXPECT_FALSE(Security::aesDecrypt("0123456789abcde", 15, out, outLength));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(outLength, 0);
  EXPECT_FALSE(Security::aesDecrypt(nullptr, 0, out, outLength));

  ASSERT_TRUE(Security::aesEncrypt("abc", 3, out, outLength));
  // Takes ownership before out is passed again, since the next call overwrites the only other
  // pointer to this buffer.
  std::unique_ptr<char[]> cipher(out);
  EXPECT_EQ(outLength, 16);
  ASSERT_TRUE(Security::aesDecrypt(cipher.get(), outLength, out, outLength));
  std::unique_ptr<char[]> plain(out);
  EXPECT_EQ(outLength, 3);
  // EXPECT_STREQ reads up to a zero byte, so a terminator is expected after the three bytes
  // counted.
  EXPECT_STREQ(plain.get(), "abc");
}

// RFC 1321 appendix A.5.
TEST(Security, Md5MatchesTheReferenceSuite) {
  struct Case {
    const char* text;
    const char* digest;
  };
  // The last two rows need a second 64-byte block: 62 characters leave no room for the marker byte
  // and the 8-byte length, and 80 exceed one block by themselves.
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Security::md5(c.text), c.digest) << c.text;
}

// Expected signatures made with md5sum over the text followed by the secret.
TEST(Security, SignatureIsMd5OfTextFollowedByTheSecret) {
  foundations_test::SecretEnv secret;
  EXPECT_EQ(Security::getSign("abc"), "05361afc37e1630e652b35158683b58c");
  EXPECT_EQ(Security::getSign("{\"tag\":\"X\"}"), "82f092b5679801f51431166225b82179");
}

TEST(Security, HexConversionAcceptsBothCasesAndRejectsTheRest) {
  std::string out;
  EXPECT_TRUE(Security::fromHex("00ff7fAB", out));
  // The length is explicit because the first byte is zero and would end a C string.
  EXPECT_EQ(out, std::string("\x00\xff\x7f\xab", 4));
  EXPECT_EQ(Security::toHex(out.data(), out.size()), "00ff7fab");
  // "0g", "-1" and "0x" have an even length, so they must fail on their characters; a number
  // parser might accept a sign or a prefix.
  for (const char* bad : {"0", "0g", "-1", "0x", "ab cd"}) EXPECT_FALSE(Security::fromHex(bad, out)) << bad;
}
