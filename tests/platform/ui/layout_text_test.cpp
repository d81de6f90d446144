// Placement of children in vertical and horizontal panels, text sizing and wrapping, and the
// rich text's lines (wrap at a width, images inline, plain text never read as markup).
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace tw::test {
namespace {

class LayoutTextTest : public UiTest {};

TEST_F(LayoutTextTest, LinearPanelsPlaceChildrenWithMarginsAndGravity) {
  struct Case {
    ui::Layout::Type type;
    ui::LinearGravity gravity;
    ui::Margin margin;
    Vec2 anchor;
    Vec2 first, second;  // positions of the two children
  };
  // A 200 x 100 panel with two children of 40 x 20.
  const std::vector<Case> cases = {
      {ui::Layout::Type::Vertical, ui::LinearGravity::None, {0, 0, 0, 0}, {0, 0}, {0, 80}, {0, 60}},
      {ui::Layout::Type::Vertical, ui::LinearGravity::Left, {5, 10, 0, 2}, {0, 0}, {5, 70}, {5, 38}},
      {ui::Layout::Type::Vertical, ui::LinearGravity::CenterHorizontal, {0, 0, 0, 0}, {0.5f, 0.5f}, {100, 90}, {100, 70}},
      {ui::Layout::Type::Vertical, ui::LinearGravity::Right, {0, 0, 6, 0}, {0, 0}, {154, 80}, {154, 60}},
      {ui::Layout::Type::Horizontal, ui::LinearGravity::None, {3, 0, 2, 0}, {0, 0}, {3, 80}, {48, 80}},
      {ui::Layout::Type::Horizontal, ui::LinearGravity::CenterVertical, {0, 0, 0, 0}, {0, 0}, {0, 40}, {40, 40}},
      {ui::Layout::Type::Horizontal, ui::LinearGravity::Bottom, {0, 0, 0, 4}, {1, 1}, {40, 24}, {80, 24}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    auto panel = ui::Layout::create();
    panel->setContentSize(Size{200, 100});
    panel->setLayoutType(c.type);
    std::vector<std::shared_ptr<ui::Widget>> kids;
    for (int k = 0; k < 2; ++k) {
      auto w = ui::Widget::create();
      w->setContentSize(Size{40, 20});
      w->setAnchorPoint(c.anchor);
      w->setLayoutMargin(c.margin);
      w->setLinearGravity(c.gravity);
      panel->addChild(w);
      kids.push_back(w);
    }
    panel->doLayout();
    EXPECT_EQ(kids[0]->getPosition(), c.first) << "case " << i;
    EXPECT_EQ(kids[1]->getPosition(), c.second) << "case " << i;
  }
}

TEST_F(LayoutTextTest, TextSizesToItsTextOrWrapsInItsArea) {
  auto t = ui::Text::create("短", "", 20);
  const Size one = t->getContentSize();
  EXPECT_GT(one.width, 0);
  t->setString("短短短短短短短短短短");
  EXPECT_GT(t->getContentSize().width, one.width * 5);
  EXPECT_EQ(t->getStringLength(), 10u);
  t->setTextAreaSize(Size{60, 0});
  EXPECT_FLOAT_EQ(t->getContentSize().width, 60);
  EXPECT_GT(t->getContentSize().height, one.height * 2);  // wrapped onto several lines
  t->setTextAreaSize(Size{0, 0});
  EXPECT_NEAR(t->getContentSize().height, one.height, 1);
  // An unknown font still shows the text (the default font stands in).
  auto f = ui::Text::create("字", "ui/fonts/no_such_font.ttf", 20);
  EXPECT_GT(f->getContentSize().width, 0);
}

TEST_F(LayoutTextTest, BitmapFontTextSizesFromItsFontAndFallsBackWhenMissing) {
  auto digits = ui::TextBMFont::create("1234", "engine/digits.fnt");
  EXPECT_EQ(digits->getContentSize(), (Size{48, 16}));  // 4 cells of 12 x 16
  digits->setString("12");
  EXPECT_EQ(digits->getContentSize(), (Size{24, 16}));
  auto copy = std::static_pointer_cast<ui::TextBMFont>(digits->clone());
  EXPECT_EQ(copy->getString(), "12");
  EXPECT_EQ(copy->getContentSize(), (Size{24, 16}));
  EXPECT_TRUE(copy->getWidgetChildren().empty());  // the drawn label is not a widget child
  auto missing = ui::TextBMFont::create("1234", "ui/fonts/no_such.fnt");
  EXPECT_GT(missing->getContentSize().width, 0);  // still readable
}

TEST_F(LayoutTextTest, RichTextWrapsKeepsMarkupAsTextAndEditsElements) {
  auto rt = ui::RichText::create();
  rt->pushBackElement(ui::RichElement::makeText("<b>粗体</b>", Color3B{255, 0, 0}));
  EXPECT_EQ(rt->getLineTexts(), (std::vector<std::string>{"<b>粗体</b>"}));
  const float oneLine = rt->getContentSize().height;
  rt->pushBackElement(ui::RichElement::makeImage("ui/sample/icon.png", Color3B{255, 255, 255}, 255, 0.5f));
  rt->pushBackElement(ui::RichElement::makeNewLine());
  rt->pushBackElement(ui::RichElement::makeText("第二行"));
  ASSERT_EQ(rt->getLineCount(), 2u);
  EXPECT_EQ(rt->getLineTexts()[0], "<b>粗体</b>\xEF\xBF\xBC");
  EXPECT_GE(rt->getContentSize().height, 32 + oneLine);  // the image (64 x 0.5) sets the first line's height

  // Wrapping at a width: Chinese breaks between any two characters, every line fits.
  rt->clearElements();
  rt->pushBackElement(ui::RichElement::makeText("一二三四五六七八九十一二三四五六七八九十", Color3B{}, 255, "", 20));
  rt->setWrapWidth(100);
  EXPECT_GE(rt->getLineCount(), 4u);
  std::string joined;
  for (auto& l : rt->getLineTexts()) {
    joined += l;
    EXPECT_LE(ui::measureTextWidth(l, "", 20), 100.5f) << l;
  }
  EXPECT_EQ(joined, "一二三四五六七八九十一二三四五六七八九十");  // nothing lost or doubled
  EXPECT_FLOAT_EQ(rt->getContentSize().width, 100);

  rt->insertElement(ui::RichElement::makeText("开头"), 0);
  EXPECT_EQ(rt->getLineTexts().front().substr(0, 6), "开头");
  rt->removeElement(0);
  rt->removeElement(5);  // out of range: nothing happens
  EXPECT_EQ(rt->getElements().size(), 1u);
  rt->setWrapWidth(0);
  EXPECT_EQ(rt->getLineCount(), 1u);
}

}  // namespace
}  // namespace tw::test
