// The rich-text markup: kinds, order and numbering of pieces, the text-run settings and
// their defaults, image placement by number, replacement on a second call, and bad markup.
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "ui/rich_text_widget.h"

namespace kittest {
namespace {

using Type = tw::ui::RichElement::Type;

// Feeds markup to setRichText and compares the elements and the piece numbers kept in tableItem
// with expected lists. Want describes one expected element, and its defaults are those of a bare
// text piece: default font, size 20, yellow. The table test makes a new widget for every row,
// while the last test reuses one widget to show that nothing is left over from the previous call.
struct Want {
  Type type;
  std::string content;  // text or image path
  std::string font = RichTextWidget::kDefaultFont;
  float size = 20;
  tw::Color3B color{255, 255, 0};
};

class RichTextWidgetTest : public KitTest {};

TEST_F(RichTextWidgetTest, MarkupBecomesElementsInOrder) {
  const tw::Color3B white{255, 255, 255};
  // The numbers are the keys expected in tableItem, which are piece positions in the markup and
  // not indexes into the elements.
  struct Case {
    const char* markup;
    std::vector<Want> want;
    std::vector<int> numbers;
  };
  // Pieces of an unknown kind make no element but still use up a number: two texts, three x pieces
  // and an image give 1, 2, 6. Spaces around an image path are trimmed. A missing colour part
  // becomes 0, so "0,128" gives 0,128,0. In "999,x,-1" the parts become 255, 0 and 1, and a size
  // too large to use falls back to 20. Text without a complete piece gives nothing.
  const std::vector<Case> cases = {
      {"<t>你好</t>", {{Type::Text, "你好"}}, {1}},
      {"<t size=28 color=255,0,0>攻击</t><p>ui/sample/icon.png</p><t font=ui/fonts/a.ttf>加成</t>",
       {{Type::Text, "攻击", RichTextWidget::kDefaultFont, 28, {255, 0, 0}},
        {Type::Image, "ui/sample/icon.png", RichTextWidget::kDefaultFont, 20, white},
        {Type::Text, "加成", "ui/fonts/a.ttf"}},
       {1, 2, 3}},
      {"<x>无</x><t>有</t>", {{Type::Text, "有"}}, {2}},
      {"<t>a</t><t>b</t><t>c</t><p> ui/sample/bar.png </p>",
       {{Type::Text, "a"}, {Type::Text, "b"}, {Type::Text, "c"}, {Type::Image, "ui/sample/bar.png", "", 20, white}},
       {1, 2, 3, 4}},
      {"<x>?</x><t>a</t><t>b</t><p>ui/sample/bar.png</p>",
       {{Type::Text, "a"}, {Type::Text, "b"}, {Type::Image, "ui/sample/bar.png", "", 20, white}},
       {2, 3, 4}},
      {"<t>a</t><t>b</t><x>?</x><x>?</x><x>?</x><p>ui/sample/bar.png</p>",
       {{Type::Text, "a"}, {Type::Text, "b"}, {Type::Image, "ui/sample/bar.png", "", 20, white}},
       {1, 2, 6}},
      {"<t color=0,128>蓝</t>", {{Type::Text, "蓝", RichTextWidget::kDefaultFont, 20, {0, 128, 0}}}, {1}},
      // The shortest piece ends at the first "/b>"; the "</t>" left over is a piece of no kind.
      {"<t><b>粗</b></t><t>细</t>", {{Type::Text, "<b>粗"}, {Type::Text, "细"}}, {1, 3}},
      {"纯文本，没有标记", {}, {}},
      {"<t>没有结尾", {}, {}},
      {"<t size=99999999999 color=999,x,-1>大</t>",
       {{Type::Text, "大", RichTextWidget::kDefaultFont, 20, {255, 0, 1}}}, {1}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    auto w = RichTextWidget::create();
    scene->addChild(w);
    w->setRichText(c.markup);
    const auto& got = w->getElements();
    // Stops here on a mismatch, because the loop indexes the expected list by the element count.
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      const Want& want = c.want[i];
      EXPECT_EQ(got[i].type, want.type) << i;
      EXPECT_EQ(got[i].opacity, 255);
      EXPECT_EQ(got[i].color.r, want.color.r) << i;
      EXPECT_EQ(got[i].color.g, want.color.g) << i;
      EXPECT_EQ(got[i].color.b, want.color.b) << i;
      // Font and size are compared only for text, so the values given for images in the table have
      // no effect.
      if (want.type == Type::Text) {
        EXPECT_EQ(got[i].text, want.content);
        EXPECT_EQ(got[i].font, want.font);
        EXPECT_EQ(got[i].fontSize, want.size);
      } else {
        EXPECT_EQ(got[i].image, want.content);
      }
    }
    std::vector<int> numbers;
    for (const auto& [n, e] : w->tableItem) numbers.push_back(n);
    EXPECT_EQ(numbers, c.numbers);
    // Draws one frame with each result, the empty ones included.
    renderFrame();
    w->removeFromParent();
  }
}

// The widget is never added to a scene, so the content has to be built by the call itself. Three
// elements shrink to one and then to none, and tableItem must shrink with them.
TEST_F(RichTextWidgetTest, ASecondCallReplacesTheContent) {
  auto w = RichTextWidget::create();
  w->setRichText("<t>一</t><t>二</t><p>ui/sample/icon.png</p>");
  ASSERT_EQ(w->getElements().size(), 3u);
  w->setRichText("<t>三</t>");
  ASSERT_EQ(w->getElements().size(), 1u);
  EXPECT_EQ(w->getElements()[0].text, "三");
  EXPECT_EQ(w->tableItem.size(), 1u);
  w->setRichText("");
  EXPECT_TRUE(w->getElements().empty());
  EXPECT_TRUE(w->tableItem.empty());
}

}  // namespace
}  // namespace kittest
