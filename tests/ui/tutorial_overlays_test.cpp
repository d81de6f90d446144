// Tutorial overlays through the director's touches and the manual clock, drawn by the real
// renderer: the mask (which touches reach the widget beneath, when it ends), the black layer,
// the tip bubble, the picture page and the story dialogue (typing, skip, slides, end).
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"
#include "platform/richtext/rich_label.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/guide_show_layer.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/tutorial/tips_layer.h"

namespace kittest {
namespace {

using tw::ui::TouchEventType;
using tw::Vec2;

using testsupport::maybeShot;

class TutorialTest : public KitTest {
 protected:
  // Images resolve through the search path, as the client installs it at start-up.
  void SetUp() override {
    KitTest::SetUp();
    resolvePathsAsAtStartUp();
  }
  // A light button at (667, 375), 200 x 80, anchored at its centre: world box 567..767 x 335..415.
  tw::ui::Button* addButton(Vec2 at = {667, 375}) {
    // The scene keeps the button alive; the returned raw pointer must not be used after
    // scene->removeAllChildren().
    auto b = tw::ui::Button::create("ui/sample/button_n.png");
    // With adaptation left on, the widget would take its picture's size instead of the 200 x 80
    // that the tests calculate with.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(tw::Size{200, 80});
    b->setPosition(at);
    b->addTouchEventListener([this](tw::ui::Widget*, TouchEventType t) { events.push_back(tw::ui::touchEventName(t)); });
    b->addClickEventListener([this](tw::ui::Widget*) { events.push_back("click"); });
    scene->addChild(b);
    return b.get();
  }
  static int brightness(const std::vector<uint8_t>& px, int x, int y) {
    // World y grows upwards and the frame has 750 rows of 1334 RGBA pixels, so y = 100 is row 649
    // and (100, 100) starts at byte (649 * 1334 + 100) * 4 = 3463464. Nothing is clamped: x must
    // stay within 0..1333 and y within 0..749.
    const uint8_t* p = &px[((749 - y) * 1334 + x) * 4];  // rows top-down
    return (p[0] + p[1] + p[2]) / 3;
  }
  // Everything the buttons hear, in order of arrival. All buttons of a test share this list, so it
  // shows when something was heard but not by which button.
  std::vector<std::string> events;
};

// ---- MaskLayer

TEST_F(TutorialTest, MaskLetsThroughOnlyTouchesThatBeginInTheHole) {
  struct Case {
    const char* what;
    Vec2 begin, end;
    std::vector<std::string> buttonEvents;
    bool ended;
  };
  // The place where a touch begins decides whether the button hears it, and the place where it
  // ends decides whether the mask is finished. The border case runs from one corner of the hole to
  // the opposite one, which shows that the edges belong to the hole.
  const Case cases[] = {
      {"outside", {100, 100}, {120, 100}, {}, false},
      {"begins outside, ends inside", {100, 100}, {667, 375}, {}, false},
      {"inside", {667, 375}, {667, 375}, {"began", "ended", "click"}, true},
      {"begins inside, ends outside", {667, 375}, {1200, 700}, {"began", "canceled"}, false},
      {"on the border", {567, 335}, {767, 415}, {"began", "moved", "ended", "click"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scene->removeAllChildren();
    events.clear();
    tw::ui::Button* b = addButton();
    auto mask = MaskLayer::create(b);
    int calls = 0;
    std::vector<std::string> order;
    // The value handed to setEndCallBack comes back in a std::any, and any_cast needs the exact
    // type, here int. Copying `events` at this moment records how far the button had got when the
    // mask ended.
    mask->setEndCallBack([&](std::any v) {
      ++calls;
      order = events;  // what the button had heard when the mask called back
      EXPECT_EQ(std::any_cast<int>(v), 7);
    }, 7);
    scene->addChild(mask);
    EXPECT_EQ(mask->getLocalZOrder(), 100);
    // The hole is the button's box: 667 - 100 = 567 on the left and 375 + 40 = 415 at the top.
    EXPECT_FLOAT_EQ(mask->xMin, 567);
    EXPECT_FLOAT_EQ(mask->yMax, 415);
    press(c.begin);
    // No move is sent for a touch that stays put, which is why the "inside" case expects no
    // "moved".
    if (c.begin != c.end) move(c.end);
    release(c.end);
    EXPECT_EQ(events, c.buttonEvents);
    EXPECT_EQ(calls, c.ended ? 1 : 0);
    EXPECT_EQ(mask->getParent() == nullptr, c.ended);
    if (c.ended) {
      EXPECT_TRUE(std::find(order.begin(), order.end(), "ended") == order.end());  // before the release
    }
  }
}

TEST_F(TutorialTest, MaskAfterAMissStillEndsOnTheNextTapInside) {
  tw::ui::Button* b = addButton();
  auto mask = MaskLayer::create(b);
  int calls = 0;
  mask->setEndCallBack([&](std::any) { ++calls; });
  scene->addChild(mask);
  // A miss must leave nothing behind in the mask that would spoil the next touch.
  tap({50, 50});
  EXPECT_EQ(calls, 0);
  tap({667, 375});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(events.back(), "click");
  EXPECT_EQ(mask->getParent(), nullptr);
  tap({667, 375});  // gone: the button alone hears it, no second call
  EXPECT_EQ(calls, 1);
}

TEST_F(TutorialTest, MaskHoleFromScaledWidgetPointOrNumbers) {
  tw::ui::Button* b = addButton({400, 300});
  b->setScale(2);
  // The doubled button covers 400 x 160 around (400, 300), so its local origin lies at (200, 220).
  // The hole starts there but keeps 200 x 80, and so spans 200..400 x 220..300, only the
  // lower-left quarter of what is drawn.
  auto m = MaskLayer::create(b);  // content size, unscaled, at the world position of the local origin
  EXPECT_FLOAT_EQ(m->rectWidth, 200);
  EXPECT_FLOAT_EQ(m->rectHeight, 80);
  EXPECT_FLOAT_EQ(m->xMin, 400 - 200);
  EXPECT_FLOAT_EQ(m->yMin, 300 - 80);

  MaskArgs centred;
  centred.widget = b;
  // With a widget and a point, the widget gives the size and the point is the centre: 500 - 100 =
  // 400 and 500 - 40 = 460.
  centred.point = Vec2{500, 500};
  auto c = MaskLayer::create(centred);
  EXPECT_FLOAT_EQ(c->xMin, 400);
  EXPECT_FLOAT_EQ(c->yMin, 460);
  // Next to a widget and a point, height acts as a switch and not as a size: the hole is still 80
  // high, so its top is 500 + 80 = 580.
  centred.height = 1;  // the point is the lower-left corner
  auto k = MaskLayer::create(centred);
  EXPECT_FLOAT_EQ(k->xMin, 500);
  EXPECT_FLOAT_EQ(k->yMax, 580);

  // Given as plain numbers, x and y are the lower-left corner, while rectPosX and rectPosY hold
  // the centre: 270 + 150 / 2 = 345 and 30 + 300 / 2 = 180. The upper-right corner (420, 330)
  // still counts as inside; half a unit further does not.
  MaskArgs numbers;
  numbers.x = 270;
  numbers.y = 30;
  numbers.width = 150;
  numbers.height = 300;
  auto n = MaskLayer::create(numbers);
  EXPECT_FLOAT_EQ(n->rectPosX, 345);
  EXPECT_FLOAT_EQ(n->rectPosY, 180);
  EXPECT_TRUE(n->inHole({420, 330}));
  EXPECT_FALSE(n->inHole({420.5f, 330}));
}

TEST_F(TutorialTest, MaskCallbackLaysTheNextMaskWithinTheSameTap) {
  tw::ui::Button* first = addButton({400, 375});
  tw::ui::Button* second = addButton({900, 375});
  auto m1 = MaskLayer::create(first);
  std::shared_ptr<MaskLayer> m2;
  // Runs in the middle of the first tap, so the new mask joins the scene while that touch is still
  // being handled. The rest of the touch must neither end nor remove it.
  m1->setEndCallBack([&](std::any) {
    m2 = MaskLayer::create(second);
    scene->addChild(m2);
  });
  scene->addChild(m1);
  tap({400, 375});
  EXPECT_EQ(m1->getParent(), nullptr);
  ASSERT_TRUE(m2);
  EXPECT_EQ(m2->getParent(), scene.get());
  // The first button has already heard the tap that ended the first mask; without clearing, the
  // check below would see those events.
  events.clear();
  tap({400, 375});  // the second mask blocks the first button now
  EXPECT_TRUE(events.empty());
}

TEST_F(TutorialTest, MaskDarkensAllButTheHoleAndDrawsTheHandOnTop) {
  tw::ui::Button* b = addButton();
  auto mask = MaskLayer::create(b);
  scene->addChild(mask);
  EXPECT_FLOAT_EQ(mask->armatureHand->getGlobalZOrder(), 10);
  step(1 / 60.f);
  const auto px = renderFrame();
  maybeShot(px, "mask_over_button");
  // Same button, no mask, for comparison.
  mask->removeFromParent();
  const auto bare = renderFrame();
  EXPECT_NEAR(brightness(px, 600, 360), brightness(bare, 600, 360), 40);  // the button shows through
  // This point is off both the button and the hole, where the background may be black in both
  // frames. The + 1 lets equal values pass and still fails if the mask makes the spot lighter.
  EXPECT_LT(brightness(px, 500, 375), brightness(bare, 500, 375) + 1);
  EXPECT_EQ(brightness(px, 100, 100), 0);  // black background stays black
}

// ---- BlackLayer

TEST_F(TutorialTest, BlackLayerCallsBackOnEveryTapAndBlocksNothing) {
  auto bg = tw::ColorLayer::create(tw::Color4B{200, 200, 200, 255});
  scene->addChild(bg, -1);
  addButton({1200, 700});
  // The hole spans 0..1136 x 0..640 of a 1334 x 750 frame, which leaves a strip at the right and
  // one at the top to be darkened.
  MaskArgs a;
  a.x = 0;
  a.y = 0;
  a.width = 1136;
  a.height = 640;
  auto black = BlackLayer::create(a);
  int calls = 0;
  black->setEndCallBack([&](std::any) { ++calls; });
  scene->addChild(black);
  EXPECT_EQ(black->getLocalZOrder(), 10000);
  step(1 / 60.f);
  const auto px = renderFrame();
  maybeShot(px, "black_layer");
  EXPECT_NEAR(brightness(px, 100, 100), 200, 8);  // inside the hole (the shade tints it a little)
  EXPECT_LT(brightness(px, 1300, 720), 100);  // darkened beyond it

  // The three taps fall inside the hole, on the button outside it, and on empty space outside it.
  // Each one counts, and only the second also reaches the button, whose box is 1100..1300 x
  // 660..740.
  tap({10, 10});
  tap({1200, 700});  // on the button beneath
  tap({1300, 20});
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(black->getParent(), scene.get());  // it never removes itself
  EXPECT_EQ(std::count(events.begin(), events.end(), std::string("click")), 1);
}

TEST_F(TutorialTest, FieldMaskIsOpaqueOutsideItsCircle) {
  auto bg = tw::ColorLayer::create(tw::Color4B{200, 200, 200, 255});
  // The hole's area is 200 x 200 around (667, 375), but the clear circle is wider: 300 units from
  // the centre the background is untouched and at 340 it is fully black.
  scene->addChild(bg, -1);
  MaskArgs a;
  a.x = 567;
  a.y = 275;
  a.width = 200;
  a.height = 200;
  scene->addChild(FieldMaskLayer::create(a));
  const auto px = renderFrame();
  EXPECT_EQ(brightness(px, 667, 375), 200);
  EXPECT_EQ(brightness(px, 667 + 300, 375), 200);
  EXPECT_EQ(brightness(px, 667 + 340, 375), 0);
  EXPECT_EQ(brightness(px, 10, 10), 0);
}

// ---- TipsLayer

class TipsTest : public TutorialTest {
 protected:
  std::shared_ptr<TipsLayer> tipOver(tw::ui::Button* b, int kind = 1, bool anywhere = false,
                                     const std::string& text = "点这里", const std::string& picture = "") {
    TipsArgs a;
    a.text = text;
    a.picture = picture;
    // The tip wants the lower-left corner of the area: for the default button (667, 375) - (100,
    // 40) = (567, 335).
    a.point = b->getPosition() - Vec2{100, 40};  // the target is anchored at its centre
    a.target = b;
    a.animType = kind;
    a.commonClick = anywhere;
    // Writing "continue" into the same list as the button's events lets a test check the order of
    // the two with one comparison.
    a.continuation = [this](tw::Node* n) {
      ++continued;
      continuedWith = n;
      events.push_back("continue");
    };
    auto t = TipsLayer::create(a);
    scene->addChild(t, 1000001, std::string("tutorialLayer"));
    return t;
  }
  int continued = 0;
  tw::Node* continuedWith = nullptr;
};

TEST_F(TipsTest, ATapOnTheTargetEndsTheStepBeforeTheTargetHandlesIt) {
  tw::ui::Button* b = addButton();
  auto tip = tipOver(b);
  // This arrow is a child of the scene and not of the tip, so it does not go away merely because
  // the tip leaves its parent. Ending the step has to remove both, which the last two checks
  // confirm.
  ASSERT_NE(scene->getChildByName("arrow"), nullptr);  // kind 1 lives beside the target
  EXPECT_FLOAT_EQ(tip->textContainer->getScale(), 0.85f);
  // The bubble pops up from 0.85 of its size to full size within 0.15 s.
  step(0.15f);
  EXPECT_FLOAT_EQ(tip->textContainer->getScale(), 1.f);
  tap({667, 375});
  // The step ends between press and release, so a continuation runs before the target's own click
  // handler.
  EXPECT_EQ(events, (std::vector<std::string>{"began", "continue", "ended", "click"}));
  EXPECT_EQ(continuedWith, b);
  EXPECT_EQ(tip->getParent(), nullptr);
  EXPECT_EQ(scene->getChildByName("arrow"), nullptr);
}

TEST_F(TipsTest, TouchesOutsideTheAreaAreSwallowedAndBeginningOutsideCountsForNothing) {
  tw::ui::Button* b = addButton();
  tw::ui::Button* other = addButton({200, 100});
  (void)other;
  auto tip = tipOver(b);
  tap({200, 100});  // the other button never hears it
  EXPECT_TRUE(events.empty());
  // A drag that starts outside and is released on the target must neither end the step nor reach
  // the button.
  press({100, 600});
  move({667, 375});
  release({667, 375});
  EXPECT_EQ(continued, 0);
  EXPECT_EQ(tip->getParent(), scene.get());
  tap({667, 375});
  EXPECT_EQ(continued, 1);
}

TEST_F(TipsTest, TapAnywhereModeEndsOnTheFirstTapAndTheTargetNeverHearsIt) {
  tw::ui::Button* b = addButton();
  auto tip = tipOver(b, 2, true);
  EXPECT_NE(tip->getChildByName("arrow"), nullptr);  // kind 2 lives in the tip
  tap({667, 375});
  EXPECT_EQ(continued, 1);
  // Only the click is looked for, since the helper's own "continue" is in the list as well.
  EXPECT_TRUE(std::find(events.begin(), events.end(), "click") == events.end());
  EXPECT_EQ(tip->getParent(), nullptr);
}

TEST_F(TipsTest, BubbleContentFollowsTextAndPicture) {
  struct Case {
    std::string text, picture;
    bool bubble, textShown, pictureShown;
  };
  // A picture takes the place of the text when both are given. With neither, bubble and figure are
  // hidden, yet the step can still be ended.
  const Case cases[] = {
      {"点这里", "", true, true, false},
      {"点这里", "ui/sample/icon.png", true, false, true},
      {"", "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.picture);
    scene->removeAllChildren();
    tw::ui::Button* b = addButton();
    // Kind -1 asks for no arrow at all, unlike 1 (beside the target) and 2 (inside the tip).
    auto tip = tipOver(b, -1, false, c.text, c.picture);
    EXPECT_EQ(tip->arrow, nullptr);
    EXPECT_EQ(tip->textContainer->isVisible(), c.bubble);
    EXPECT_EQ(tip->img_npc->isVisible(), c.bubble);
    if (c.bubble) {
      EXPECT_EQ(tip->text->isVisible(), c.textShown);
      EXPECT_EQ(tip->Img_text->isVisible(), c.pictureShown);
    }
    tap({667, 375});  // no arrow: the tap still ends the step
    EXPECT_EQ(tip->getParent(), nullptr);
  }
}

TEST_F(TipsTest, AContinuationThatLaysTheNextTipLeavesOnlyTheNewOne) {
  tw::ui::Button* b = addButton();
  TipsArgs a;
  a.text = "first";
  a.point = b->getPosition() - Vec2{100, 40};
  a.target = b;
  // `a` is captured by reference and copied when the tap comes, so it must outlive the tip.
  // Clearing the copy's continuation ends the chain; otherwise the second tip would lay a third.
  a.continuation = [&](tw::Node*) {
    TipsArgs next = a;
    next.text = "second";
    next.continuation = nullptr;
    scene->addChild(TipsLayer::create(next), 1000001, std::string("tutorialLayer"));
  };
  scene->addChild(TipsLayer::create(a), 1000001, std::string("tutorialLayer"));
  tap({667, 375});
  // Old and new tip share one name, so a count of 1 shows that ending the first removed itself and
  // not its successor.
  ASSERT_EQ(countOnScene("tutorialLayer"), 1u);
  EXPECT_EQ(scene->getChildByName<TipsLayer>("tutorialLayer")->data, "second");
  EXPECT_EQ(countOnScene("arrow"), 1u);
  step(0.2f);
  maybeShot(renderFrame(), "tip_bubble");
}

TEST_F(TipsTest, ArgumentsFromAGuideStep) {
  const auto a = TipsLayer::argsFromStep(nlohmann::json::parse(
      R"({"desc": "走", "dialogPathImage": "", "offsetX": 5, "offsetY": 100, "scale": 0.5, "rotate": 90,
          "animType": 2, "dialogOffsetX": "", "upOrdown": 1})"));
  EXPECT_EQ(a.text, "走");
  EXPECT_EQ(a.animType, 2);
  EXPECT_FLOAT_EQ(a.rotate, 90);
  // dialogOffsetX is in the step and keeps the string it holds, whereas dialogOffsetY is absent
  // from it and reads as 0.
  EXPECT_EQ(a.dialogOffsetX, "");
  EXPECT_EQ(a.dialogOffsetY, 0);
  EXPECT_EQ(a.upOrDown, 1);
}

// ---- GuideShowLayer

TEST_F(TutorialTest, PicturePageEndsOnceAfterThreeTenthsOfASecond) {
  int calls = 0;
  GuideShowLayer* got = nullptr;
  auto page = GuideShowLayer::create([&](GuideShowLayer* p) {
    ++calls;
    got = p;
  }, 0, "ui/sample/icon.png");
  scene->addChild(page, GuideShowLayer::kZOrder, std::string(GuideShowLayer::kName));
  EXPECT_EQ(page->sprite->getName(), "guide_image");
  EXPECT_EQ(page->sprite->getPosition(), (Vec2{42, 42}));
  tap({300, 300});
  step(0.1f);
  // The second tap comes 0.1 s after the first and must neither restart the wait nor add a second
  // ending. The page is still there at 0.29 s and gone at 0.31 s; a restarted wait would have
  // lasted until 0.4 s.
  tap({600, 300});
  step(0.19f);
  EXPECT_EQ(calls, 0);
  step(0.02f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, page.get());
  EXPECT_EQ(page->getParent(), nullptr);
  step(0.5f);
  EXPECT_EQ(calls, 1);
}

// ---- DramaDialogue

class DialogueTest : public TutorialTest {
 protected:
  std::shared_ptr<DramaDialogue> show(std::shared_ptr<DramaDialogue> d) {
    scene->addChild(d->layout);
    // Has to be set before nextDialogue(), because with an empty queue that call ends the dialogue
    // on the spot and calls back at once.
    d->setEndCallBack([this](std::any v) {
      ++ended;
      endValue = std::any_cast<int>(v);
    }, 42);
    d->nextDialogue();
    return d;
  }
  std::string shownText(DramaDialogue& d) { return d.textLabel() ? d.textLabel()->getString() : "<none>"; }
  void tapTalk() { tap({667, 600}); }
  int ended = 0, endValue = 0;
};

TEST_F(DialogueTest, EmptyQueueEndsAtOnce) {
  auto d = show(DramaDialogue::create());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(endValue, 42);
  EXPECT_EQ(d->layout->getParent(), nullptr);
}

TEST_F(DialogueTest, OneSpeakerTypesSkipsAndGoesOn) {
  auto d = DramaDialogue::create();
  scene->addChild(d->layout);
  tapTalk();  // nothing shown yet: nothing happens
  EXPECT_EQ(d->textLabel(), nullptr);
  // The layout is taken off the scene again because show() adds it itself.
  d->layout->removeFromParent();
  d->addDialogueText("left", "村长阿斑图", "", "欢迎来到喵喵村！这里是第一句。");
  d->addDialogueText("left", "村长阿斑图", "", "第二句");
  d->addDialogueText("left", "村长阿斑图", "", "");
  show(d);
  // The speaker slides in first: the text waits 0.4 s and taps are ignored.
  step(0.39f);
  EXPECT_EQ(shownText(*d), "");
  tapTalk();
  // A line leaves the queue when its turn comes, so two of the three remain. The tap during the
  // slide took none of them.
  EXPECT_EQ(d->dialogues.size(), 2u);
  step(0.02f);
  EXPECT_EQ(shownText(*d), "欢迎来到喵喵村！这里是第一句。");
  EXPECT_FLOAT_EQ(d->leftNpc1->getOpacity(), 255);
  tw::RichLabel* label = d->textLabel();
  const size_t total = label->getCharCount();
  EXPECT_EQ(total, 15u);
  step(0.2f);  // 28 characters a second
  // 0.2 s at 28 characters a second is 5.6, of which only whole characters appear: 5 are shown and
  // 10 of the 15 are pending.
  EXPECT_EQ(label->getPendingCount(), total - 5);
  EXPECT_FALSE(d->hinter->isVisible());
  tapTalk();  // skip: everything at once, hinter shows
  EXPECT_EQ(label->getPendingCount(), 0u);
  EXPECT_TRUE(d->hinter->isVisible());
  maybeShot(renderFrame(), "story_dialogue");
  tapTalk();  // same speaker: the next line types at once
  EXPECT_EQ(shownText(*d), "第二句");
  EXPECT_FALSE(d->hinter->isVisible());
  // Three characters need 3 / 28 = 0.107 s; the extra 0.01 s carries the clock past the end of
  // typing.
  step(3 / 28.f + 0.01f);
  EXPECT_TRUE(d->hinter->isVisible());  // typed out by itself
  tapTalk();
  EXPECT_EQ(shownText(*d), "");  // empty line: nothing types, hinter stays hidden
  step(1.f);
  EXPECT_FALSE(d->hinter->isVisible());
  EXPECT_EQ(ended, 0);
  tapTalk();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(d->layout->getParent(), nullptr);
}

TEST_F(DialogueTest, SidesGreyAndLightAndNewSpeakersSlideIn) {
  auto d = DramaDialogue::create();
  d->addDialogueText("left", "村长阿斑图", "", "左");
  d->addDialogueText("right", "神秘商人", "", "右");
  d->addDialogueText("left", "村长阿斑图", "", "左again");
  d->addDialogueText("left", "铁匠钢锤", "", "换人");
  show(d);
  step(0.41f);
  // Going on takes two taps while a line is still typing: the first completes it, the second calls
  // up the next. At 0.41 s even the single character of this line, which needs about 0.036 s, is
  // not finished.
  tapTalk();
  tapTalk();  // skip, then the right line
  // The side that stops speaking is greyed at once, while the new speaker's text has to wait for
  // the slide.
  EXPECT_EQ(d->leftNpc1->getColor(), (tw::Color3B{130, 130, 130}));
  EXPECT_EQ(shownText(*d), "");
  step(0.41f);
  EXPECT_EQ(shownText(*d), "右");
  EXPECT_EQ(d->dialogueBg->getChildByName("dialogue") != nullptr, true);
  tapTalk();
  tapTalk();  // the left speaker again: lit, no slide, text at once
  EXPECT_EQ(shownText(*d), "左again");
  EXPECT_EQ(d->leftNpc1->getColor(), (tw::Color3B{255, 255, 255}));
  EXPECT_EQ(d->rightNpc1->getColor(), (tw::Color3B{130, 130, 130}));
  tapTalk();
  tapTalk();  // another speaker on the left: out and in again, 0.8 s
  // The old figure takes 0.4 s to leave and the new one 0.4 s to enter, so the text is still
  // missing at 0.79 s and there at 0.81 s.
  step(0.79f);
  EXPECT_EQ(shownText(*d), "");
  step(0.02f);
  EXPECT_EQ(shownText(*d), "换人");
  EXPECT_EQ(d->leftName->getString(), "铁匠钢锤");
}

TEST_F(DialogueTest, TwoSpeakersOnOneSideShareThePlate) {
  auto d = DramaDialogue::create();
  d->addDialogueText("left", "村长阿斑图", "神秘商人", "一起");
  show(d);
  step(0.41f);
  // Both names go on one plate, joined by "和".
  EXPECT_EQ(d->leftName->getString(), "村长阿斑图和神秘商人");
  EXPECT_FLOAT_EQ(d->leftName->getFontSize(), 22);
  EXPECT_EQ(DramaDialogue::npcNumber("神秘商人"), 5);
  EXPECT_EQ(DramaDialogue::npcNumber("崩鹿"), 16);
  // Names and emoji that are not known give 0 instead of failing.
  EXPECT_EQ(DramaDialogue::npcNumber("无名"), 0);
  EXPECT_EQ(DramaDialogue::emojiNumber("问"), 3);
  EXPECT_EQ(DramaDialogue::emojiNumber("笑"), 0);
}

TEST_F(DialogueTest, ColourLayerDarkensOutsideTheHole) {
  auto bg = tw::ColorLayer::create(tw::Color4B{200, 200, 200, 255});
  scene->addChild(bg, -1);
  auto target = tw::ui::Layout::create();
  target->setContentSize(tw::Size{200, 80});
  target->setPosition(567, 560);
  scene->addChild(target);
  auto d = DramaDialogue::create();
  d->addColorLayer(target.get());
  d->addDialogueText("left", "村长阿斑图", "", "看这里");
  show(d);
  step(0.5f);
  auto px = renderFrame();
  EXPECT_GT(brightness(px, 580, 600), 150);  // the hole over the button is not darkened
  EXPECT_LT(brightness(px, 100, 700), 120);

  auto plain = DramaDialogue::create();
  // Without a target the hole has no width, so the whole background is darkened.
  plain->addColorLayer(nullptr, 150.f);
  EXPECT_FLOAT_EQ(plain->rectWidth, 0);
  // Clears away the first dialogue and its background together, so a fresh background has to be
  // laid beneath the second layout before drawing.
  scene->removeAllChildren();
  scene->addChild(tw::ColorLayer::create(tw::Color4B{200, 200, 200, 255}), -1);
  scene->addChild(plain->layout);
  px = renderFrame();
  EXPECT_LT(brightness(px, 667, 600), 120);  // no hole at all
}

}  // namespace
}  // namespace kittest
