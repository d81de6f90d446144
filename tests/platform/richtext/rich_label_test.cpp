// RichLabel: wrapping and measured size, the typing reveal on the manual clock, and drawing
// with the real renderer headless.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/utf8.h"
#include "platform/render/gl_backend.h"
#include "platform/render/gl_context.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/richtext/glyph_cache.h"
#include "platform/richtext/rich_label.h"
#include "platform/scene/director.h"
#include "platform/scene/render_queue.h"

using namespace tw;

namespace {

class RichLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director::getInstance()->reset();
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }
  void TearDown() override { Director::getInstance()->reset(); }
  std::shared_ptr<RichLabel> onStage(const std::string& markup, RichLabel::Options o = {}) {
    auto l = RichLabel::create(markup, o);
    scene_->addChild(l);
    return l;
  }
  static void steps(int n, float dt) {
    for (int i = 0; i < n; ++i) Director::getInstance()->step(dt);
  }
  std::shared_ptr<Scene> scene_;
};

// ---- layout ----

TEST_F(RichLabelTest, LatinWrapsAtSpacesWithinTheMaximumWidth) {
  const std::string text = "the quick brown fox jumps over the lazy dog and keeps running far away";
  for (float maxW : {120.f, 200.f, 333.f}) {
    RichLabel::Options o;
    o.maxWidth = maxW;
    auto l = RichLabel::create(text, o);
    ASSERT_EQ(l->getCharCount(), text.size());
    EXPECT_GT(l->getLineCount(), 1u) << maxW;
    EXPECT_LE(l->getContentSize().width, maxW) << maxW;
    for (size_t i = 1; i < text.size(); ++i) {
      const Rect r = l->charRect(i);
      if (text[i] != ' ') {
        EXPECT_LE(r.getMaxX(), maxW + 0.01f) << maxW << " char " << i;
      }
      if (l->lineOfChar(i) != l->lineOfChar(i - 1)) {
        EXPECT_EQ(text[i - 1], ' ') << "word cut before char " << i << " at width " << maxW;
        EXPECT_FLOAT_EQ(r.getMinX(), 0.f);
      }
    }
    // Lines stack downwards from the top of the measured box.
    EXPECT_GT(l->charRect(0).getMinY(), l->charRect(text.size() - 1).getMinY());
    EXPECT_NEAR(l->charRect(0).getMaxY(), l->getContentSize().height, 1.0);
  }
  // A word moved to the next line leaves room for the character that did not fit, or that
  // character starts a line of its own.
  const std::string narrowText = " " + std::string(30, 'b');
  for (float w = 60; w <= 120; w += 1) {  // some widths leave less room than one character
    RichLabel::Options narrow;
    narrow.maxWidth = w;
    auto l = RichLabel::create(narrowText, narrow);
    for (size_t i = 0; i < narrowText.size(); ++i) {
      EXPECT_LE(l->charRect(i).getMaxX(), w + 0.01f) << w << " char " << i;
    }
  }
  // Without a maximum width everything stays on one line.
  auto one = RichLabel::create(text);
  EXPECT_EQ(one->getLineCount(), 1u);
}

TEST_F(RichLabelTest, CjkWrapsPerCharacterAndLongWordsBreakAnywhere) {
  struct Case { std::string text; float maxW; bool wholeWords; };
  const Case cases[] = {
      {"村长阿斑图说今天的风很大我们要出发了", 100, false},
      {"铁匠钢锤 makes swords制甲师库奇makes armour and shields", 150, true},
      {"Supercalifragilisticexpialidocious", 80, false},
  };
  for (const Case& c : cases) {
    RichLabel::Options o;
    o.maxWidth = c.maxW;
    auto l = RichLabel::create(c.text, o);
    const auto cps = utf8::decode(c.text);
    ASSERT_EQ(l->getCharCount(), cps.size());
    EXPECT_GT(l->getLineCount(), 1u) << c.text;
    EXPECT_LE(l->getContentSize().width, c.maxW) << c.text;
    size_t lineChars = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
      if (cps[i] != ' ') {
        EXPECT_LE(l->charRect(i).getMaxX(), c.maxW + 0.01f) << c.text << " " << i;
      }
      if (i > 0 && l->lineOfChar(i) != l->lineOfChar(i - 1)) {
        auto latin = [](char32_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); };
        if (c.wholeWords) {
          EXPECT_FALSE(latin(cps[i - 1]) && latin(cps[i])) << "word cut at " << i << " in " << c.text;
        } else {
          // CJK, or a word longer than a line: broken only where the next character would not fit.
          const Rect prev = l->charRect(i - 1), cur = l->charRect(i);
          EXPECT_GT(prev.getMaxX() + cur.size.width, c.maxW - 0.01f) << c.text << " " << i;
        }
        lineChars = 0;
      }
      ++lineChars;
    }
  }
  // Full-width text at 24 points: four characters of 24 fit in 100.
  RichLabel::Options o;
  o.maxWidth = 100;
  auto l = RichLabel::create("一二三四五六七八九十", o);
  EXPECT_EQ(l->getLineCount(), 3u);
  EXPECT_EQ(l->lineOfChar(3), 0u);
  EXPECT_EQ(l->lineOfChar(4), 1u);
  // A comma never starts a line and an opening bracket never ends one: the character
  // before goes along to the next line.
  struct Punct { const char* text; size_t firstOfLine2; };
  const Punct puncts[] = {{"一二三四，五", 3}, {"一二三「四五", 3}, {"一二三四五六", 4}};
  for (const Punct& p : puncts) {
    auto pl = RichLabel::create(p.text, o);
    EXPECT_EQ(pl->lineOfChar(p.firstOfLine2 - 1), 0u) << p.text;
    EXPECT_EQ(pl->lineOfChar(p.firstOfLine2), 1u) << p.text;
  }
}

TEST_F(RichLabelTest, SpacingOptionsGrowTheMeasuredSize) {
  auto plain = RichLabel::create("abc\ndef");
  RichLabel::Options o;
  o.charSpacing = 5;
  o.lineSpacing = 7;
  auto spaced = RichLabel::create("abc\ndef", o);
  EXPECT_EQ(plain->getLineCount(), 2u);
  EXPECT_NEAR(spaced->getContentSize().height - plain->getContentSize().height, 7, 0.01);
  EXPECT_NEAR(spaced->charRect(2).getMinX() - plain->charRect(2).getMinX(), 10, 0.01);
  // A bigger font inside a div makes its line taller.
  auto big = RichLabel::create("abc\n<div fontSize=48>def</div>");
  EXPECT_GT(big->getContentSize().height, plain->getContentSize().height + 20);
  // Empty lines keep their height; an empty label measures nothing.
  auto gaps = RichLabel::create("a\n\n\nb");
  EXPECT_EQ(gaps->getLineCount(), 4u);
  EXPECT_EQ(RichLabel::create("")->getContentSize(), (Size{0, 0}));
}

TEST_F(RichLabelTest, BadMarkupShowsPlainAndPlainTextIsNeverInterpreted) {
  auto bad = RichLabel::create("<div fontColor=#GG0000>oops</div>");
  EXPECT_FALSE(bad->isMarkupValid());
  EXPECT_FALSE(bad->markupError().empty());
  EXPECT_EQ(bad->getCharCount(), std::string("<div fontColor=#GG0000>oops</div>").size());
  auto good = RichLabel::create("<div fontColor=#FF0000>oops</div>");
  EXPECT_TRUE(good->isMarkupValid());
  EXPECT_EQ(good->getCharCount(), 4u);
  good->setPlainText("<div fontColor=#FF0000>oops</div>");
  EXPECT_TRUE(good->isMarkupValid());
  EXPECT_EQ(good->getCharCount(), std::string("<div fontColor=#FF0000>oops</div>").size());
  EXPECT_EQ(good->elements().at(0).style.color, (Color4B{255, 255, 255, 255}));
  // Changing the default font re-lays the text as it was given (still plain).
  good->setDefaultFont("", 40, Color3B::RED);
  EXPECT_EQ(good->getCharCount(), std::string("<div fontColor=#FF0000>oops</div>").size());
  EXPECT_EQ(good->elements().at(0).style.color, (Color4B{255, 0, 0, 255}));
  // A font that cannot be found falls back to the default one.
  auto missing = RichLabel::create("<div fontName=ui/fonts/nope.ttf>abc</div>");
  EXPECT_TRUE(missing->isMarkupValid());
  EXPECT_GT(missing->getContentSize().width, 10);
}

// ---- typing reveal on the manual clock ----

TEST_F(RichLabelTest, TypingShowsCharactersAtTheRateWithAPauseBeforeEachLaterLine) {
  auto l = onStage("ab\ncd");
  std::vector<std::pair<size_t, size_t>> calls;
  std::vector<size_t> pendingInCallback;
  l->startTyping(10, [&](size_t index, size_t remaining) {
    calls.emplace_back(index, remaining);
    pendingInCallback.push_back(l->getPendingCount());
  });
  EXPECT_TRUE(l->isTyping());
  EXPECT_EQ(l->getPendingCount(), 4u);
  // a at 0.1, b at 0.2, c at 0.4 + 0.3, d at 0.4 + 0.4 (steps of 0.05 s).
  struct Expect { int step; size_t pending; };
  const Expect timeline[] = {{1, 4}, {2, 3}, {3, 3}, {4, 2}, {13, 2}, {14, 1}, {15, 1}, {16, 0}};
  int done = 0;
  for (const Expect& e : timeline) {
    steps(e.step - done, 0.05f);
    done = e.step;
    EXPECT_EQ(l->getPendingCount(), e.pending) << "after step " << e.step;
  }
  EXPECT_EQ(calls, (std::vector<std::pair<size_t, size_t>>{{1, 3}, {2, 2}, {3, 1}, {4, 0}}));
  EXPECT_EQ(pendingInCallback, (std::vector<size_t>{4, 3, 2, 1}));  // the showing one still counts
  steps(1, 0.05f);
  EXPECT_FALSE(l->isTyping());
  for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(l->charReveal(i), 1.f);
}

TEST_F(RichLabelTest, EachCharacterFadesInOverTheFadeTime) {
  auto l = onStage("xy");
  l->setFadeDuration(0.1f);
  l->startTyping(10);
  steps(2, 0.05f);  // t = 0.1: x starts
  EXPECT_NEAR(l->charReveal(0), 0.f, 0.01);
  EXPECT_FLOAT_EQ(l->charReveal(1), 0.f);
  steps(1, 0.05f);  // t = 0.15
  EXPECT_NEAR(l->charReveal(0), 0.5f, 0.01);
  steps(1, 0.05f);  // t = 0.2: x shown, y starts
  EXPECT_NEAR(l->charReveal(0), 1.f, 0.01);
  EXPECT_NEAR(l->charReveal(1), 0.f, 0.01);
  EXPECT_TRUE(l->isTyping());
  steps(2, 0.05f);
  EXPECT_FALSE(l->isTyping());
}

TEST_F(RichLabelTest, TheDialogueRateRevealsTwentyEightASecondAndWrappedLinesPause) {
  RichLabel::Options o;
  o.maxWidth = 100;  // four full-width characters a line
  auto l = onStage("一二三四五六", o);
  ASSERT_EQ(l->getLineCount(), 2u);
  std::vector<double> shownAt;
  int frame = 0;
  l->startTyping(28, [&](size_t, size_t) { shownAt.push_back(frame / 60.0); });
  while (l->isTyping() && frame < 600) {
    ++frame;
    Director::getInstance()->step(1.f / 60);
  }
  ASSERT_EQ(shownAt.size(), 6u);
  for (size_t k = 1; k <= 6; ++k) {
    const double due = (k > 4 ? 0.4 : 0.0) + static_cast<double>(k) / 28;
    EXPECT_GE(shownAt[k - 1] + 1e-6, due) << k;
    EXPECT_LT(shownAt[k - 1], due + 1.0 / 60) << k;
  }
}

TEST_F(RichLabelTest, StopShowsEverythingAtOnceAndCallbacksMayStopOrReplace) {
  auto l = onStage("hello world");
  int calls = 0;
  l->startTyping(20, [&](size_t, size_t) { ++calls; });
  steps(3, 0.05f);  // 3 shown
  EXPECT_EQ(calls, 3);
  l->stopTyping();
  EXPECT_FALSE(l->isTyping());
  EXPECT_EQ(l->getPendingCount(), 0u);
  for (size_t i = 0; i < l->getCharCount(); ++i) EXPECT_FLOAT_EQ(l->charReveal(i), 1.f);
  steps(40, 0.05f);
  EXPECT_EQ(calls, 3);

  // A callback that stops the reveal or replaces the text ends that reveal cleanly.
  l->startTyping(100, [&](size_t index, size_t) {
    if (index == 2) l->stopTyping();
  });
  steps(10, 0.05f);
  EXPECT_EQ(l->getPendingCount(), 0u);
  l->startTyping(100, [&](size_t index, size_t) {
    if (index == 1) l->setString("new");
  });
  steps(10, 0.05f);
  EXPECT_EQ(l->getString(), "new");
  EXPECT_FALSE(l->isTyping());

  // A callback that throws is reported once and the reveal still reaches its end.
  std::vector<std::string> reported;
  setErrorHandler([&](const std::string& m, const std::string&) { reported.push_back(m); });
  std::vector<size_t> seen;
  l->setString("abcd");
  l->startTyping(100, [&](size_t index, size_t) {
    seen.push_back(index);
    if (index == 2) throw std::runtime_error("typing handler broke");
  });
  steps(10, 0.05f);
  setErrorHandler({});
  EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 3, 4}));
  EXPECT_EQ(reported, (std::vector<std::string>{"typing handler broke"}));
  EXPECT_FALSE(l->isTyping());

  // An empty text types nothing; a new text stops the old reveal and shows at once.
  auto empty = onStage("");
  bool called = false;
  empty->startTyping(28, [&](size_t, size_t) { called = true; });
  steps(10, 0.05f);
  EXPECT_FALSE(called);
  EXPECT_FALSE(empty->isTyping());
  l->startTyping(1);
  l->setString("abc");
  EXPECT_FALSE(l->isTyping());
  EXPECT_EQ(l->getPendingCount(), 0u);
}

TEST_F(RichLabelTest, TypingRunsOnTheSchedulerUnderTheGlobalTimeScale) {
  auto l = onStage("abcd");
  l->startTyping(10);
  Director::getInstance()->setTimeScale(4);
  steps(1, 0.05f);  // 0.2 s of scheduler time
  EXPECT_EQ(l->getPendingCount(), 2u);
  Director::getInstance()->setTimeScale(1);
  // Off stage the reveal waits, and carries on when the label is back (even after a
  // removal that cleaned up its timers).
  l->removeFromParent(true);
  steps(10, 0.05f);
  EXPECT_EQ(l->getPendingCount(), 2u);
  scene_->addChild(l);
  steps(2, 0.05f);
  EXPECT_EQ(l->getPendingCount(), 1u);
}

// ---- drawing with the real renderer, headless ----

class RichLabelDrawTest : public RichLabelTest {
 protected:
  static void SetUpTestSuite() {
    std::string err;
    ctx_ = GLContext::create(ContextOptions{}, &err);
    ASSERT_NE(ctx_, nullptr) << err;
    gl_ = std::make_unique<GLBackend>(1334, 750);
  }
  static void TearDownTestSuite() {
    GlyphCache::instance().clear();
    gl_.reset();
    releaseRenderCaches();
    ctx_.reset();
  }
  std::vector<uint8_t> frame() {
    RenderQueue q;
    Director::getInstance()->render(q, *gl_);
    stats_ = gl_->stats();
    return gl_->readPixels();
  }
  static Color4B at(const std::vector<uint8_t>& px, float x, float y) {
    const int ix = static_cast<int>(x), iy = 749 - static_cast<int>(y);
    const uint8_t* p = &px[static_cast<size_t>((iy * 1334 + ix) * 4)];
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels in the box whose colour is near `c`.
  static int count(const std::vector<uint8_t>& px, Rect box, Color4B c, int tol = 60) {
    int n = 0;
    for (int y = static_cast<int>(box.getMinY()); y < static_cast<int>(box.getMaxY()); ++y)
      for (int x = static_cast<int>(box.getMinX()); x < static_cast<int>(box.getMaxX()); ++x) {
        const Color4B p = at(px, static_cast<float>(x), static_cast<float>(y));
        n += std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
      }
    return n;
  }
  void save(const std::string& name) {
    std::string err;
    EXPECT_TRUE(gl_->saveScreenshot(std::string(TW_BINARY_DIR) + "/" + name, &err)) << err;
  }
  static std::unique_ptr<GLContext> ctx_;
  static std::unique_ptr<GLBackend> gl_;
  FrameStats stats_;
};
std::unique_ptr<GLContext> RichLabelDrawTest::ctx_;
std::unique_ptr<GLBackend> RichLabelDrawTest::gl_;

TEST_F(RichLabelDrawTest, MarkupColoursReachThePixelsInOneBatch) {
  auto l = onStage(
      "<div fontSize=40 fontColor=#FF2020>红色 Red</div> <div fontSize=40 fontColor=#20FF20>绿色 Green</div>");
  l->setAnchorPoint({0, 0});
  l->setPosition(100, 500);
  auto px = frame();
  const Size cs = l->getContentSize();
  ASSERT_GT(cs.width, 200);
  const Rect left(100, 500, cs.width * 0.35f, cs.height), right(100 + cs.width * 0.6f, 500, cs.width * 0.4f, cs.height);
  EXPECT_GT(count(px, left, {255, 32, 32, 255}), 100);
  EXPECT_EQ(count(px, left, {32, 255, 32, 255}, 40), 0);
  EXPECT_GT(count(px, right, {32, 255, 32, 255}), 100);
  EXPECT_LE(stats_.drawCalls, 2u);  // every glyph on one atlas page batches into one draw
  const size_t quads = l->lastQuadCount();
  EXPECT_EQ(quads, l->getCharCount() - 3);  // spaces draw nothing
  // Opacity and colour cascade from the node.
  l->setOpacity(0);
  frame();
  EXPECT_EQ(count(frame(), left, {255, 32, 32, 255}), 0);
}

TEST_F(RichLabelDrawTest, LabelsSurviveTheGlyphCacheBeingCleared) {
  auto l = onStage("<div fontSize=40 fontColor=#FF2020>红色 Red</div>");
  l->setPosition(100, 300);
  auto typing = onStage("<div fontSize=40>ABCDEF</div>");
  typing->setPosition(100, 100);
  int calls = 0;
  typing->startTyping(10, [&](size_t, size_t) { ++calls; });
  steps(5, 0.05f);  // two started
  auto before = frame();
  const Rect box(100, 300, l->getContentSize().width, l->getContentSize().height);
  const int red = count(before, box, {255, 32, 32, 255});
  ASSERT_GT(red, 100);
  GlyphCache::instance().clear();
  EXPECT_EQ(count(frame(), box, {255, 32, 32, 255}), red);
  EXPECT_EQ(typing->getPendingCount(), 4u);  // the reveal goes on where it was
  EXPECT_EQ(typing->lastQuadCount(), 2u);
  steps(2, 0.05f);
  EXPECT_EQ(calls, 3);
}

TEST_F(RichLabelDrawTest, TypingDrawsOnlyWhatHasBeenRevealed) {
  auto l = onStage("<div fontSize=40>ABCDEFGH</div>");
  l->setPosition(100, 300);
  l->startTyping(10);
  frame();
  EXPECT_EQ(l->lastQuadCount(), 0u);
  steps(4, 0.05f);  // two characters at 0.1 and 0.2; the second just started (alpha 0)
  frame();
  EXPECT_EQ(l->lastQuadCount(), 1u);
  steps(1, 0.05f);
  frame();
  EXPECT_EQ(l->lastQuadCount(), 2u);
  l->stopTyping();
  frame();
  EXPECT_EQ(l->lastQuadCount(), 8u);
  // Off screen nothing is submitted.
  l->setPosition(3000, 300);
  frame();
  EXPECT_EQ(l->lastQuadCount(), 0u);
}

TEST_F(RichLabelDrawTest, ScreenshotOfADialogueLine) {
  Director::getInstance()->setClearColor(Color4F{0.15f, 0.17f, 0.22f, 1});
  RichLabel::Options o;
  o.maxWidth = 560;
  o.fontSize = 26;
  o.lineSpacing = 4;
  auto l = onStage(
      "<div fontColor=#FFE080 outline=#402000,2>村长阿斑图</div>：勇者，<div fontColor=#FF5050 shadow=#000000,2,-2>"
      "前方的森林</div>里有野猪王出没，<img src=anim/sample/sword_gold.png scale=1.5 rotation=90/>带上武器再出发！\n"
      "<div fontSize=20 fontColor=#A0E0FF glow=#3080FF>The road wraps at 560 points; Latin words stay whole.</div>",
      o);
  l->setAnchorPoint({0, 1});
  l->setPosition(60, 700);
  EXPECT_TRUE(l->isMarkupValid()) << l->markupError();
  EXPECT_GE(l->getLineCount(), 3u);
  auto px = frame();
  save("richtext_dialogue.png");
  // The speaker's name in its colour at the top left; the picture (gold) inside the text.
  EXPECT_GT(count(px, Rect(60, 640, 200, 60), {255, 224, 128, 255}, 40), 50);
  EXPECT_GT(count(px, Rect(60, 450, 560, 250), {240, 200, 40, 255}, 20), 100);
  EXPECT_GT(count(px, Rect(60, 450, 560, 250), {255, 80, 80, 255}, 40), 50);
  Director::getInstance()->setClearColor(Color4F{0, 0, 0, 1});
}

}  // namespace
