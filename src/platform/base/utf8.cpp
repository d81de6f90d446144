/*
 * Converts between UTF-8 bytes and code points. next() is the one decoder: counting, slicing,
 * decoding and validation step through the text with it, so they agree on where a character
 * begins, even in malformed input. append() is the encoder.
 */
#include "platform/base/utf8.h"

namespace tw::utf8 {

// Returns 0 at the end of s, as it does for a NUL byte, so loops must test pos. A malformed
// sequence advances one byte only: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
char32_t next(std::string_view s, size_t& pos) {
  if (pos >= s.size()) return 0;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(pos);
  if (c < 0x80) { ++pos; return c; }
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
  else { ++pos; return 0xFFFD; }
  if (pos + len > s.size()) { ++pos; return 0xFFFD; }
  for (int i = 1; i < len; ++i) {
    unsigned char cc = b(pos + i);
    if ((cc & 0xC0) != 0x80) { ++pos; return 0xFFFD; }
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (cc & 0x3F);
  }
  // min rejects overlong forms, such as C0 80 for 0.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return 0xFFFD; }
  pos += len;
  return cp;
}

size_t length(std::string_view s) {
  size_t n = 0;
  for (size_t p = 0; p < s.size(); ++n) next(s, p);
  return n;
}

size_t byteLengthOf(std::string_view s, size_t n) {
  size_t p = 0;
  for (size_t i = 0; i < n && p < s.size(); ++i) next(s, p);
  return p;
}

std::string substr(std::string_view s, size_t from, size_t count) {
  // byteLengthOf() stops at s.size(), so a start past the end gives an empty string instead of an
  // exception.
  size_t a = byteLengthOf(s, from);
  std::string_view rest = s.substr(a);
  size_t b = count == std::string::npos ? rest.size() : byteLengthOf(rest, count);
  return std::string(rest.substr(0, b));
}

std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t p = 0; p < s.size();) out.push_back(next(s, p));
  return out;
}

void append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) out += static_cast<char>(cp);
  else if (cp < 0x800) { out += static_cast<char>(0xC0 | (cp >> 6)); out += static_cast<char>(0x80 | (cp & 0x3F)); }
  else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12)); out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18)); out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F)); out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isValid(std::string_view s) {
  for (size_t p = 0; p < s.size();) {
    size_t before = p;
    char32_t c = next(s, p);
    // Malformed input yields the same value as a genuine U+FFFD; the number of bytes consumed
    // tells them apart.
    if (c == 0xFFFD) {
      // a literal U+FFFD is three bytes EF BF BD
      if (!(p - before == 3 && s.substr(before, 3) == "\xEF\xBF\xBD")) return false;
    }
  }
  return true;
}

}  // namespace tw::utf8
