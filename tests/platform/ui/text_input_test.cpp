// Text fields: the byte and character limits with Chinese text, placeholder and password
// display, attaching by a tap and typing through the director's text and key events, and the
// UTF-8 helpers under them (malformed input never gets into the text).
#include <string>
#include <vector>

#include "platform/ui/utf8_text.h"
#include "ui_test_support.h"

namespace tw::test {
namespace {

using ui::TextFieldEvent;

// Each row appends to its own copy of the start text, so rows can't affect each other. A limit of
// 0 means no limit, and text already in the string counts: with 6 bytes held and a limit of 6,
// nothing more goes in.
TEST(Utf8Text, AppendsWholeCharactersWithinBothLimits) {
  struct Case {
    const char* name;
    std::string start, add;
    size_t maxBytes, maxChars;
    std::string expected;
  };
  // The Chinese characters here take three bytes each. With 7 bytes, "名字abc" keeps 3 + 3 + 1 bytes
  // and stops before b; with 5 bytes, 字 would end at byte 6 and is left out whole. The split
  // literals keep a hex escape from swallowing the letter after it, as in "\xfe" followed by "b".
  const std::vector<Case> cases = {
      {"no limits", "", "名字abc", 0, 0, "名字abc"},
      {"bytes cut on a character boundary", "", "名字abc", 7, 0, "名字a"},
      {"a character that does not fit whole is left out", "", "名字", 5, 0, "名"},
      {"characters, not bytes", "", "名字abc", 0, 3, "名字a"},
      {"both: the tighter wins (bytes)", "", "一二三四", 9, 5, "一二三"},
      {"both: the tighter wins (characters)", "", "ab一二三", 100, 4, "ab一二"},
      {"already full", "一二", "三", 6, 0, "一二"},
      {"malformed bytes dropped", "", "a\xff\xfe" "b\xe4\xb8", 0, 0, "ab"},
      {"overlong and surrogate forms dropped", "", "\xc0\xaf" "x\xed\xa0\x80" "y", 0, 0, "xy"},
      {"control characters dropped", "", "a\x01\tb", 0, 0, "ab"},
      {"four-byte characters", "", "\xf0\x9f\x98\x80z", 0, 1, "\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) {
    std::string s = c.start;
    ui::utf8AppendLimited(s, c.add, c.maxBytes, c.maxChars);
    EXPECT_EQ(s, c.expected) << c.name;
  }
}

// The characters are 1, 3 and 4 bytes long, so each removal has to find the start of the last
// character and not just drop a byte. Removing from an empty string reports false.
TEST(Utf8Text, PopBackRemovesOneWholeCharacter) {
  std::string s = "a名\xf0\x9f\x98\x80";
  EXPECT_TRUE(ui::utf8PopBack(s));
  EXPECT_EQ(s, "a名");
  EXPECT_TRUE(ui::utf8PopBack(s));
  EXPECT_EQ(s, "a");
  EXPECT_TRUE(ui::utf8PopBack(s));
  EXPECT_FALSE(ui::utf8PopBack(s));
  EXPECT_EQ(ui::utf8CharCount("名字ab"), 4u);
}

// The field is rebuilt for each test and recorded through its listener, so a test can compare the
// whole order of events and not only the final text.
class TextFieldTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    field = ui::TextField::create("请输入名字", "", 22);
    field->setContentSize(Size{300, 40});
    field->setPosition(400, 300);  // 250..550 x 280..320
    field->addEventListener([this](ui::TextField*, TextFieldEvent e) { events.push_back(ui::textFieldEventName(e)); });
    scene->addChild(field);
  }
  std::shared_ptr<ui::TextField> field;
  std::vector<std::string> events;
};

// Typed text reaches the field only between the attaching tap and Enter; text sent before or after
// leaves neither content nor an event.
TEST_F(TextFieldTest, TapAttachesTypingGoesInAndEnterDetaches) {
  EXPECT_EQ(field->getDisplayedText(), "请输入名字");
  text("ignored");  // not attached yet
  EXPECT_EQ(field->getString(), "");
  std::vector<bool> ime;
  // The hook writes to a local vector by reference, so it has to be removed before this test
  // returns.
  ui::setImeHook([&](bool open) { ime.push_back(open); });
  tap({400, 300});
  EXPECT_TRUE(field->isAttached());
  text("勇者");
  text("A");
  key(KeyCode::Backspace);
  text("1");
  EXPECT_EQ(field->getString(), "勇者1");
  EXPECT_EQ(field->getDisplayedText(), "勇者1");
  key(KeyCode::Enter);
  EXPECT_FALSE(field->isAttached());
  text("x");
  EXPECT_EQ(field->getString(), "勇者1");
  ui::setImeHook(nullptr);
  // The two characters of the first text arrive as one insert. The ignored texts add no entries,
  // so exactly three inserts and one delete lie between attach and detach.
  EXPECT_EQ(events, (std::vector<std::string>{"attach", "insert", "insert", "delete", "insert", "detach"}));
  EXPECT_EQ(ime, (std::vector<bool>{true, false}));
}

// One tap has to do two things: end the editing and still click the button under it. The button
// spans x 750 to 850, clear of the field's 250 to 550, so the second tap can't hit both.
TEST_F(TextFieldTest, ATapElsewhereDetachesAndStillReachesWhatIsThere) {
  auto btn = ui::Button::create("ui/sample/button_n.png");
  btn->setContentSize(Size{100, 50});
  btn->setPosition(800, 300);
  int clicks = 0;
  btn->addClickEventListener([&](ui::Widget*) { ++clicks; });
  scene->addChild(btn);
  tap({400, 300});
  ASSERT_TRUE(field->isAttached());
  tap({800, 300});
  EXPECT_FALSE(field->isAttached());
  EXPECT_EQ(clicks, 1);
  // A field that leaves the screen lets go of the keyboard.
  tap({400, 300});
  // The fixture's own pointer keeps the field alive after the removal, so its state can still be
  // read.
  field->removeFromParent();
  EXPECT_FALSE(field->isAttached());
  text("x");
  EXPECT_EQ(field->getString(), "");
}

// Both limits stay in force together, whichever way the text arrives, and a cut falls between
// characters.
TEST_F(TextFieldTest, LimitsInBytesAndCharactersHoldForTypingAndSetString) {
  field->setMaxLength(4);
  field->attachWithIME();
  text("一二三四五");
  EXPECT_EQ(field->getString(), "一二三四");
  // This leaves three characters, 9 bytes, so the byte limit of 8 set next has to drop one more
  // whole character and ends at 6 bytes.
  key(KeyCode::Backspace);
  field->setMaxBytes(8);  // tightening cuts what is there
  EXPECT_EQ(field->getString(), "一二");
  // The two letters fill both limits at once: 6 + 2 = 8 bytes and four characters. The next letter
  // therefore has no room.
  text("ab");
  EXPECT_EQ(field->getString(), "一二ab");
  text("c");
  EXPECT_EQ(field->getString(), "一二ab");
  // The limit of four characters would allow 12 bytes here; the limit of 8 bytes allows only two
  // characters, so the byte limit decides.
  field->setString("名字很长很长");
  EXPECT_EQ(field->getString(), "名字");
  // A pasted line break ends the editing; the part before it is kept.
  field->setMaxBytes(0);
  field->setMaxLength(0);
  field->setString("");
  text("甲乙\n丙");
  EXPECT_EQ(field->getString(), "甲乙");
  EXPECT_FALSE(field->isAttached());
}

// Masking changes only what is displayed. The mask count follows characters and not bytes: "密码ab"
// has 8 bytes but shows four masks.
TEST_F(TextFieldTest, PasswordShowsOneMaskPerCharacterAndPlaceholderWhenEmpty) {
  field->setPasswordEnabled(true);
  field->setString("密码ab");
  EXPECT_EQ(field->getDisplayedText(), "****");
  // Only the first character of the style text serves as the mask, so the x never shows.
  field->setPasswordStyleText("●x");
  EXPECT_EQ(field->getDisplayedText(), "●●●●");
  field->setString("");
  EXPECT_EQ(field->getDisplayedText(), "请输入名字");
  EXPECT_EQ(field->getString(), "");
}

}  // namespace
}  // namespace tw::test
