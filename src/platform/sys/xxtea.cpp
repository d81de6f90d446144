/*
 * Encrypts and decrypts byte strings with XXTEA, independent of the host's byte order. Both public
 * functions load the bytes into words, run the word cipher in place and store the words back. The
 * plain length travels encrypted as the last word; decryption uses it to cut the padding and to
 * reject results that do not fit.
 */
#include "platform/sys/xxtea.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tw {
namespace {

constexpr std::uint32_t kDelta = 0x9e3779b9u;

using Key = std::array<std::uint32_t, 4>;

// Bytes past `avail` count as zero, which pads the last word: a lone 'e' loads as 0x65.
std::uint32_t loadLE(const unsigned char* p, std::size_t avail) {
  std::uint32_t w = 0;
  for (std::size_t i = 0; i < 4 && i < avail; ++i) w |= std::uint32_t(p[i]) << (8 * i);
  return w;
}

void storeLE(char* p, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((w >> (8 * i)) & 0xffu);
}

Key makeKey(std::string_view key) {
  unsigned char bytes[16] = {};
  for (std::size_t i = 0; i < key.size() && i < 16; ++i) bytes[i] = static_cast<unsigned char>(key[i]);
  Key k{};
  for (std::size_t i = 0; i < 4; ++i) k[i] = loadLE(bytes + 4 * i, 4);
  return k;
}

// `y` is the word after position p and `z` the one before, both wrapping round. (p & 3) ^ e stays
// within 0..3, a valid key index.
inline std::uint32_t mx(std::uint32_t sum, std::uint32_t y, std::uint32_t z, std::size_t p,
                        std::uint32_t e, const Key& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// 6 + 52 / n rounds: 32 for the shortest block (two words), down to 6 from 53 words on. The
// loops count up to a bound that can never exceed 32, so the work stays bounded.
constexpr std::size_t kMaxRounds = 32;
// `n` must not be 0; the callers return early below 2. The division is whole: n = 10 gives 6 + 5 =
// 11.
std::size_t roundsFor(std::size_t n) {
  const std::size_t r = 6 + 52 / n;
  return r < kMaxRounds ? r : kMaxRounds;
}

void encryptWords(std::uint32_t* v, std::size_t n, const Key& k) {
  if (n < 2) return;
  std::uint32_t z = v[n - 1], y, sum = 0;
  const std::size_t rounds = roundsFor(n);
  for (std::size_t r = 0; r < rounds; ++r) {
    sum += kDelta;
    const std::uint32_t e = (sum >> 2) & 3;
    std::size_t p = 0;
    for (; p < n - 1; ++p) {
      y = v[p + 1];
      z = v[p] += mx(sum, y, z, p, e, k);
    }
    // p is now n - 1, and the last word's right neighbour is v[0] as already changed in this
    // round.
    y = v[0];
    z = v[n - 1] += mx(sum, y, z, p, e, k);
  }
}

void decryptWords(std::uint32_t* v, std::size_t n, const Key& k) {
  if (n < 2) return;
  const std::size_t rounds = roundsFor(n);
  // The sum encryption ended with, modulo 2^32; it then steps back by kDelta each round.
  std::uint32_t sum = static_cast<std::uint32_t>(rounds * kDelta);
  std::uint32_t y = v[0], z;
  for (std::size_t r = 0; r < rounds; ++r) {
    const std::uint32_t e = (sum >> 2) & 3;
    // Goes from the last word to the first, so each step sees the neighbours that encryption saw.
    std::size_t p = n - 1;
    for (; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, k);
    }
    z = v[n - 1];
    y = v[0] -= mx(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

}  // namespace

std::string xxteaEncrypt(std::string_view plain, std::string_view key) {
  if (plain.empty()) return {};
  // Lengths past 32 bits cannot be stored in the length word.
  if (plain.size() > 0xffffffffu) return {};
  // Rounds up: 5 bytes take 2 data words, and with the length word give 12 bytes.
  const std::size_t words = (plain.size() + 3) / 4;
  std::vector<std::uint32_t> v(words + 1);
  const auto* src = reinterpret_cast<const unsigned char*>(plain.data());
  for (std::size_t i = 0; i < words; ++i) v[i] = loadLE(src + 4 * i, plain.size() - 4 * i);
  v[words] = static_cast<std::uint32_t>(plain.size());
  encryptWords(v.data(), v.size(), makeKey(key));
  std::string out(v.size() * 4, '\0');
  for (std::size_t i = 0; i < v.size(); ++i) storeLE(out.data() + 4 * i, v[i]);
  return out;
}

std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key) {
  if (cipher.size() < 8 || cipher.size() % 4 != 0) return std::nullopt;
  const std::size_t n = cipher.size() / 4;
  std::vector<std::uint32_t> v(n);
  const auto* src = reinterpret_cast<const unsigned char*>(cipher.data());
  for (std::size_t i = 0; i < n; ++i) v[i] = loadLE(src + 4 * i, 4);
  decryptWords(v.data(), n, makeKey(key));
  const std::size_t room = (n - 1) * 4;
  // With n = 3 there is room for 8 bytes, so only lengths 5 to 8 are accepted.
  const std::size_t len = v[n - 1];
  // The stored length must fill the last data word: room-3 .. room bytes.
  if (len > room || len + 3 < room) return std::nullopt;
  std::string out(room, '\0');
  for (std::size_t i = 0; i < n - 1; ++i) storeLE(out.data() + 4 * i, v[i]);
  out.resize(len);
  return out;
}

}  // namespace tw
