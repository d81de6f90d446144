#pragma once
// JSON helpers shared by the request layer, the data tables and the tools.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tw {

/// Largest inbound JSON text parseJson accepts unless told otherwise (16 MiB).
inline constexpr std::size_t kDefaultJsonCap = 16u * 1024u * 1024u;
/// Deepest nesting of objects/arrays parseJson accepts.
inline constexpr std::size_t kMaxJsonDepth = 512;

/// Compact JSON text of `value` where every empty object or empty array is written `[]`.
/// String values are never rewritten; invalid UTF-8 inside strings is replaced, never thrown.
std::string encodeBody(const nlohmann::json& value);

/// Text of an id: a whole number (integer, or a double without fraction) prints without a
/// fraction ("10101"), a string stays as is, null gives "", anything else its compact JSON.
std::string idText(const nlohmann::json& value);

/// Parses `text`; empty, malformed, too large (> cap bytes) or too deeply nested text gives
/// nullopt and, if `error` is set, a one-line reason. Never throws.
std::optional<nlohmann::json> parseJson(std::string_view text, std::string* error = nullptr,
                                        std::size_t cap = kDefaultJsonCap);

}  // namespace tw
