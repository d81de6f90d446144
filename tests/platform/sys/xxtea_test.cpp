#include "platform/sys/xxtea.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Independent textbook XXTEA ("corrected block TEA") used to check ours.
#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))
void refBtea(uint32_t* v, int n, const uint32_t key[4]) {
  uint32_t y, z, sum;
  unsigned p, rounds, e;
  const uint32_t DELTA = 0x9e3779b9;
  if (n > 1) {
    rounds = 6 + 52 / n;
    sum = 0;
    z = v[n - 1];
    do {
      sum += DELTA;
      e = (sum >> 2) & 3;
      for (p = 0; p < unsigned(n - 1); p++) {
        y = v[p + 1];
        z = v[p] += REF_MX;
      }
      y = v[0];
      z = v[n - 1] += REF_MX;
    } while (--rounds);
  }
}
#undef REF_MX

std::string refEncryptWords(std::vector<uint32_t> v, const std::string& keyText);

std::string refEncrypt(const std::string& plain, const std::string& keyText) {
  std::vector<uint8_t> bytes(plain.begin(), plain.end());
  while (bytes.size() % 4) bytes.push_back(0);
  std::vector<uint32_t> v;
  for (size_t i = 0; i < bytes.size(); i += 4)
    v.push_back(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24);
  v.push_back(uint32_t(plain.size()));
  return refEncryptWords(std::move(v), keyText);
}

// Enciphers the words as they are, the last one taken for the stored length whatever it says.
std::string refEncryptWords(std::vector<uint32_t> v, const std::string& keyText) {
  uint8_t kb[16] = {};
  for (size_t i = 0; i < keyText.size() && i < 16; ++i) kb[i] = uint8_t(keyText[i]);
  uint32_t key[4];
  for (int i = 0; i < 4; ++i)
    key[i] = kb[4 * i] | kb[4 * i + 1] << 8 | kb[4 * i + 2] << 16 | uint32_t(kb[4 * i + 3]) << 24;
  refBtea(v.data(), int(v.size()), key);
  std::string out;
  for (uint32_t w : v)
    for (int b = 0; b < 4; ++b) out.push_back(char((w >> (8 * b)) & 0xff));
  return out;
}

std::string hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

TEST(Xxtea, PinnedVectorsMatchReferenceAndRoundTrip) {
  struct Case {
    std::string plain, key, cipherHex;
  };
  const Case cases[] = {
      {"[]", "abcdefgh", "cbabde061af47850"},
      {"a", "abcdefgh", "6c827fc04516d777"},
      {"{\"uid\":10101,\"name\":\"银行\"}", "abcdefgh",
       "e1e16b71e061b116e01f7418400019d9439e4210eb24ac51"
       "3e3453a3b97b4f9b56003889"},
      {"hello world", "0123456789abcdef", "85412a951b720b6e74798bc055b4d6b0"},
  };
  for (const auto& c : cases) {
    const std::string cipher = tw::xxteaEncrypt(c.plain, c.key);
    EXPECT_EQ(cipher, refEncrypt(c.plain, c.key)) << c.plain;
    EXPECT_EQ(hex(cipher), c.cipherHex) << c.plain;
    auto back = tw::xxteaDecrypt(cipher, c.key);
    ASSERT_TRUE(back) << c.plain;
    EXPECT_EQ(*back, c.plain);
  }
}

TEST(Xxtea, RoundTripsEveryLengthAndKeySize) {
  std::mt19937 gen(7);
  const std::string keys[] = {"", "k", "abcdefgh", "0123456789abcdef", "0123456789abcdef-longer"};
  for (const auto& key : keys) {
    for (size_t len = 1; len < 70; ++len) {
      std::string plain(len, '\0');
      for (auto& ch : plain) ch = char(gen());
      const std::string cipher = tw::xxteaEncrypt(plain, key);
      ASSERT_EQ(cipher.size(), ((len + 3) / 4 + 1) * 4);
      ASSERT_EQ(cipher, refEncrypt(plain, key));
      auto back = tw::xxteaDecrypt(cipher, key);
      ASSERT_TRUE(back) << len;
      ASSERT_EQ(*back, plain);
    }
  }
  // Keys are cut at 16 bytes and zero-padded below it.
  EXPECT_EQ(tw::xxteaEncrypt("body", "0123456789abcdefXYZ"), tw::xxteaEncrypt("body", "0123456789abcdef"));
  EXPECT_EQ(tw::xxteaEncrypt("body", "abc"), tw::xxteaEncrypt("body", std::string("abc\0\0", 5)));
  EXPECT_NE(tw::xxteaEncrypt("body", "abc"), tw::xxteaEncrypt("body", "abd"));
}

TEST(Xxtea, MalformedCiphertextFails) {
  const std::string key = "abcdefgh";
  const std::string good = tw::xxteaEncrypt("some request body", key);
  EXPECT_FALSE(tw::xxteaDecrypt("", key));
  EXPECT_FALSE(tw::xxteaDecrypt("abcd", key));
  EXPECT_FALSE(tw::xxteaDecrypt(good.substr(0, good.size() - 1), key));
  EXPECT_FALSE(tw::xxteaDecrypt(good + "x", key));
  EXPECT_EQ(tw::xxteaEncrypt("", key), "");
  // A corrupted last word or a wrong key breaks the stored length (true for these inputs).
  std::string bad = good;
  bad.back() = char(bad.back() ^ 0x40);
  EXPECT_FALSE(tw::xxteaDecrypt(bad, key));
  EXPECT_FALSE(tw::xxteaDecrypt(good, "abcdefgi"));
  // Garbage never crashes, whatever it decodes to.
  std::mt19937 gen(3);
  for (int i = 0; i < 2000; ++i) {
    std::string junk(size_t(gen() % 64), '\0');
    for (auto& ch : junk) ch = char(gen());
    auto out = tw::xxteaDecrypt(junk, key);
    if (out) {
      EXPECT_LE(out->size(), junk.size() - 4);
    }
  }
}

TEST(Xxtea, StoredLengthMustReachTheLastDataWord) {
  const std::string key = "abcdefgh";
  // Three data words "abcdefghijkl" (12 bytes of room), then the stored length.
  const std::vector<uint32_t> data = {0x64636261u, 0x68676665u, 0x6c6b6a69u};
  struct Case {
    uint32_t stored;
    const char* plain;  // nullptr: refused
  };
  const Case cases[] = {
      {12, "abcdefghijkl"}, {11, "abcdefghijk"}, {10, "abcdefghij"}, {9, "abcdefghi"},
      {8, nullptr},  // ends in the second word: the third would be cut off unseen
      {5, nullptr},  {4, nullptr}, {1, nullptr}, {0, nullptr},
      {13, nullptr}, {16, nullptr}, {0xffffffffu, nullptr},
  };
  for (const auto& c : cases) {
    std::vector<uint32_t> v = data;
    v.push_back(c.stored);
    auto out = tw::xxteaDecrypt(refEncryptWords(v, key), key);
    if (c.plain) {
      ASSERT_TRUE(out) << c.stored;
      EXPECT_EQ(*out, c.plain);
    } else {
      EXPECT_FALSE(out) << c.stored << " gave " << out.value_or("");
    }
  }
  // One data word: 1 to 4 bytes; 0 never comes from an encryption.
  for (uint32_t stored = 0; stored <= 5; ++stored) {
    auto out = tw::xxteaDecrypt(refEncryptWords({0x64636261u, stored}, key), key);
    EXPECT_EQ(out.has_value(), stored >= 1 && stored <= 4) << stored;
    if (out) {
      EXPECT_EQ(*out, std::string("abcd").substr(0, stored));
    }
  }
}

TEST(Xxtea, EveryBlockSizeTakesTheReferenceRoundCount) {
  // 6 + 52 / n rounds for n words: the count changes at every step up to 27 words and again
  // at 53, so each size from the shortest block to well past 53 words is checked. The cipher
  // bounds its rounds, so a wrong count fails here at once instead of spinning.
  std::mt19937 gen(11);
  for (size_t words = 2; words <= 80; ++words) {
    std::string plain((words - 1) * 4 - words % 3, '\0');
    for (auto& ch : plain) ch = char(gen());
    const std::string cipher = tw::xxteaEncrypt(plain, "0123456789abcdef");
    ASSERT_EQ(cipher.size(), words * 4);
    ASSERT_EQ(hex(cipher), hex(refEncrypt(plain, "0123456789abcdef"))) << words << " words";
    auto back = tw::xxteaDecrypt(cipher, "0123456789abcdef");
    ASSERT_TRUE(back) << words << " words";
    ASSERT_EQ(*back, plain);
  }
}

}  // namespace
