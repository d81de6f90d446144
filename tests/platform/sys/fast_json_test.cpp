// The table reader against nlohmann::json::parse: every shipped JSON file, a table of tricky
// texts, nesting at the limit, and many generated and damaged texts. "The same" means: both take
// or both refuse the text, and a taken text gives the same dump and the same types and bits all
// the way down.
#include "platform/sys/fast_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_util.h"

namespace {
using nlohmann::json;

// Type tags and exact contents (a double's bits, a string's bytes, members in order).
void typedDump(const json& v, std::string& out) {
  // The tags make two values comparable as plain text. For example, [0,"a"] becomes "[U0,S1:a,]",
  // while a signed zero in the same place would give I0.
  switch (v.type()) {
    case json::value_t::null: out += 'N'; break;
    case json::value_t::boolean: out += v.get<bool>() ? 'T' : 'F'; break;
    case json::value_t::number_unsigned: out += 'U' + std::to_string(v.get<std::uint64_t>()); break;
    case json::value_t::number_integer: out += 'I' + std::to_string(v.get<std::int64_t>()); break;
    case json::value_t::number_float: {
      // The bit pattern is written instead of the decimal form, so 0.0 and -0.0 come out different
      // and a result one rounding step off is noticed.
      const double d = v.get<double>();
      std::uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      out += 'D' + std::to_string(bits);
      break;
    }
    case json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      // The length goes first so that string contents which look like tags or separators cannot
      // make two different values produce the same text.
      out += 'S' + std::to_string(s.size()) + ':' + s;
      break;
    }
    case json::value_t::array:
      out += '[';
      for (const auto& e : v) {
        typedDump(e, out);
        out += ',';
      }
      out += ']';
      break;
    case json::value_t::object:
      out += '{';
      for (auto it = v.begin(); it != v.end(); ++it) {
        out += 'K' + std::to_string(it.key().size()) + ':' + it.key() + '=';
        typedDump(it.value(), out);
        out += ',';
      }
      out += '}';
      break;
    default: out += '?'; break;
  }
}

std::string typed(const json& v) {
  std::string s;
  typedDump(v, s);
  return s;
}

// nlohmann's own answer, with the nesting bound the table layer has always had.
std::optional<json> reference(std::string_view text) { return tw::parseJson(text); }

// Empty string when the two agree, else what differs.
std::string disagreement(std::string_view text) {
  std::string why;
  const auto ours = tw::readJson(text, &why);
  const auto theirs = reference(text);
  // Acceptance is compared before anything else, since the later steps read the value and need
  // both sides to have one.
  if (ours.has_value() != theirs.has_value())
    return ours ? "taken here, refused by nlohmann" : "refused here (" + why + "), taken by nlohmann";
  // When both refuse, there is still one demand on our reader: it must have filled in a reason.
  if (!ours) return why.empty() ? "refused without a reason" : "";
  if (ours->dump() != theirs->dump()) return "dump differs: " + ours->dump() + " vs " + theirs->dump();
  // Equal dumps are not enough, because an unsigned 5 and a signed 5 both print as 5. The typed
  // form separates them.
  if (typed(*ours) != typed(*theirs)) return "types differ: " + typed(*ours) + " vs " + typed(*theirs);
  return "";
}

std::string printable(std::string_view text) {
  std::string out;
  // The loop variable is unsigned so that bytes from 0x80 up print as two hex digits. With a
  // signed char, 0xC3 would be widened to a negative int and print as ffffffc3, cut short by the
  // buffer.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out.size() > 300 ? out.substr(0, 300) + "..." : out;
}

TEST(FastJson, EveryShippedJsonFileReadsAsNlohmannReadsIt) {
  // TW_RES_DIR takes precedence over the source tree, so the test can run against a resource
  // folder kept elsewhere.
  const char* env = std::getenv("TW_RES_DIR");
  const std::string res = env ? env : std::string(TW_SOURCE_DIR) + "/res";
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(res)) {
    if (!e.is_regular_file()) continue;
    const auto ext = e.path().extension().string();
    if (ext != ".json" && ext != ".ExportJson") continue;
    const std::string text = tw::test::slurp(e.path().string());
    ++files;
    EXPECT_EQ(disagreement(text), "") << e.path();
    // Agreement alone would also hold if both readers refused the file, so acceptance is checked
    // separately.
    EXPECT_TRUE(tw::readJson(text).has_value()) << e.path();
  }
  // This guards against a wrong or nearly empty folder, where the loop would pass without having
  // compared much.
  EXPECT_GT(files, 200u);  // the table folder alone holds more
}

TEST(FastJson, TrickyTextsReadAsNlohmannReadsThem) {
  // Texts with a zero byte inside are built with an explicit length, because a plain literal would
  // be cut at that byte. The length has to be corrected whenever such a text is edited: "[1\0]"
  // counts 4.
  const std::string texts[] = {
      // whitespace and the byte order mark
      " \t\r\n{} \n", "\xEF\xBB\xBF{\"a\":1}", "\xEF\xBB\xBF \n[1]", "\xEF\xBB{}", "\xEF", "\xEF\xBB\xBF",
      "\xEF\xBB\xBF\xEF\xBB\xBF{}", " \xEF\xBB\xBF{}", "\f{}", "{}\v", "\xC2\xA0{}", "", " ", "{} {}", "{}x", std::string("{}\0", 3),
      // a zero byte ends the text for nlohmann (what follows is not read)
      std::string("{} \0 trailing", 13), std::string("1\0", 2), std::string("true\0x", 6), std::string("\0", 1),
      std::string("[1\0]", 4), std::string("{\"a\":1\0}", 9), std::string("\"a\0\"", 4),
      std::string("{}\0", 3) + std::string(600, '['), std::string("{}\0\"", 4) + std::string(600, '[') + "\"",
      // literals
      "true", "false", "null", "tru", "nul", "True", "nullx", "[true,false,null]", "[truefalse]",
      // integers at the edges of 64 bits
      "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "99999999999999999999",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "-18446744073709551615", "-18446744073709551616", "123456789012345678901234567890",
      "00", "01", "-01", "-", "+1", "--1", "0x10", "1_000",
      // doubles
      "0.0", "-0.0", "1.5", "1e5", "1E5", "1e+5", "1e-5", "1.0e0", "-1.25E-3", "0.1", "0.30000000000000004",
      "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e308", "1e309", "-1e309",
      "1e400", "2.2250738585072014e-308", "2.2250738585072011e-308", "4.9406564584124654e-324", "2.4703282292062327e-324",
      "2.4703282292062328e-324", "1e-324", "1e-400", "-1e-400", "0e0", "0e999999", "1e-999999",
      "9007199254740993", "9007199254740993.0", "18446744073709551616.0", "123456789012345678901234567890e-10",
      "0.000000000000000000000000000000000000000000000000000000001e57",
      "1.", ".5", "1.e5", "1e", "1e+", "1E-", "1.5.5", "1ee5", "NaN", "Infinity", "-Infinity", "[1,]", "[,1]",
      // strings, escapes, \u and surrogate pairs
      R"("")", R"("abc")", R"("\"\\\/\b\f\n\r\t")", R"("\u0000")", R"("\u001f")", R"("\u00e9\u4e2d\uFFFF")",
      R"("\ud83d\ude00")", R"("\uD83D\uDE00")", R"("\ud83d")", R"("\ud83dx")", R"("\ud83d\u0041")", R"("\ude00")",
      R"("\ud83d\ud83d")", R"("\u12")", R"("\u12G4")", R"("\x41")", R"("\a")", R"("\'")", R"("abc)", R"("\)",
      std::string("\"a\0b\"", 5), "\"tab\there\"", "\"line\nbreak\"", "\"del\x7f\"", "\"\x1f\"",
      // UTF-8: good, overlong, surrogates, past U+10FFFF, cut short
      "\"\xC3\xA9\"", "\"\xE4\xB8\xAD\xE6\x96\x87\"", "\"\xF0\x9F\x98\x80\"", "\"\xF4\x8F\xBF\xBF\"", "\"\xEF\xBF\xBF\"",
      "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x80\xAF\"", "\"\xE0\x9F\xBF\"", "\"\xED\xA0\x80\"", "\"\xED\x9F\xBF\"",
      "\"\xF0\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\x80\"", "\"\xC3\"",
      "\"\xE4\xB8\"", "\"\xC3\x28\"", "\"\xE4\x28\xAD\"", "\xC3\xA9", "{\"\xC3\xA9\":1}", "{\"\xC3\":1}",
      // objects: repeated names (the last wins), order, nesting, bad separators
      R"({"a":1,"a":2})", R"({"a":{"x":1},"a":[2]})", R"({"a":[1,2],"b":1,"a":{"y":null}})", R"({"b":1,"a":2,"c":3})",
      R"({"10102":{},"10101":{"id":10101},"9":1})", R"({"":0})", R"({"a" : 1 , "b" : [ 1 , 2 ] })",
      R"({"a":1,})", R"({,"a":1})", R"({"a" 1})", R"({"a":})", R"({a:1})", R"({'a':1})", R"({"a":1)", R"({"a")",
      R"({"a":1}})", R"([1,2]])", R"([[[]]])", R"([{}, [], {"": []}])", R"([1 2])", R"({"a":1 "b":2})",
      // comments are not JSON
      "{} // note", "/* x */ {}", "[1,/*2*/3]",
  };
  for (const std::string& t : texts) EXPECT_EQ(disagreement(t), "") << printable(t);
}

TEST(FastJson, NumbersKeepTheirTypesAndBits) {
  struct Case {
    const char* text;
    json::value_t type;
  };
  // A whole number without a minus is unsigned up to 18446744073709551615, and one with a minus is
  // signed down to -9223372036854775808, "-0" included. One step past either end turns it into a
  // double, and so does a fraction or an exponent.
  const Case cases[] = {
      {"18446744073709551615", json::value_t::number_unsigned}, {"0", json::value_t::number_unsigned},
      {"-0", json::value_t::number_integer},                    {"-9223372036854775808", json::value_t::number_integer},
      {"18446744073709551616", json::value_t::number_float},    {"-9223372036854775809", json::value_t::number_float},
      {"-0.0", json::value_t::number_float},                    {"1e-400", json::value_t::number_float},
  };
  for (const Case& c : cases) {
    const auto v = tw::readJson(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->type(), c.type) << c.text;
  }
  // -0.0 compares equal to 0.0, so the sign has to be read from the bit itself.
  EXPECT_TRUE(std::signbit(tw::readJson("-0.0")->get<double>()));
  // A number too small for a double becomes zero and keeps its sign. It is not refused, unlike one
  // that is too large.
  EXPECT_EQ(tw::readJson("-1e-400")->dump(), "-0.0");

  // Random doubles in every written form: bits as the C library rounds them.
  std::mt19937_64 rng(20270101);
  for (int i = 0; i < 4000; ++i) {
    std::string text;
    switch (i % 4) {
      case 0: {  // shortest round trip of a random bit pattern
        std::uint64_t bits = rng();
        double d = 0;
        std::memcpy(&d, &bits, sizeof d);
        // Random bits can form an infinity or a NaN, which JSON cannot write as a number, so that
        // round is skipped.
        if (!std::isfinite(d)) continue;
        text = json(d).dump();
        break;
      }
      case 1: {  // long mantissas that must round
        text = std::to_string(rng() % 10) + "." ;
        for (int k = 0; k < 30; ++k) text += static_cast<char>('0' + rng() % 10);
        // The exponent runs from -330 to 309, so the texts reach past both ends of the double
        // range: some collapse to zero and some overflow.
        text += "e" + std::to_string(static_cast<int>(rng() % 640) - 330);
        break;
      }
      case 2: {  // halfway cases near 2^53
        // Doubles are 2 apart here, so the fraction can decide the result. 9007199254740993 lies
        // exactly halfway and goes to the even neighbour ending in 992, but with .5 added it must
        // go up to 994.
        text = std::to_string((std::uint64_t{1} << 53) + rng() % 4096) + ".5";
        break;
      }
      default: {  // whole numbers past 64 bits
        text = std::to_string(rng()) + std::to_string(rng() % 1000);
        break;
      }
    }
    // A text from the first form may already start with a minus. It then gets two, and both
    // readers have to refuse it.
    if (rng() % 2) text = "-" + text;
    ASSERT_EQ(disagreement(text), "") << text;
  }
}

TEST(FastJson, NestingStopsAtTheSameDepthAsTheTableLayerAlwaysDid) {
  // The depths sit just below, at and just above the limit, with one shallow and one very deep
  // text besides. The limit itself is still accepted.
  for (const std::size_t depth : {std::size_t{1}, tw::kMaxJsonDepth - 1, tw::kMaxJsonDepth, tw::kMaxJsonDepth + 1,
                                  std::size_t{5000}}) {
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) objects += "{\"k\":";
    // Depth 2 gives {"k":{"k":1}}, so the number of open objects equals the depth, as it does with
    // the brackets of the array text.
    objects += "1" + std::string(depth, '}');
    for (const std::string& t : {arrays, objects}) {
      std::string why;
      const bool taken = tw::readJson(t, &why).has_value();
      EXPECT_EQ(taken, depth <= tw::kMaxJsonDepth) << depth;
      // parseJson has to draw the line at the same depth, or the comparison in disagreement would
      // fail on deep texts.
      EXPECT_EQ(taken, tw::parseJson(t).has_value()) << depth;
      if (!taken) {
        EXPECT_NE(why.find("nested too deeply"), std::string::npos) << why;
      }
    }
  }
  // Brackets inside strings are no nesting.
  EXPECT_EQ(disagreement("[\"" + std::string(2000, '[') + "\"]"), "");
}

TEST(FastJson, RefusalsSayWhereAndWhy) {
  struct Case {
    const char* text;
    const char* where;
    const char* why;
  };
  // Lines and columns count from 1, and the position is where the faulty item starts. An unclosed
  // string is reported at its opening quote, column 7, and not at the end of the text. In 01 the
  // zero is a complete number, so the complaint falls on the 1 in column 8.
  const Case cases[] = {
      {"", "", "empty JSON text"},
      {"{\"a\": 1,\n  \"b\" 2}", "line 2, column 7", "expected ':'"},
      {"[1, 2,\n\n   ]", "line 3, column 4", "where a value belongs"},
      {"{\"a\": \"x", "line 1, column 7", "closing quote"},
      {"{\"a\": tru}", "line 1, column 7", "invalid literal"},
      {"{\"a\": 01}", "line 1, column 8", "expected ',' or '}'"},
      {"{\"a\": \"\xC3\x28\"}", "line 1, column 8", "UTF-8"},
      {"{\"a\": \"\\ud800\"}", "line 1, column 8", "surrogate"},
      {"{\"a\": 1e999}", "line 1, column 7", "number overflow"},
      {"{} []", "line 1, column 4", "after the value"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(tw::readJson(c.text, &why)) << c.text;
    // The row for empty text has no position to check: its empty string is found in any message.
    EXPECT_NE(why.find(c.where), std::string::npos) << c.text << " -> " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
  std::string why;
  // The third argument caps the text size in bytes. This text has 7, so a cap of 6 refuses it and
  // a cap of 7 lets it through, here also without a place for the reason.
  EXPECT_FALSE(tw::readJson("[1,2,3]", &why, 6));
  EXPECT_NE(why.find("over the cap"), std::string::npos) << why;
  EXPECT_TRUE(tw::readJson("[1,2,3]", nullptr, 7));
}

// Random values written in random layouts, then damaged: a flipped, dropped, repeated or
// inserted byte (a zero byte among them), or the text cut short.
class TextMaker {
 public:
  // The seed is fixed by the caller so that a failing run can be repeated.
  explicit TextMaker(std::uint32_t seed) : rng_(seed) {}

  std::string value(int depth) {
    // Beyond depth 4 the two container cases cannot be drawn, which ends the recursion with at
    // most five containers inside one another.
    switch (pick(depth > 4 ? 6 : 8)) {
      case 0: return "null";
      case 1: return pick(2) ? "true" : "false";
      case 2: return number();
      case 3:
      case 4:
      case 5: return str();
      case 6: {
        std::string s = "[" + space();
        const int n = static_cast<int>(pick(5));
        for (int i = 0; i < n; ++i) s += (i ? "," + space() : "") + value(depth + 1) + space();
        return s + "]";
      }
      default: {
        std::string s = "{" + space();
        const int n = static_cast<int>(pick(6));
        // Names come from a small set of pieces and may be empty, so repeated names turn up and
        // test that the last one wins.
        for (int i = 0; i < n; ++i) s += (i ? "," + space() : "") + str() + space() + ":" + space() + value(depth + 1);
        return s + space() + "}";
      }
    }
  }

  std::string damage(std::string s) {
    const int edits = static_cast<int>(pick(4));
    // The text can become empty after an erase or a cut. The loop must stop then, because pick(0)
    // would divide by zero. With zero edits drawn, the text comes back unchanged.
    for (int e = 0; e < edits && !s.empty(); ++e) {
      const std::size_t at = pick(static_cast<std::uint32_t>(s.size()));
      static const char kBytes[] = "{}[]\",:\\u0e-+.9 \n\xC3\xA9\xED\xF4\xEF\xBB\xBF\x01\x80";
      // The subtraction leaves out the literal's own terminating zero. Zero bytes are inserted by
      // a case of their own below.
      const char b = kBytes[pick(sizeof kBytes - 1)];
      switch (pick(6)) {
        case 0: s[at] = b; break;
        case 4: s.insert(at, 1, '\0'); break;
        case 1: s.erase(at, 1); break;
        case 2: s.insert(at, 1, s[at]); break;
        case 3: s.insert(at, 1, b); break;
        // Cutting at a random place can split an escape or a UTF-8 sequence, and cutting at 0
        // leaves nothing.
        default: s.resize(at); break;
      }
    }
    return s;
  }

  // The bound must not be zero. Results run from 0 to n - 1, so callers that index a table have to
  // pass its exact length.
  std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

 private:
  std::string space() {
    // Three of the seven entries are empty, which keeps many texts compact. The 7 below must
    // follow the size of this table.
    static const char* const kSpaces[] = {"", "", "", " ", "\n  ", "\t", "\r\n"};
    return kSpaces[pick(7)];
  }
  std::string number() {
    std::string s = pick(3) == 0 ? "-" : "";
    switch (pick(5)) {
      case 0: s += std::to_string(pick(100000)); break;
      case 1: s += std::to_string(rng_()) + std::to_string(rng_()); break;  // past 64 bits at times
      case 2: s += std::to_string(pick(1000)) + "." + std::to_string(pick(1000000)); break;
      // Exponents go up to 399, so even an undamaged text can overflow a double, and both readers
      // must then refuse it.
      case 3: s += std::to_string(pick(10)) + "e" + (pick(2) ? "-" : "") + std::to_string(pick(400)); break;
      default: s += "0"; break;
    }
    return s;
  }
  std::string str() {
    // The pieces are JSON source text, not decoded characters: "\\n" adds a backslash and an n for
    // the reader to decode. Loose brackets are included because they must not count as structure
    // inside a string. The 16 below is the number of pieces.
    static const char* const kPieces[] = {"a", "id", "10101", "名字", "\\n", "\\\"", "\\u4e2d", "\\ud83d\\ude00",
                                          "\\/", " ", "\xF0\x9F\x98\x80", "é", "{", "]", "\\\\", "\\u0000"};
    std::string s = "\"";
    const int n = static_cast<int>(pick(5));
    for (int i = 0; i < n; ++i) s += kPieces[pick(16)];
    return s + "\"";
  }

  std::mt19937 rng_;
};

TEST(FastJson, GeneratedAndDamagedTextsReadAsNlohmannReadsThem) {
  TextMaker maker(42);
  int taken = 0, refused = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string text = maker.value(0);
    if (maker.pick(3) == 0) text = "\xEF\xBB\xBF" + text;
    // Odd rounds go through damage and even rounds stay whole, so accepted and refused texts both
    // occur in number.
    if (i % 2) text = maker.damage(std::move(text));
    const std::string diff = disagreement(text);
    // The run stops at the first difference, with the text printed in escaped form so that it can
    // be copied into the table of tricky texts.
    ASSERT_EQ(diff, "") << printable(text);
    (tw::readJson(text) ? taken : refused) += 1;
  }
  // Both kinds were met plenty of times.
  EXPECT_GT(taken, 1000);
  EXPECT_GT(refused, 1000);
}

TEST(FastJson, DismantlingLeavesNullWhateverTheDepth) {
  for (const std::size_t depth : {std::size_t{0}, std::size_t{3}, std::size_t{20000}}) {
    json v = json::object();
    // This points at the innermost object so far. It moves one level down per round, so the value
    // is built without recursion.
    json* at = &v;
    for (std::size_t i = 0; i < depth; ++i) {
      (*at)["leaf"] = "text long enough not to fit in place";
      json& next = (*at)["next"];
      next = json::array({1, "x", json::object()});
      // The empty object in the third slot becomes the next level. A round therefore adds two
      // containers, an array and an object, and 20000 rounds nest 40000 of them below the root.
      // The pointer stays valid because the array is not changed afterwards.
      at = &next[2];
    }
    // Depth 0 passes an empty object, which must end up as null just like the deep ones.
    tw::dismantleJson(v);
    EXPECT_TRUE(v.is_null()) << depth;
  }
}

}  // namespace
