/*
 * Parses JSON text into an nlohmann::json value with a hand-written recursive descent reader.
 * After the size checks, readJson hands the text to a Reader, whose document method calls value,
 * which dispatches to the object, array, string, number and literal methods; object and array call
 * value again for their contents. They share one cursor, p_, and each moves it past what it
 * accepted. A syntax error records its position and reason through fail, and the false result
 * travels straight up, so message describes the first failure. Nesting is bounded by
 * kMaxJsonDepth, which also bounds the recursion.
 */
#include "platform/sys/fast_json.h"

#include <clocale>
#include <locale.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

namespace tw {
namespace {

using json = nlohmann::json;

// Bytes that end the plain run of a string: the closing quote, an escape, a control character
// (refused unless escaped) and the first byte of a multi-byte UTF-8 sequence (checked).
constexpr std::array<bool, 256> kStringStop = [] {
  // Must mark the same bytes as stopMask: string() uses that for blocks of eight and this table
  // for the shorter tail, then treats a stop that is no quote, backslash or high byte as a control
  // character.
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return t;
}();

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The caller must have eight readable bytes at p. Copying through memcpy allows any alignment.
inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Multiplying kOnes by a byte value repeats it in all eight bytes: kOnes * 0x20 is
// 0x2020202020202020.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Eight bytes at once: the high bit of each byte of the answer that is a string stop (quote,
// backslash, control character or a byte >= 0x80). A borrow can set bits above the first stop
// but never below it, so the lowest bit set is exact.
inline std::uint64_t stopMask(std::uint64_t x) {
  // Each term sets a byte's high bit on a match: a newline gives 0x0A - 0x20 = 0xEA, and a quote
  // becomes 0 under the xor, then 0xFF after the subtraction. The letter A (0x41) gives 0x21, 0x62
  // and 0x1C, so it is no stop. Bytes of 0x80 and up are masked out here and added back on the
  // next line.
  const std::uint64_t low = (x - kOnes * 0x20) | ((x ^ (kOnes * '"')) - kOnes) | ((x ^ (kOnes * '\\')) - kOnes);
  return (low & ~x & kHighs) | (x & kHighs);
}

// The number text [first, last) as the C library reads it, whatever the process's locale.
double strtodC(const char* first, const char* last) {
  static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // The text is a slice of a larger buffer with no terminator of its own, which strtod needs.
  const std::string copy(first, last);
  return c ? ::strtod_l(copy.c_str(), nullptr, c) : std::strtod(copy.c_str(), nullptr);
}

// Deepest bracket nesting of [first, last) outside strings, counted the way the nesting bound
// of parseJson counts it; stops once past the bound.
std::size_t bracketDepth(const char* first, const char* last) {
  // Closing brackets without a partner are ignored, so depth cannot wrap below zero. For [{"]" the
  // answer is 2, because the bracket inside the quotes is skipped.
  std::size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char* q = first; q != last; ++q) {
    const char c = *q;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // deepest changes only when depth exceeds it, so leaving here returns kMaxJsonDepth + 1,
      // enough for the caller's comparison.
      if (++depth > deepest && (deepest = depth) > kMaxJsonDepth) break;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The text is borrowed, not copied, and must outlive the Reader. begin_ stays put so that message
// can count lines from the start, and p_ never passes end_.
class Reader {
 public:
  Reader(const char* begin, const char* end) : begin_(begin), p_(begin), end_(end) {}

  // On failure, out may hold a partly built tree, which readJson takes apart.
  bool document(json& out) {
    if (p_ != end_ && static_cast<unsigned char>(*p_) == 0xEF) {
      if (end_ - p_ < 3 || static_cast<unsigned char>(p_[1]) != 0xBB || static_cast<unsigned char>(p_[2]) != 0xBF)
        return fail(p_, "invalid byte order mark (must be EF BB BF)");
      p_ += 3;
    }
    if (!value(out, 0)) return false;
    skipSpace();
    if (p_ == end_) return true;
    // A zero byte ends the text as far as nlohmann reads it; what follows it is not read, but
    // its brackets still count towards the nesting bound, as they always have.
    if (*p_ == '\0') {
      if (bracketDepth(p_ + 1, end_) > kMaxJsonDepth) return fail(p_, "nested too deeply");
      return true;
    }
    return fail(p_, "unexpected text after the value");
  }

  std::string message() const {
    std::size_t line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < at_; ++q)
      if (*q == '\n') {
        ++line;
        lineStart = q + 1;
      }
    return "line " + std::to_string(line) + ", column " + std::to_string(static_cast<std::size_t>(at_ - lineStart) + 1) +
           ": " + reason_;
  }

 private:
  // Returns false so that callers can record the error and leave in one statement.
  bool fail(const char* at, const char* why) {
    at_ = at;
    reason_ = why;
    return false;
  }

  void skipSpace() {
    while (p_ != end_) {
      const char c = *p_;
      if (c == ' ') {
        ++p_;
      } else if (c == '\n' || c == '\r' || c == '\t') {
        ++p_;
        // An indented layout: runs of spaces after each line break.
        while (end_ - p_ >= 8 && load8(p_) == kOnes * ' ') p_ += 8;
      } else {
        return;
      }
    }
  }

  // depth is the number of brackets already open, so a top-level array or object is checked as
  // depth 1.
  bool value(json& out, std::size_t depth) {
    skipSpace();
    if (p_ == end_) return fail(p_, "unexpected end of text where a value belongs");
    switch (*p_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"': {
        ++p_;
        std::string s;
        if (!string(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        if (!word("true", 4)) return false;
        out = true;
        return true;
      case 'f':
        if (!word("false", 5)) return false;
        out = false;
        return true;
      case 'n':
        if (!word("null", 4)) return false;
        out = nullptr;
        return true;
      default:
        if (*p_ == '-' || isDigit(*p_)) return number(out);
        return fail(p_, "unexpected character where a value belongs");
    }
  }

  // Looks only at the n bytes of the literal. In "truex" the word passes and the caller refuses
  // the x, since it wants a separator, a closing bracket or the end.
  bool word(const char* w, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (p_ + i == end_ || p_[i] != w[i]) return fail(p_, "invalid literal");
    p_ += n;
    return true;
  }

  // The insertion hint is the end of the map, so names that arrive in sorted order go in without a
  // search. Others still land in their sorted place.
  bool object(json& out, std::size_t depth) {
    if (depth > kMaxJsonDepth) return fail(p_, "nested too deeply");
    ++p_;
    out = json(json::value_t::object);
    json::object_t& obj = *out.get_ptr<json::object_t*>();
    skipSpace();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      if (p_ == end_) return fail(p_, "unexpected end of text inside an object");
      if (*p_ != '"') return fail(p_, "expected a member name in double quotes");
      ++p_;
      std::string key;
      if (!string(key)) return false;
      skipSpace();
      if (p_ == end_ || *p_ != ':') return fail(p_, "expected ':' after a member name");
      ++p_;
      // A repeated name keeps its place and takes the later value.
      auto it = obj.try_emplace(obj.end(), std::move(key));
      if (!value(it->second, depth)) return false;
      skipSpace();
      if (p_ == end_) return fail(p_, "unexpected end of text inside an object");
      if (*p_ == ',') {
        ++p_;
        // The loop then insists on a quote, which is why a trailing comma, as in {"a":1,}, is
        // refused.
        skipSpace();
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      return fail(p_, "expected ',' or '}' after an object member");
    }
  }

  bool array(json& out, std::size_t depth) {
    if (depth > kMaxJsonDepth) return fail(p_, "nested too deeply");
    ++p_;
    out = json(json::value_t::array);
    json::array_t& arr = *out.get_ptr<json::array_t*>();
    skipSpace();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      // The element is added as null and filled in place. The reference stays valid because nested
      // parsing touches only that element, and arr grows again only after value returns. A
      // trailing comma fails inside value, which finds the bracket where a value belongs.
      arr.emplace_back();
      if (!value(arr.back(), depth)) return false;
      skipSpace();
      if (p_ == end_) return fail(p_, "unexpected end of text inside an array");
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      return fail(p_, "expected ',' or ']' after an array element");
    }
  }

  // After the opening quote; leaves p_ after the closing one.
  bool string(std::string& out) {
    // Kept so that a missing closing quote is reported where the string began, not at the end of
    // the text.
    const char* const open = p_ - 1;
    // Start of the bytes not yet copied to out. Checked UTF-8 sequences stay in the run; only an
    // escape or the closing quote flushes it.
    const char* run = p_;
    for (;;) {
      for (;;) {
        if (end_ - p_ >= 8) {
          if (const std::uint64_t m = stopMask(load8(p_))) {
            // The first character is the lowest byte here, so the lowest mark bit gives its
            // offset: bit 23 means 23 / 8 = 2, the third byte.
            if constexpr (std::endian::native == std::endian::little) p_ += std::countr_zero(m) / 8;
            else p_ += std::countl_zero(m) / 8;
            break;
          }
          p_ += 8;
        } else {
          while (p_ != end_ && !kStringStop[static_cast<unsigned char>(*p_)]) ++p_;
          break;
        }
      }
      if (p_ == end_) return fail(open, "string without its closing quote");
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (out.empty()) out = std::string(run, p_);  // no escapes: one copy
        else out.append(run, p_);
        ++p_;
        return true;
      }
      if (c >= 0x80) {
        if (!utf8()) return false;
        continue;
      }
      if (c == '\\') {
        out.append(run, p_);
        if (!escape(out)) return false;
        run = p_;
        continue;
      }
      return fail(p_, "control character in a string (it must be written as an escape)");
    }
  }

  // One multi-byte UTF-8 sequence at p_, as RFC 3629 allows them (no overlong forms, no
  // surrogates, nothing past U+10FFFF).
  bool utf8() {
    const auto b0 = static_cast<unsigned char>(*p_);
    std::size_t more = 0;
    // lo and hi limit the second byte only. The narrowed ranges shut out overlong forms (E0, F0),
    // surrogates (ED) and values past U+10FFFF (F4); later bytes take the full 80 to BF.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      more = 1;
    } else if (b0 == 0xE0) {
      more = 2;
      lo = 0xA0;
    } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
      more = 2;
    } else if (b0 == 0xED) {
      more = 2;
      hi = 0x9F;
    } else if (b0 == 0xF0) {
      more = 3;
      lo = 0x90;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
      more = 3;
    } else if (b0 == 0xF4) {
      more = 3;
      hi = 0x8F;
    } else {
      return fail(p_, "invalid UTF-8 byte in a string");
    }
    // The sequence needs more + 1 bytes including the lead, so this check must come before p_[1]
    // and the later ones are read.
    if (static_cast<std::size_t>(end_ - p_) <= more) return fail(p_, "UTF-8 sequence cut short in a string");
    const auto b1 = static_cast<unsigned char>(p_[1]);
    if (b1 < lo || b1 > hi) return fail(p_, "invalid UTF-8 sequence in a string");
    for (std::size_t i = 2; i <= more; ++i) {
      const auto b = static_cast<unsigned char>(p_[i]);
      if (b < 0x80 || b > 0xBF) return fail(p_, "invalid UTF-8 sequence in a string");
    }
    p_ += more + 1;
    return true;
  }

  // Advances p_ only on success, past the four digits. Both letter cases are accepted.
  bool hex4(unsigned& cp) {
    if (end_ - p_ < 4) return fail(p_, "'\\u' must be followed by 4 hex digits");
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      unsigned d;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else return fail(p_, "'\\u' must be followed by 4 hex digits");
      cp = cp * 16 + d;
    }
    p_ += 4;
    return true;
  }

  // At the backslash.
  bool escape(std::string& out) {
    const char* const at = p_;
    ++p_;
    if (p_ == end_) return fail(at, "string without its closing quote");
    switch (*p_++) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return fail(at, "invalid escape in a string");
    }
    unsigned cp = 0;
    if (!hex4(cp)) return false;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
        return fail(at, "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      p_ += 2;
      unsigned low = 0;
      if (!hex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail(at, "surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF");
      // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
      // written below as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return fail(at, "surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)? : a whole number that fits 64 bits is an
  // unsigned (no sign) or signed (minus) integer, anything else a correctly rounded double.
  bool number(json& out) {
    const char* const start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* const digits = p_;
    if (p_ == end_ || !isDigit(*p_)) return fail(start, "invalid number");
    // A leading zero stands alone: for "01" the number ends after the 0 and the caller refuses the
    // 1.
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    const char* const digitsEnd = p_;
    bool whole = true;
    if (p_ != end_ && *p_ == '.') {
      ++p_;
      if (p_ == end_ || !isDigit(*p_)) return fail(start, "invalid number: a digit must follow the point");
      while (p_ != end_ && isDigit(*p_)) ++p_;
      whole = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return fail(start, "invalid number: a digit must follow the exponent");
      while (p_ != end_ && isDigit(*p_)) ++p_;
      whole = false;
    }
    if (whole) {
      std::uint64_t v = 0;
      bool fits = true;
      for (const char* q = digits; q != digitsEnd; ++q) {
        const auto d = static_cast<std::uint64_t>(*q - '0');
        // Tests before multiplying, so v cannot wrap. With v at 1844674407370955161, a next digit
        // of 5 still fits and reaches UINT64_MAX; a 6 lowers the limit to 1844674407370955160, and
        // the number is read as a double instead.
        if (v > (UINT64_MAX - d) / 10) {
          fits = false;
          break;
        }
        v = v * 10 + d;
      }
      if (fits && !negative) {
        out = static_cast<json::number_unsigned_t>(v);
        return true;
      }
      constexpr std::uint64_t kMinMagnitude = std::uint64_t{1} << 63;
      if (fits && v <= kMinMagnitude) {
        // The magnitude 2^63 has no positive signed counterpart to negate, so it is mapped
        // directly. One further down, -9223372036854775809, falls through to the double path. A
        // plain -0 becomes the integer 0.
        out = v == kMinMagnitude ? INT64_MIN : -static_cast<json::number_integer_t>(v);
        return true;
      }
    }
    double d = 0;
    // from_chars ignores the locale and accepts the leading minus, so it starts at the sign.
    const auto [ptr, ec] = std::from_chars(start, p_, d);
    if (ec != std::errc() || ptr != p_) d = strtodC(start, p_);  // out of range: as strtod rounds it
    // An overflow such as 1e400 comes back from strtod as infinity and is refused, while 1e-400
    // underflows to zero and is accepted.
    if (!std::isfinite(d)) return fail(start, "number overflow");
    out = d;
    return true;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  const char* at_ = nullptr;
  std::string reason_;
};

// Works from the leaves up: nested containers are emptied first, so each clear destroys only
// scalars and empty containers. Scalars match neither get_ptr call and are left alone.
void dismantle(json& v, std::size_t depth) noexcept {
  // Deeper than anything readJson takes: the rest goes through the value's own destructor.
  if (depth > 2 * kMaxJsonDepth) return;
  if (auto* obj = v.get_ptr<json::object_t*>()) {
    for (auto& member : *obj)
      if (member.second.is_structured()) dismantle(member.second, depth + 1);
    obj->clear();
  } else if (auto* arr = v.get_ptr<json::array_t*>()) {
    for (auto& element : *arr)
      if (element.is_structured()) dismantle(element, depth + 1);
    arr->clear();
  }
}

}  // namespace

// Returns nullopt on refusal and writes *error only then, if the pointer is given. The cap is
// compared in bytes before any parsing starts.
std::optional<json> readJson(std::string_view text, std::string* error, std::size_t cap) {
  auto refuse = [&](std::string why) -> std::optional<json> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty()) return refuse("empty JSON text");
  if (text.size() > cap)
    return refuse("JSON text of " + std::to_string(text.size()) + " bytes is over the cap of " + std::to_string(cap));
  // Syntax errors arrive as a false result; the handler here is for an allocation that fails while
  // the tree is being built.
  try {
    Reader reader(text.data(), text.data() + text.size());
    json out;
    if (!reader.document(out)) {
      std::string why = reader.message();
      dismantleJson(out);
      return refuse(std::move(why));
    }
    return out;
  } catch (const std::bad_alloc&) {
    return refuse("out of memory reading JSON text");
  }
}

// Leaves value as null, so it can be assigned again or destroyed cheaply.
void dismantleJson(json& value) noexcept {
  dismantle(value, 0);
  value = nullptr;
}

}  // namespace tw
