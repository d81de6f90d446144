/*
 * Writes JSON values as text and reads text back under limits on size and nesting. Encoding walks
 * a value recursively and leaves keys and scalars to the library's dump, while parsing runs its
 * own cheap checks before the library sees the text.
 */
#include "platform/sys/json_util.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace tw {
namespace {

using json = nlohmann::json;

void appendScalar(std::string& out, const json& v) {
  out += v.dump(-1, ' ', false, json::error_handler_t::replace);
}

void encodeInto(std::string& out, const json& v) {
  switch (v.type()) {
    case json::value_t::object: {
      // Empty objects take the array form: {"a":{},"b":[1]} becomes {"a":[],"b":[1]}.
      if (v.empty()) {
        out += "[]";
        return;
      }
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (!first) out += ',';
        first = false;
        // Wrapping the key in a JSON string gets it quoted and escaped like any other string.
        appendScalar(out, json(it.key()));
        out += ':';
        encodeInto(out, it.value());
      }
      out += '}';
      return;
    }
    case json::value_t::array: {
      out += '[';
      bool first = true;
      for (const auto& e : v) {
        if (!first) out += ',';
        first = false;
        encodeInto(out, e);
      }
      out += ']';
      return;
    }
    default:
      appendScalar(out, v);
  }
}

// Deepest bracket nesting outside strings; stops counting once past `limit`.
std::size_t nestingDepth(std::string_view text, std::size_t limit) {
  // Both bracket kinds share one counter, and mismatched pairs are left for the parser to refuse.
  // Brackets inside strings don't count: [{"a":"[["}] has depth 2.
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (++depth > deepest) {
          deepest = depth;
          // With limit 512 the 513th open bracket ends the scan.
          if (deepest > limit) return deepest;
        }
        break;
      case ']':
      case '}':
        if (depth > 0) --depth;
        break;
      default: break;
    }
  }
  return deepest;
}

}  // namespace

std::string encodeBody(const json& value) {
  std::string out;
  encodeInto(out, value);
  return out;
}

std::string idText(const json& value) {
  switch (value.type()) {
    case json::value_t::string: return value.get_ref<const std::string&>();
    case json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
    case json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
    case json::value_t::number_float: {
      const double d = value.get<double>();
      if (std::isfinite(d) && std::trunc(d) == d) {
        // The bounds lie just inside the 64-bit signed range (about 9.223e18), since casting a
        // double beyond it is undefined. 1e3 gives "1000" here; 1e19 takes the branch below.
        if (d >= -9.2e18 && d <= 9.2e18) return std::to_string(static_cast<std::int64_t>(d));
        // The largest double has 309 digits before the point, so sign and terminator fit too.
        char buf[400];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
      }
      return value.dump();
    }
    case json::value_t::null: return {};
    default: return value.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

std::optional<json> parseJson(std::string_view text, std::string* error, std::size_t cap) {
  auto fail = [&](std::string why) -> std::optional<json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return fail("empty JSON text");
  // Checked before the nesting scan, so the scan's cost is bounded by the cap.
  if (text.size() > cap)
    return fail("JSON text of " + std::to_string(text.size()) + " bytes is over the cap of " +
                std::to_string(cap));
  // The parser gets only text whose nesting is within the limit.
  if (nestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) return fail("JSON nested too deeply");
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    return fail(e.what());
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace tw
