// UTF-8 helpers. Malformed bytes count as one character each (U+FFFD when decoded).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tw::utf8 {

// Decodes the code point at s[pos] and advances pos past it (at least one byte).
char32_t next(std::string_view s, size_t& pos);
// Number of characters (code points).
size_t length(std::string_view s);
// Byte length of the first n characters (all of s if it has fewer).
size_t byteLengthOf(std::string_view s, size_t n);
// The characters [from, from+count) as UTF-8 text.
std::string substr(std::string_view s, size_t from, size_t count = std::string::npos);
std::vector<char32_t> decode(std::string_view s);
void append(std::string& out, char32_t cp);
bool isValid(std::string_view s);

}  // namespace tw::utf8
