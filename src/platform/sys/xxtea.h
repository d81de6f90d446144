#pragma once
// XXTEA block cipher in the convention of the widely used XXTEA libraries: the key's bytes are
// zero-padded (or cut) to 16, data is read as little-endian 32-bit words, and the plain length
// is stored as one extra last word before encryption.
#include <optional>
#include <string>
#include <string_view>

namespace tw {

/// Ciphertext of `plain` (a multiple of 4 bytes, at least 8); "" for an empty plain text.
std::string xxteaEncrypt(std::string_view plain, std::string_view key);

/// Plain text of `cipher`; nullopt when the ciphertext is malformed (empty, not a multiple of
/// 4 bytes, shorter than 8, or its stored length does not fit), e.g. a wrong key.
std::optional<std::string> xxteaDecrypt(std::string_view cipher, std::string_view key);

}  // namespace tw
