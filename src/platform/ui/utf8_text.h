#pragma once
// UTF-8 text helpers for editable text: counting characters, cutting on character boundaries
// and appending under byte and character limits. Malformed bytes are never passed through.
#include <cstddef>
#include <string>
#include <string_view>

namespace tw::ui {

/// Number of characters (code points) in `text`; each malformed byte counts as one.
std::size_t utf8CharCount(std::string_view text);

/// `text` with malformed sequences (bad lead or continuation bytes, overlong forms,
/// surrogates, values past U+10FFFF, control characters below 0x20 other than a line break) removed.
std::string utf8Sanitize(std::string_view text);

/// Appends whole characters of `add` to `text` while the result stays within `maxBytes`
/// bytes and `maxChars` characters (0 = no limit). Returns the number of bytes appended.
std::size_t utf8AppendLimited(std::string& text, std::string_view add, std::size_t maxBytes,
                              std::size_t maxChars);

/// Removes the last character of `text` (nothing if empty). Returns true if one was removed.
bool utf8PopBack(std::string& text);

/// `count` copies of `mask` (the password display).
std::string repeatText(std::string_view mask, std::size_t count);

}  // namespace tw::ui
