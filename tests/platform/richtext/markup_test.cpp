// The rich-text markup parser: good markup, nesting, pictures, and malformed markup shown plain.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/richtext/markup.h"

using namespace tw;
using Kind = RichElement::Kind;

namespace {

// The starting style handed to the parses below. Comparing an element's style with base() shows
// whether text outside a div, or text shown after a failed parse, kept exactly what the caller
// passed in.
RichStyle base() {
  RichStyle s;
  s.fontName = "base.ttf";
  s.fontSize = 20;
  s.color = {10, 20, 30, 255};
  return s;
}

// Compact description of a parse: one token per element.
std::string describe(const std::vector<RichElement>& els) {
  // Styles are left out, so tests that care about them compare them separately. The separator goes
  // in before the second and later tokens, so an empty element list gives an empty string, which
  // is what "" and an empty div expect.
  std::string out;
  for (const auto& e : els) {
    if (!out.empty()) out += " | ";
    switch (e.kind) {
      case Kind::Text: out += "T(" + e.text + ")"; break;
      case Kind::LineBreak: out += "BR"; break;
      case Kind::Image: out += "IMG(" + e.src + ")"; break;
    }
  }
  return out;
}

TEST(RichMarkup, GoodMarkupGivesElementsInOrder) {
  struct Case { const char* markup; const char* expect; };
  // A change of style splits text into separate elements, hence "red" and " then". A '<' followed
  // by a space stays text, an unknown entity keeps its own characters, and decimal 20320 and hex
  // 597D decode to 你 and 好. A self-closed div styles nothing after it.
  const Case cases[] = {
      {"plain text", "T(plain text)"},
      {"", ""},
      {"a\nb", "T(a) | BR | T(b)"},
      {"a<br/>b<br>c", "T(a) | BR | T(b) | BR | T(c)"},
      {"<div fontColor=#FF0000>red</div> then", "T(red) | T( then)"},
      {"x <img src=\"ui/a b.png\"/> y", "T(x ) | IMG(ui/a b.png) | T( y)"},
      {"<img src='i.png' scale=0.5 rotation=90 visible=false>", "IMG(i.png)"},
      {"1 < 2 and 3 <= 4", "T(1 < 2 and 3 <= 4)"},
      {"&lt;div&gt; &amp; &quot;q&quot; &#20320;&#x597D; &unknown; & alone", "T(<div> & \"q\" 你好 &unknown; & alone)"},
      {"<div fontSize=30><div fontColor=#00FF00>in</div>mid</div>out", "T(in) | T(mid) | T(out)"},
      {"<div></div>", ""},
      {"<div fontSize=30/>still base", "T(still base)"},
  };
  for (const Case& c : cases) {
    MarkupResult r = parseRichMarkup(c.markup, base());
    EXPECT_TRUE(r.ok) << c.markup << ": " << r.error;
    EXPECT_EQ(describe(r.elements), c.expect) << c.markup;
  }
}

TEST(RichMarkup, DivAttributesApplyInsideAndNestedDivsInheritAndOverride) {
  MarkupResult r = parseRichMarkup(
      "<div fontName=\"ui/fonts/x.ttf\" fontSize=30 fontColor=#112233 outline='#FFFFFF,2' shadow=true>"
      "A<div fontColor=#44556680 glow=#FFFF00 shadow=\"#000080,3,-4\">B</div>C</div>D",
      base());
  ASSERT_TRUE(r.ok) << r.error;
  // The text pieces are A, B, C and D in source order. The count is asserted because the checks
  // below index up to element 3.
  ASSERT_EQ(r.elements.size(), 4u);
  const RichStyle& a = r.elements[0].style;
  EXPECT_EQ(a.fontName, "ui/fonts/x.ttf");
  EXPECT_FLOAT_EQ(a.fontSize, 30);
  EXPECT_EQ(a.color, (Color4B{0x11, 0x22, 0x33, 255}));
  EXPECT_EQ(a.outline, 2);
  EXPECT_EQ(a.outlineColor, (Color4B{255, 255, 255, 255}));
  EXPECT_TRUE(a.shadow);
  // The inner div sets a glow, and it must not leak out to the enclosing one.
  EXPECT_EQ(a.glow, 0);
  const RichStyle& b = r.elements[1].style;
  EXPECT_EQ(b.fontName, "ui/fonts/x.ttf");  // inherited
  EXPECT_FLOAT_EQ(b.fontSize, 30);
  // Eight hex digits carry alpha in the last pair, here 0x80; the six-digit colours come out with
  // alpha 255.
  EXPECT_EQ(b.color, (Color4B{0x44, 0x55, 0x66, 0x80}));
  EXPECT_EQ(b.outline, 2);
  // The markup gives glow a colour but no width, and the width then comes out as 3.
  EXPECT_EQ(b.glow, 3);
  EXPECT_EQ(b.glowColor, (Color4B{255, 255, 0, 255}));
  EXPECT_EQ(b.shadowColor, (Color4B{0, 0, 0x80, 255}));
  EXPECT_EQ(b.shadowOffset, (Vec2{3, -4}));
  // Comparing the whole style proves that closing the inner div also undoes its glow, shadow
  // colour and shadow offset.
  EXPECT_EQ(r.elements[2].style, a);       // back to the outer div
  EXPECT_EQ(r.elements[3].style, base());  // outside every div
}

TEST(RichMarkup, ImageAttributes) {
  MarkupResult r = parseRichMarkup("<img src=ui/icon.png scale=0.5 rotation=450 visible=0/>", base());
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.elements.size(), 1u);
  const RichElement& e = r.elements[0];
  EXPECT_EQ(e.kind, Kind::Image);
  EXPECT_EQ(e.src, "ui/icon.png");
  EXPECT_FLOAT_EQ(e.scale, 0.5f);
  // A full turn is taken off: 450 - 360 = 90.
  EXPECT_FLOAT_EQ(e.rotation, 90.f);
  EXPECT_FALSE(e.visible);
  MarkupResult d = parseRichMarkup("<img src=a.png/>", base());
  ASSERT_TRUE(d.ok);
  EXPECT_FLOAT_EQ(d.elements[0].scale, 1.f);
  EXPECT_TRUE(d.elements[0].visible);
}

TEST(RichMarkup, MalformedMarkupIsShownAsThePlainTextItIs) {
  // Values are checked as well as syntax: a font size of 0 or 100000 and an outline width of 99
  // are refused, and so is a colour with five digits. One bad tag spoils the whole string, even
  // where the text before it is fine.
  const char* cases[] = {
      "<div fontColor=#FF0000>never closed",
      "stray </div> close",
      "<b>unknown tag</b>",
      "<div fontColor=red>bad colour</div>",
      "<div fontColor=#12345>short colour</div>",
      "<div fontSize=0>zero size</div>",
      "<div fontSize=big>text size</div>",
      "<div fontSize=100000>huge size</div>",
      "<div colour=#FFFFFF>unknown attribute</div>",
      "<div fontSize>no value</div>",
      "<img scale=2/>",
      "<img src=a.png scale=-1/>",
      "<img src=a.png visible=maybe/>",
      "<img src=a.png></img>",
      "<div fontSize=20",
      "<div fontName=\"unterminated>x</div>",
      "<div outline=#000000,99>too wide</div>",
      "<div shadow=#000000,1>half an offset</div>",
      "<br x=1/>",
  };
  for (const char* markup : cases) {
    MarkupResult r = parseRichMarkup(markup, base());
    EXPECT_FALSE(r.ok) << markup;
    EXPECT_FALSE(r.error.empty()) << markup;
    // Joins the elements back together, with a newline for each line break, so the result must
    // equal the input. The style check catches a valid opening tag, such as the unclosed red div,
    // that still coloured the fallback text.
    std::string shown;
    for (const auto& e : r.elements) {
      ASSERT_NE(e.kind, Kind::Image) << markup;
      EXPECT_EQ(e.style, base()) << markup;
      shown += e.kind == Kind::LineBreak ? "\n" : e.text;
    }
    EXPECT_EQ(shown, markup);
  }
  // These divs are balanced and would be valid if shallow; 40 levels are refused for depth alone.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "<div>";
  deep += "x";
  for (int i = 0; i < 40; ++i) deep += "</div>";
  EXPECT_FALSE(parseRichMarkup(deep, base()).ok);
}

// Damaged markup either parses or comes back as exactly its own text, never a crash.
TEST(RichMarkup, DamagedMarkupParsesOrFallsBackToItsOwnText) {
  const std::string good =
      "<div fontName='a.ttf' fontSize=30 fontColor=#112233 outline=#FFFFFF,2>村长 <img src=\"x.png\" "
      "scale=0.5/>said<div shadow=true glow=#FFFF00,4>&lt;hi&gt;</div></div><br/>end";
  // The fixed seed makes the same damaged strings on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  const char structural[] = "<>/=\"'#&;, \n";
  for (int i = 0; i < 5000; ++i) {
    std::string t = good;
    // The bound is drawn again at each check. It passes for certain at e = 0 and cannot pass at e
    // = 3, so a string takes one to three hits, which may land on the same place.
    for (int e = 0; e < 1 + static_cast<int>(rng() % 3); ++e) {
      const size_t at = rng() % t.size();
      // Half the hits use characters that matter to the parser; sizeof - 1 leaves out the
      // terminating zero. The other half write any byte, so broken UTF-8 and embedded zeros occur
      // too.
      if (rng() % 2) t[at] = structural[rng() % (sizeof(structural) - 1)];
      else t[at] = static_cast<char>(rng() % 256);
    }
    MarkupResult r = parseRichMarkup(t, base());
    // Damage to an ordinary letter can leave valid markup, so a successful parse is accepted as it
    // is.
    if (r.ok) continue;
    std::string shown;
    for (const auto& e : r.elements) shown += e.kind == Kind::LineBreak ? "\n" : e.text;
    // The fallback is expected to turn "\r\n" into one line break and to drop a '\r' at the very
    // end, so the expected text gets the same treatment: "a\r\nb" becomes "a\nb". Searching again
    // from the front also collapses "\r\r\n".
    std::string expect = t;
    std::string::size_type cr;
    while ((cr = expect.find("\r\n")) != std::string::npos) expect.erase(cr, 1);
    if (!expect.empty() && expect.back() == '\r') expect.pop_back();
    EXPECT_EQ(shown, expect);
  }
}

// Entities stay undecoded and tags stay visible, but a newline still becomes a line break element.
TEST(RichMarkup, PlainTextNeverInterpretsMarkup) {
  const std::string text = "<div fontColor=#FF0000>&lt;hi&gt;</div>\n<img src=x.png/>";
  auto els = plainTextElements(text, base());
  EXPECT_EQ(describe(els), "T(<div fontColor=#FF0000>&lt;hi&gt;</div>) | BR | T(<img src=x.png/>)");
  for (const auto& e : els) EXPECT_EQ(e.style, base());
}

}  // namespace
