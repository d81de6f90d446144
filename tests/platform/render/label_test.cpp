// Text: TrueType labels (the packaged CJK font) and bitmap-font labels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gl_test_support.h"
#include "platform/render/font.h"
#include "platform/render/label.h"

namespace tw::test {
namespace {

// Checks text at three levels: label objects through their measured size, error string and
// texture, the rasteriser through the bytes it returns, and the drawn result through pixels read
// back from the shared GL frame. Expected sizes for TrueType text are mostly bounds relative to
// another label, while the bitmap font's fixed grid allows exact ones. The fonts and the raster
// count are shared by the whole process, so tests compare differences in the count and close the
// fonts where a fresh open matters.
class LabelTest : public GLTest {};

TEST_F(LabelTest, MeasuredSizeGrowsWithTextAndWrapsAtWidth) {
  auto shortText = Label::create("你好");
  auto longText = Label::create("你好，世界！欢迎来到冒险的世界。");
  ASSERT_TRUE(shortText->lastError().empty()) << shortText->lastError();
  const Size s = shortText->getContentSize(), l = longText->getContentSize();
  EXPECT_GT(s.width, 30);
  EXPECT_GT(s.height, 20);
  EXPECT_GT(l.width, s.width * 4);
  // Without a width limit or a newline the longer text stays on one line, so only its width may
  // grow.
  EXPECT_FLOAT_EQ(l.height, s.height);

  longText->setMaxLineWidth(120);
  const Size w = longText->getContentSize();
  EXPECT_LE(w.width, 120);
  // At 24 points about five glyphs fit in 120, so 16 glyphs need four lines; asking for three line
  // heights leaves slack for font metrics.
  EXPECT_GE(w.height, s.height * 3);  // ~16 glyphs of ~24 points over 120 points

  auto bigger = Label::create("你好", "", 48);
  EXPECT_GT(bigger->getContentSize().height, s.height * 1.6f);
  auto lines = Label::create("a\nb\nc");
  EXPECT_GT(lines->getContentSize().height, s.height * 2.5f);
  auto empty = Label::create("");
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, RendersOnlyWhenTextOrStyleChangeAndSharesSameTexts) {
  auto a = Label::create("同一行字 one");
  // Read after the first label exists, so its own raster is left out of the differences below.
  size_t n = textRasterCount();
  a->setString("同一行字 one");
  a->setFontSize(24);
  EXPECT_EQ(textRasterCount(), n);
  auto b = Label::create("同一行字 one");  // same text and style: the same texture
  EXPECT_EQ(textRasterCount(), n);
  EXPECT_EQ(a->getTexture(), b->getTexture());
  a->setString("另一行 two");
  EXPECT_EQ(textRasterCount(), n + 1);
  // Colour is drawn into the raster rather than applied as a tint, so a new colour costs a new
  // raster. The other label keeps the old texture, which is why the two differ at the end.
  a->setTextColor(Color4B{255, 0, 0, 255});
  EXPECT_EQ(textRasterCount(), n + 2);
  EXPECT_NE(a->getTexture(), b->getTexture());
}

TEST_F(LabelTest, DrawsColouredTextWithOutline) {
  TextStyle st;
  st.fontSize = 60;
  st.color = Color4B{255, 0, 0, 255};
  st.outline = 4;
  st.outlineColor = Color4B{0, 0, 255, 255};
  auto plain = Label::create("口");
  auto l = Label::createWithStyle("口", st);
  EXPECT_GT(l->getContentSize().width, plain->getContentSize().width);
  l->setPosition(300, 300);
  auto root = Node::create();
  root->addChild(l);
  Pixels p = render(*root, Color4F{1, 1, 1, 1});
  int red = 0, blue = 0;
  for (int y = 250; y < 350; ++y)
    for (int x = 250; x < 350; ++x) {
      Color4B c = p.at(static_cast<float>(x), static_cast<float>(y));
      // Both tests demand low values in the other channels, so the white clear (green 255) and
      // blends where fill meets outline count as neither colour.
      red += c.r > 200 && c.g < 60 && c.b < 60;
      blue += c.b > 200 && c.r < 60 && c.g < 60;
    }
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
}

TEST_F(LabelTest, WrappedLinesFollowTheAlignment) {
  // The short last line starts further right when centred, further still when right-aligned.
  auto firstLitX = [&](TextAlign align) {
    auto l = Label::create("一二三四五六七八九十\n一", "", 24, 400, align);
    l->setAnchorPoint(Vec2{0, 0});
    l->setPosition(100, 100);
    auto root = Node::create();
    root->addChild(l);
    Pixels p = render(*root);
    const float lineY = 100 + 12;  // the lower line, in the middle of its glyphs
    for (int x = 100; x < 600; ++x)
      for (int dy = -6; dy <= 6; ++dy)
        if (p.at(static_cast<float>(x), lineY + static_cast<float>(dy)).r > 128) return x;
    return -1;
  };
  int left = firstLitX(TextAlign::Left), centre = firstLitX(TextAlign::Center), right = firstLitX(TextAlign::Right);
  ASSERT_GE(left, 100);
  EXPECT_LT(left, 110);
  // The ten-glyph line is about 240 wide. Even if lines are aligned within that width rather than
  // the 400 limit, centring moves a 24-point glyph by (240 - 24) / 2 = 108, and right alignment by
  // as much again, so 80 leaves a margin.
  EXPECT_GT(centre, left + 80);
  EXPECT_GT(right, centre + 80);
}

TEST_F(LabelTest, FaceOfAFontCollectionIsChosenWithAHashSuffix) {
  // The packaged collection holds a proportional face (0) and a monospaced one (1).
  const std::string ttc = defaultFontPath();
  auto proportional = Label::create("iiii", ttc + "#0");
  auto mono = Label::create("iiii", ttc + "#1");
  ASSERT_TRUE(mono->lastError().empty()) << mono->lastError();
  // A narrow letter shows the difference best: the monospaced face gives each "i" a full cell.
  EXPECT_GT(mono->getContentSize().width, proportional->getContentSize().width * 1.3f);
  // A face number beyond the collection must fail with the path in the reason, not fall back to
  // another face.
  auto none = Label::create("iiii", ttc + "#7");
  EXPECT_EQ(none->getContentSize(), Size(0, 0));
  EXPECT_NE(none->lastError().find(ttc), std::string::npos) << none->lastError();
}

TEST_F(LabelTest, MissingFontLeavesAnEmptyLabelWithTheReason) {
  auto l = Label::create("text", "fonts/no_such_font.ttf");
  EXPECT_EQ(l->getContentSize(), Size(0, 0));
  EXPECT_NE(l->lastError().find("no_such_font.ttf"), std::string::npos);
  auto root = Node::create();
  root->addChild(l);
  render(*root);
  EXPECT_EQ(lastStats.quads, 0u);
}

TEST_F(LabelTest, TextsRenderTheSameAfterEveryFontIsClosedAndOpenedAgain) {
  // Every size and outline of a file reads the one copy of it in memory; closing the fonts
  // lets that go, and the next texts open it again.
  struct Case {
    const char* text;
    float size;
    int outline;
    const char* font;
  };
  const std::string ttc = defaultFontPath();
  const std::vector<Case> cases = {{"塔恩维克", 96, 4, ""},
                                   {"TARNWICK", 30, 0, ""},
                                   {"切换账号", 24, 0, ""},
                                   {"iiii mono", 26, 2, "#1"}};
  // Calls the rasteriser directly and keeps the raw bytes, so the comparison does not depend on
  // textures shared between labels.
  auto rasterAll = [&] {
    std::vector<RasterText> out;
    for (const auto& c : cases) {
      TextStyle st;
      st.fontFile = *c.font ? ttc + c.font : "";
      st.fontSize = c.size;
      st.outline = c.outline;
      RasterText r;
      std::string error;
      EXPECT_TRUE(rasterizeText(c.text, st, r, &error)) << c.text << ": " << error;
      EXPECT_GT(r.width, 0) << c.text;
      out.push_back(std::move(r));
    }
    return out;
  };
  const auto first = rasterAll();
  // Without this close the second pass would use fonts that are still open and would prove nothing
  // about reopening them.
  closeAllFonts();
  const auto again = rasterAll();
  closeAllFonts();
  ASSERT_EQ(first.size(), again.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].width, again[i].width) << cases[i].text;
    EXPECT_EQ(first[i].height, again[i].height) << cases[i].text;
    EXPECT_TRUE(first[i].rgba == again[i].rgba) << cases[i].text;
  }
}

TEST_F(LabelTest, FontFilesThatAreNotFontsGiveTheReason) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("tw_fonts_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::vector<Case> cases = {{"empty.ttf", ""}, {"garbage.ttf", std::string(4096, 'x')}};
  for (const auto& c : cases) {
    const fs::path file = dir / c.name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the rasteriser opens the file.
    std::ofstream(file, std::ios::binary) << c.bytes;
    TextStyle st;
    st.fontFile = file.string();
    RasterText r;
    std::string error;
    EXPECT_FALSE(rasterizeText("text", st, r, &error)) << c.name;
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
    EXPECT_EQ(r.width, 0);
  }
  closeAllFonts();
  fs::remove_all(dir);
}

TEST_F(LabelTest, BitmapFontLaysOutGlyphsFromTheGrid) {
  auto l = BitmapLabel::create("0123456789\n42", "engine/digits.fnt");
  ASSERT_NE(l, nullptr);
  // Ten digits of 12 make the width 120, and two lines of 16 make the height 32; the shorter
  // second line does not count towards the width.
  EXPECT_EQ(l->getContentSize(), Size(120, 32));
  l->setString("1x1");  // unknown glyphs take no room
  EXPECT_EQ(l->getContentSize(), Size(24, 16));
  l->setString("8");
  l->setScale(4);
  l->setPosition(100, 100);
  auto root = Node::create();
  root->addChild(l);
  Pixels p = render(*root);
  int lit = 0;
  // At scale 4 the 12 x 16 glyph covers 48 x 64 pixels around (100, 100), which this window takes
  // in almost whole.
  for (int y = 70; y < 130; ++y)
    for (int x = 75; x < 125; ++x) lit += p.at(static_cast<float>(x), static_cast<float>(y)).r > 200;
  EXPECT_GT(lit, 200);
}

TEST_F(LabelTest, BitmapFontFormatErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;  // "" = valid
  };
  // Faults in a statement are reported with its line number, counted from 1. A missing image or a
  // lack of glyphs concerns the file as a whole, so those errors carry a description instead.
  const Case cases[] = {
      {"image engine/digits.png\nline 16\nglyph 65 0 0 12 16 0 0 12\n", ""},
      {"# a comment\nimage engine/digits.png\ngrid 48 10 10 12 16\n", ""},
      {"image engine/digits.png\nglyph 65 0 0 12\n", "line 2"},
      {"image engine/digits.png\ngrid 48 0 10 12 16\n", "line 2"},
      {"image engine/digits.png\nline -3\n", "line 2"},
      {"line 16\nglyph 65 0 0 1 1 0 0 1\n", "no image"},
      {"image engine/digits.png\n", "no glyphs"},
      {"image engine/digits.png\nkerning 1 2 3\n", "unknown word 'kerning'"},
  };
  for (const auto& c : cases) {
    BitmapFont f;
    std::string err;
    bool ok = f.parse(c.text, &err);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.text << " -> " << err;
    if (!ok) {
      EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
  }
  // A bitmap label whose font is missing is null, unlike a TrueType label, which exists but is
  // empty and holds the reason.
  EXPECT_EQ(BitmapLabel::create("1", "engine/none.fnt"), nullptr);

  // Many large grids are refused as a whole instead of costing seconds to parse.
  std::string many = "image engine/digits.png\n";
  for (int i = 0; i < 200; ++i) many += "grid 0 65536 256 1 1\n";
  BitmapFont big;
  std::string err;
  EXPECT_FALSE(big.parse(many, &err));
  EXPECT_NE(err.find("more than 65536 glyphs"), std::string::npos) << err;

  // Without a line statement, lines are as tall as the tallest glyph.
  BitmapFont noLine;
  ASSERT_TRUE(noLine.parse("image engine/digits.png\nglyph 65 0 0 12 16 0 0 12\nglyph 66 0 0 12 20 0 0 12\n", &err))
      << err;
  // The taller glyph comes second, so taking the height from the first glyph would give 16 and
  // fail here.
  EXPECT_FLOAT_EQ(noLine.lineHeight, 20);
}

}  // namespace
}  // namespace tw::test
