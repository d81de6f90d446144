/*
 * Exercises the base layer: affine transforms and rectangles, UTF-8 counting and slicing, and the
 * boundary that turns thrown exceptions into reported errors. The geometry and text tests are
 * plain value checks with no shared state. The error tests run on a fixture that installs a
 * recording handler before the test body and removes it afterwards, so what they assert is the
 * message and trace that reached that handler.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/types.h"
#include "platform/base/utf8.h"

namespace tw {
namespace {

TEST(AffineTransform, ComposeInverseAndRectBounds) {
  AffineTransform parent = AffineTransform::translation(100, 50) * AffineTransform::scale(2, 3);
  AffineTransform child = AffineTransform::translation(10, -5);
  AffineTransform world = parent * child;  // child first, then parent
  // The child moves (1, 1) to (11, -4); the parent scales that to (22, -12) and then shifts it to
  // (122, 38).
  EXPECT_EQ(world.apply(Vec2{1, 1}), (Vec2{100 + 2 * 11, 50 + 3 * -4}));
  Vec2 back = world.inverse().apply(world.apply(Vec2{7, -3}));
  // Undoing the scale by 3 needs a third, which a float cannot hold exactly, hence the tolerance.
  EXPECT_NEAR(back.x, 7, 1e-4);
  EXPECT_NEAR(back.y, -3, 1e-4);
  // a singular map has no inverse: identity rather than infinities
  EXPECT_EQ(AffineTransform::scale(0, 1).inverse(), AffineTransform::identity());
  // rotation by 90 degrees: bounds of the rotated rect
  AffineTransform rot{0, 1, -1, 0, 0, 0};
  // This matrix sends (x, y) to (-y, x), so the corner (10, 20) lands on (-20, 10) and the old
  // height becomes the width.
  Rect r = rot.apply(Rect{0, 0, 10, 20});
  EXPECT_FLOAT_EQ(r.getMinX(), -20);
  EXPECT_FLOAT_EQ(r.getMaxX(), 0);
  EXPECT_FLOAT_EQ(r.getMaxY(), 10);
}

TEST(Rect, BordersCountAsInside) {
  Rect r{10, 20, 30, 40};
  // The rectangle spans x 10 to 40 and y 20 to 60, with both ends included.
  struct Case { Vec2 p; bool inside; } cases[] = {
      {{10, 20}, true}, {{40, 60}, true}, {{25, 40}, true}, {{9.99f, 30}, false}, {{40.01f, 30}, false}, {{20, 60.5f}, false}};
  for (auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_TRUE(r.intersectsRect(Rect{40, 60, 5, 5}));  // touching corners
  EXPECT_FALSE(r.intersectsRect(Rect{41, 0, 5, 100}));
  EXPECT_EQ(r.unionWith(Rect{0, 0, 1, 1}), (Rect{0, 0, 40, 60}));
}

TEST(Utf8, CountsSlicesAndSurvivesMalformedBytes) {
  struct Case { std::string text; size_t chars; bool valid; } cases[] = {
      {"", 0, true},
      {"abc", 3, true},
      {"温馨提示", 4, true},
      {"a喵😀b", 4, true},
      {"\xE6\xB8", 2, false},           // cut short: each stray byte is one character
      {"\xC0\xAF", 2, false},           // overlong encoding of '/'
      {"\xED\xA0\x80", 3, false},       // a surrogate
      {"x\xFFy", 3, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(utf8::length(c.text), c.chars) << c.text;
    EXPECT_EQ(utf8::isValid(c.text), c.valid) << c.text;
    std::string round;
    for (char32_t cp : utf8::decode(c.text)) utf8::append(round, cp);
    // Malformed text is decoded and appended too, but only valid text has to come back byte for
    // byte.
    if (c.valid) {
      EXPECT_EQ(round, c.text);
    }
  }
  // Start and count are in characters: 人 is three bytes, yet counts as one.
  EXPECT_EQ(utf8::substr("喵人a😀", 1, 2), "人a");
  EXPECT_EQ(utf8::substr("喵人", 5), "");
  // Two characters of three bytes each; below, a count past the end stops at the text's own
  // length.
  EXPECT_EQ(utf8::byteLengthOf("喵人a", 2), 6u);
  EXPECT_EQ(utf8::byteLengthOf("ab", 10), 2u);
}

class ErrorBoundary : public ::testing::Test {
 protected:
  void SetUp() override {
    setErrorHandler([this](const std::string& m, const std::string& t) { seen.push_back({m, t}); });
  }
  // The handler captures this fixture, so it must be gone before the fixture is destroyed.
  void TearDown() override { setErrorHandler(nullptr); }
  struct Seen { std::string message, trace; };
  std::vector<Seen> seen;
};

TEST_F(ErrorBoundary, ExceptionReachesHandlerWithNestedContext) {
  bool after = false;
  // The inner boundary swallows the exception, so the outer one sees a normal return and yields
  // true.
  bool ok = guarded("timer", "tick", [&] {
    ContextScope node("on node", "hero");
    guarded("call-function", {}, [] { throw std::runtime_error("boom"); });
    after = true;  // the inner boundary caught it
  });
  EXPECT_TRUE(ok);
  EXPECT_TRUE(after);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, "boom");
  // Searching backwards from position 0 makes this a "starts with" test; a frame with an empty
  // detail is printed without quotes.
  EXPECT_EQ(seen[0].trace.rfind("timer 'tick' > on node 'hero' > call-function", 0), 0u) << seen[0].trace;
  EXPECT_NE(seen[0].trace.find("native stack"), std::string::npos);
  EXPECT_EQ(contextTrace(), "");  // every frame popped, also on the throwing path
}

TEST_F(ErrorBoundary, NonStandardThrowsAndThrowingHandler) {
  EXPECT_FALSE(guarded("a", {}, [] { throw 42; }));
  EXPECT_FALSE(guarded("b", {}, [] { throw std::string("text"); }));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, "unknown error");
  EXPECT_EQ(seen[1].message, "text");
  // a handler that throws is contained; the next error still reaches the next handler
  setErrorHandler([](const std::string&, const std::string&) { throw std::runtime_error("handler"); });
  // The count runs on across errors, so only the difference is compared.
  unsigned long before = errorCount();
  EXPECT_FALSE(guarded("c", {}, [] { throw std::runtime_error("x"); }));
  EXPECT_EQ(errorCount(), before + 1);
  setErrorHandler([this](const std::string& m, const std::string& t) { seen.push_back({m, t}); });
  reportError("plain");
  EXPECT_EQ(seen.back().message, "plain");
}

TEST_F(ErrorBoundary, LongNamesAreCutNotOverrun) {
  std::string longName(500, 'n');
  guarded("timer", longName, [] { throw std::runtime_error("e"); });
  ASSERT_EQ(seen.size(), 1u);
  // Only the trace's first line is compared: of the 500 characters, 47 are kept and the closing
  // quote is still written.
  EXPECT_EQ(seen[0].trace.substr(0, seen[0].trace.find('\n')), "timer '" + std::string(47, 'n') + "'");
}

}  // namespace
}  // namespace tw
