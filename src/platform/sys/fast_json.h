#pragma once
// A JSON reader for the data tables: it builds the very nlohmann::json value that
// nlohmann::json::parse gives for the same text, straight into the tree (no token buffer, strings
// moved in, objects and arrays filled in place), several times faster than the general parser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sys/json_util.h"

namespace tw {

/// Reads `text` exactly as nlohmann::json::parse does: the same texts are taken and refused,
/// and a taken text gives an equal value of the same types (positive whole numbers unsigned,
/// negative ones signed, whole numbers too large for 64 bits and all others doubles, correctly
/// rounded; the last of repeated member names wins; one leading byte order mark is skipped).
/// Like parseJson, it also refuses empty text, text over `cap` bytes and nesting deeper than
/// kMaxJsonDepth. A refusal gives nullopt and, if `error` is set, "line L, column C: reason"
/// (lines and columns count from 1; columns in bytes). Never throws.
std::optional<nlohmann::json> readJson(std::string_view text, std::string* error = nullptr,
                                       std::size_t cap = kDefaultJsonCap);

/// Frees the contents of `value` children first, leaving it null. The same as letting it go out
/// of scope, only cheaper: a tree's own destructor moves every child of every object and array
/// onto a side stack before freeing it.
void dismantleJson(nlohmann::json& value) noexcept;

}  // namespace tw
