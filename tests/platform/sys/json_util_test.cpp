/*
 * Pins the JSON helpers with tables of inputs and expected results: encoding a body, printing a
 * value as an id, and parsing that hands back an empty result and a message instead of throwing.
 * The two directions meet in the broken UTF-8 test, where the encoded text has to parse again.
 */
#include "platform/sys/json_util.h"

#include <gtest/gtest.h>

namespace {
using nlohmann::json;

struct BodyCase {
  const char* name;
  json value;
  const char* expected;
};

TEST(JsonUtil, EncodeBodyWritesEmptiesAsListsAndKeepsStrings) {
  // Braces inside strings and keys must survive, so swapping {} for [] in the finished text would
  // fail those rows. nlohmann::json sorts object keys, which is why i, n, d, u comes out as d, i,
  // n, u.
  const BodyCase cases[] = {
      {"empty object", json::object(), "[]"},
      {"empty array", json::array(), "[]"},
      {"nested empties", json{{"a", json::object()}, {"b", json::array({json::object(), json::array()})}},
       R"({"a":[],"b":[[],[]]})"},
      {"deep empty", json{{"x", {{"y", {{"z", json::object()}}}}}}, R"({"x":{"y":{"z":[]}}})"},
      {"string with braces", json{{"s", "{}"}, {"t", "[{}]"}}, R"({"s":"{}","t":"[{}]"})"},
      {"key with braces", json{{"{}", 1}}, R"({"{}":1})"},
      {"numbers", json{{"i", 10101}, {"n", -3}, {"d", 1.5}, {"u", 18446744073709551615ull}},
       R"({"d":1.5,"i":10101,"n":-3,"u":18446744073709551615})"},
      {"unicode passes through", json{{"name", "银行"}}, "{\"name\":\"银行\"}"},
      {"escapes", json{{"q", "a\"b\\c\n"}}, R"({"q":"a\"b\\c\n"})"},
      {"scalars", json::array({true, false, nullptr}), "[true,false,null]"},
      {"null root", json(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tw::encodeBody(c.value), c.expected) << c.name;
  }
}

TEST(JsonUtil, EncodeBodyNeverThrowsOnBadUtf8) {
  // The bytes 0xff and 0xfe never occur in UTF-8, and dump() with its default settings throws on
  // them.
  json v{{"s", std::string("ok\xff\xfe")}};
  std::string out;
  EXPECT_NO_THROW(out = tw::encodeBody(v));
  // Eight bytes of {"s":"ok are followed by 0xef, the byte that U+FFFD, the replacement character,
  // starts with in UTF-8.
  EXPECT_EQ(out.substr(0, 9), R"({"s":"ok)" + std::string(1, '\xef'));
  EXPECT_TRUE(tw::parseJson(out).has_value());
}

TEST(JsonUtil, IdTextPrintsWholeNumbersWithoutFraction) {
  // 1e20 is whole but beyond 64-bit integers, which end near 1.8e19, so it cannot be printed by
  // way of an integer cast.
  const std::pair<json, const char*> cases[] = {
      {json(10101), "10101"},
      {json(-7), "-7"},
      {json(10101.0), "10101"},
      {json(-2.0), "-2"},
      {json(0.0), "0"},
      {json(1e20), "100000000000000000000"},
      {json(2.5), "2.5"},
      {json("10101"), "10101"},
      {json("abc"), "abc"},
      {json(), ""},
      {json(true), "true"},
      {json(18446744073709551615ull), "18446744073709551615"},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(tw::idText(v), want) << v.dump();
  // Whole numbers read from text keep printing as ids.
  EXPECT_EQ(tw::idText(json::parse("3.0")), "3");
}

TEST(JsonUtil, ParseJsonReportsFailuresWithoutThrowing) {
  const std::pair<std::string, bool> cases[] = {
      {"", false},
      {"{", false},
      {"{\"a\":1,}", false},
      {"[1,2", false},
      {"nul", false},
      {"{\"a\":1} trailing", false},
      {"\"\\ud800\"", false},
      {"{\"a\":[1,{\"b\":\"{}\"}]}", true},
      {"  42 ", true},
  };
  for (const auto& [text, ok] : cases) {
    std::string error;
    auto v = tw::parseJson(text, &error);
    EXPECT_EQ(v.has_value(), ok) << text;
    if (!ok) {
      EXPECT_FALSE(error.empty()) << text;
    }
  }
  auto v = tw::parseJson(R"({"a":[1,{"b":"{}"}]})");
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["a"][1]["b"], "{}");
}

TEST(JsonUtil, ParseJsonCapsSizeAndDepth) {
  std::string error;
  const std::string body = R"({"k":"0123456789"})";
  // The cap is inclusive: a text of exactly that many bytes passes, and one byte less refuses it.
  EXPECT_TRUE(tw::parseJson(body, &error, body.size()));
  EXPECT_FALSE(tw::parseJson(body, &error, body.size() - 1));
  EXPECT_NE(error.find("cap"), std::string::npos);

  // The depth limit lies somewhere between the 100 levels accepted below and the 100,000 refused
  // here; its exact value is not pinned.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(tw::parseJson(deep, &error));
  const std::string ok = std::string(100, '[') + std::string(100, ']');
  EXPECT_TRUE(tw::parseJson(ok, &error));
  // Brackets inside strings are text, not nesting.
  const std::string inString = "[\"" + std::string(5000, '[') + "\"]";
  EXPECT_TRUE(tw::parseJson(inString, &error)) << error;
}

}  // namespace
