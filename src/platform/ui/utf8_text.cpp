/*
 * Handles UTF-8 by whole characters, with seqLength() deciding what counts as a well-formed one.
 * utf8AppendLimited() cleans its input and then adds characters until a limit stops it;
 * utf8PopBack() steps back over continuation bytes to find where the last character starts.
 * Malformed bytes are passed one at a time, so the loops always advance.
 */
#include "platform/ui/utf8_text.h"

namespace tw::ui {
namespace {

// Length of the well-formed sequence starting at s[i], 0 if malformed.
std::size_t seqLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { len = 2; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { len = 3; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { len = 4; cp = b0 & 0x07; }
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // The minimum for each length refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
  // two bytes must reach.
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

}  // namespace

std::size_t utf8CharCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const std::size_t len = seqLength(text, i);
    i += len == 0 ? 1 : len;
  }
  return n;
}

std::string utf8Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = seqLength(text, i);
    if (len == 0) { ++i; continue; }
    if (len == 1 && static_cast<unsigned char>(text[i]) < 0x20 && text[i] != '\n') { ++i; continue; }
    out.append(text.substr(i, len));
    i += len;
  }
  return out;
}

std::size_t utf8AppendLimited(std::string& text, std::string_view add, std::size_t maxBytes,
                              std::size_t maxChars) {
  const std::string clean = utf8Sanitize(add);
  std::size_t chars = utf8CharCount(text);
  const std::size_t before = text.size();
  for (std::size_t i = 0; i < clean.size();) {
    const std::size_t len = seqLength(clean, i);
    // Stops at the first character that does not fit, even if a shorter one follows, so the result
    // is an unbroken prefix of the input.
    if (maxBytes != 0 && text.size() + len > maxBytes) break;
    if (maxChars != 0 && chars + 1 > maxChars) break;
    text.append(clean, i, len);
    ++chars;
    i += len;
  }
  return text.size() - before;
}

bool utf8PopBack(std::string& text) {
  if (text.empty()) return false;
  std::size_t i = text.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80 && text.size() - i < 4) --i;
  // For "a" followed by a stray 0x80, i reaches 0 but the sequence there is 1 byte, not 2, so only
  // the stray byte goes.
  if (seqLength(text, i) != text.size() - i) i = text.size() - 1;  // malformed tail: one byte
  text.erase(i);
  return true;
}

std::string repeatText(std::string_view mask, std::size_t count) {
  std::string out;
  out.reserve(mask.size() * count);
  for (std::size_t k = 0; k < count; ++k) out.append(mask);
  return out;
}

}  // namespace tw::ui
