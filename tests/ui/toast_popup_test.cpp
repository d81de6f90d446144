// The toast (timing, stacking, plate size, hold mode, touches ending it without reaching the
// screen below) and the pop-up wrapper (pop-in, outside tap against inside tap, its sound,
// callback order, the options that keep it open).
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/pop_layout_effect.h"

namespace kittest {
namespace {

using tw::ui::TouchEventType;

// Drives toasts and pop-up wrappers on the manual clock with simulated touches, then checks what
// is still attached to the scene. Toast tests step to points just before and after a deadline and
// use a button underneath to detect touches that leak through. Pop-up tests build a content panel
// inside a caller's layer and compare the sounds played and an ordered log of button and callback
// events.
class ToastTest : public KitTest {
 protected:
  // Looks only at the scene's direct children. The raw pointers are good only while the scene or
  // the caller still holds the toasts.
  std::vector<KindlyReminderLayer*> toastsOnScene() const {
    std::vector<KindlyReminderLayer*> out;
    for (const auto& c : scene->getChildren())
      if (auto* t = dynamic_cast<KindlyReminderLayer*>(c.get())) out.push_back(t);
    return out;
  }
  // A button under the toast that records whether it was ever pressed.
  std::shared_ptr<tw::ui::Button> buttonBelow() {
    auto b = tw::ui::Button::create("ui/sample/button_n.png");
    // Turned off so that the size set next holds instead of the picture's own.
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(tw::Size{200, 80});
    b->setPosition(667, 200);
    // Counts every event type, so even a press without a release shows up as a leak.
    b->addTouchEventListener([this](tw::ui::Widget*, TouchEventType) { ++buttonEvents; });
    scene->addChild(b);
    return b;
  }
  int buttonEvents = 0;
};

TEST_F(ToastTest, RisesFadesAndGoesAfterEightTenthsOfASecond) {
  auto toast = KindlyReminderLayer::show("金币不足");
  ASSERT_TRUE(toast);
  EXPECT_EQ(toast->getParent(), scene.get());
  EXPECT_EQ(toast->getLocalZOrder(), 100000);
  EXPECT_FLOAT_EQ(toast->getPositionY(), -30);
  EXPECT_EQ(toast->label()->getString(), "金币不足");

  // Half of the 0.3 s rise, so half of the way from -30 to 0.
  step(0.15f);
  EXPECT_NEAR(toast->getPositionY(), -15, 0.01);
  step(0.15f);
  EXPECT_NEAR(toast->getPositionY(), 0, 0.01);
  EXPECT_EQ(toast->getOpacity(), 255);
  // Now at 0.55 s. The fade runs from 0.3 s to 0.8 s, so it is half done: 255 / 2 is about 128.
  step(0.25f);
  EXPECT_NEAR(toast->getOpacity(), 128, 2);
  EXPECT_NEAR(toast->plate()->getDisplayedOpacity(), 128, 2);  // the plate fades with it
  EXPECT_NEAR(toast->label()->getDisplayedOpacity(), 128, 2);  // and the text on the plate
  // 0.79 s, just before the end; the next step passes 0.8 s.
  step(0.24f);
  EXPECT_EQ(toast->getParent(), scene.get());
  step(0.02f);
  EXPECT_EQ(toast->getParent(), nullptr);
}

TEST_F(ToastTest, PlateWidthAndDefaultText) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  };
  // An empty "shown" means that the string is not compared and that the plate must grow beyond its
  // minimum width.
  const std::vector<Case> cases = {
      {"empty text", "", "温馨提示"},
      {"short text", "短", "短"},
      {"long text", "这是一条很长很长很长很长很长很长的提示文字，比最小宽度宽得多", ""},
      {"several lines", "第一行很长很长很长很长很长很长很长\n第二行\n第三行", ""},
  };
  for (const auto& c : cases) {
    auto toast = KindlyReminderLayer::show(c.text);
    if (!c.shown.empty()) {
      EXPECT_EQ(toast->label()->getString(), c.shown) << c.name;
    }
    const float textWidth = toast->label()->getAutoRenderSize().width;
    const float plateWidth = toast->plate()->getContentSize().width;
    EXPECT_GT(textWidth, 0) << c.name << ": the text is drawn";
    // The plate leaves 80 around the text but is never narrower than 190: a text 100 wide gets
    // 190, one 150 wide gets 230.
    EXPECT_FLOAT_EQ(plateWidth, std::max(190.f, textWidth + 80)) << c.name;
    if (c.shown.empty()) {
      EXPECT_GT(plateWidth, 190) << c.name;
      // The plate keeps its own height however tall the text is.
      EXPECT_LT(toast->plate()->getContentSize().height, toast->label()->getAutoRenderSize().height + 1000);
    }
    // The text sits in the middle of the plate, above it.
    EXPECT_FLOAT_EQ(toast->label()->getPositionX(), plateWidth / 2) << c.name;
    EXPECT_EQ(toast->label()->getLocalZOrder(), 100) << c.name;
  }
  // The clock was not stepped in this test, so the toasts of all the cases are still on the scene
  // and can be compared with each other.
  const float plateHeight = toastsOnScene().front()->plate()->getContentSize().height;
  for (auto* t : toastsOnScene()) EXPECT_FLOAT_EQ(t->plate()->getContentSize().height, plateHeight);
}

TEST_F(ToastTest, TwoToastsOverlapTheLaterOnTopAndEachGoesByItself) {
  auto first = KindlyReminderLayer::show("一");
  step(0.4f);
  auto second = KindlyReminderLayer::show("二");
  auto onScene = toastsOnScene();
  ASSERT_EQ(onScene.size(), 2u);
  // With equal z-orders the order of arrival decides which one is drawn on top.
  EXPECT_GT(second->getOrderOfArrival(), first->getOrderOfArrival());
  EXPECT_EQ(second->getLocalZOrder(), first->getLocalZOrder());
  // The first toast is now 0.81 s old and gone, the second only 0.41 s. Another 0.4 s ends the
  // second.
  step(0.41f);
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(second->getParent(), scene.get());
  step(0.4f);
  EXPECT_TRUE(toastsOnScene().empty());
}

TEST_F(ToastTest, ATouchEndsTheToastATenthLaterAndNeverReachesTheScreenBelow) {
  struct Case {
    const char* name;
    KindlyReminderLayer::Mode mode;
    float waitBeforeTouch;
  };
  const std::vector<Case> cases = {
      {"normal toast touched while it rises", KindlyReminderLayer::Mode::Normal, 0.1f},
      {"held toast touched long after it faded", KindlyReminderLayer::Mode::Hold, 5.f},
      {"small toast", KindlyReminderLayer::Mode::Small, 0.2f},
  };
  auto below = buttonBelow();
  for (const auto& c : cases) {
    buttonEvents = 0;
    auto toast = KindlyReminderLayer::show("提示", c.mode);
    step(c.waitBeforeTouch);
    ASSERT_EQ(toast->getParent(), scene.get()) << c.name << ": still there before the touch";
    press({667, 200});
    // The tenth of a second counts from the press, not from the release: at 0.09 s the toast is
    // still there, and 0.02 s after the release, at 0.11 s, it is gone.
    step(0.09f);
    EXPECT_EQ(toast->getParent(), scene.get()) << c.name;
    release({667, 200});
    step(0.02f);
    EXPECT_EQ(toast->getParent(), nullptr) << c.name;
    EXPECT_EQ(buttonEvents, 0) << c.name << ": the touch reached the button below";
    step(1.f);  // nothing fires twice
  }
  // Touches the same point as before, which shows that the zero counts above came from the toast
  // and not from a misplaced button.
  tap({667, 200});
  EXPECT_GT(buttonEvents, 0) << "the button works once no toast covers it";
}

TEST_F(ToastTest, FontsByMode) {
  auto normal = KindlyReminderLayer::show("a");
  auto small = KindlyReminderLayer::show("a", KindlyReminderLayer::Mode::Small);
  EXPECT_FLOAT_EQ(normal->label()->getFontSize(), 20);
  EXPECT_FLOAT_EQ(small->label()->getFontSize(), 13);
  EXPECT_EQ(small->label()->getFontName(), "");
  EXPECT_EQ(KindlyReminderLayer::modeFromName(""), KindlyReminderLayer::Mode::Normal);
  EXPECT_EQ(KindlyReminderLayer::modeFromName("1"), KindlyReminderLayer::Mode::Hold);
  EXPECT_EQ(KindlyReminderLayer::modeFromName("mainError"), KindlyReminderLayer::Mode::Small);
}

TEST_F(ToastTest, NoRunningSceneShowsNothing) {
  director()->reset();
  // Callers get a null pointer here, so the result has to be checked before use.
  EXPECT_EQ(KindlyReminderLayer::show("x"), nullptr);
}

// ---- pop-up wrapper ----

class PopupTest : public KitTest {
 protected:
  // A 400 x 300 content panel in the middle with a button in it; the caller's layer holds
  // the wrapper.
  std::shared_ptr<PopLayoutEffect> open(bool popIn = true, float delay = 0, bool edgeOff = true,
                                        bool contentTouchable = true) {
    content = tw::ui::Layout::create();
    content->setContentSize(tw::Size{400, 300});
    content->setTouchEnabled(contentTouchable);
    button = tw::ui::Button::create("ui/sample/button_n.png");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(tw::Size{100, 50});
    button->setPosition(200, 150);
    button->addTouchEventListener([this](tw::ui::Widget*, TouchEventType t) {
      // Logs the end of the touch only, so one tap gives one entry.
      if (t == TouchEventType::Ended) log.push_back("button");
    });
    content->addChild(button);
    callerLayer = tw::Layer::create();
    scene->addChild(callerLayer, 10);
    auto w = PopLayoutEffect::create(content, [this] {
      // Reads the wrapper member when it runs, not when it is created, so the member must be
      // assigned before the first tap.
      log.push_back(std::string("callback, wrapper ") + (wrapper->getParent() ? "attached" : "gone"));
    }, popIn, delay, edgeOff);
    wrapper = w;
    callerLayer->addChild(w);
    return w;
  }
  std::shared_ptr<tw::ui::Layout> content;
  std::shared_ptr<tw::ui::Button> button;
  std::shared_ptr<tw::Layer> callerLayer;
  // These members keep the nodes alive after the wrapper leaves its parent, so a test can still
  // inspect them.
  std::shared_ptr<PopLayoutEffect> wrapper;
  std::vector<std::string> log;
  // The 400 x 300 panel centred on (667, 375) covers x 467 to 867 and y 225 to 525, so this point
  // lies well off it.
  const tw::Vec2 outside{100, 100};
};

TEST_F(PopupTest, PopInSwellsAndOutsideTapsWaitForIt) {
  auto w = open(true, 2.f);
  EXPECT_FALSE(content->isVisible());
  EXPECT_EQ(content->getAnchorPoint(), (tw::Vec2{0.5f, 0.5f}));
  EXPECT_EQ(content->getPosition(), (tw::Vec2{667, 375}));
  EXPECT_EQ(w->getBgLayer()->getBackgroundColorOpacity(), 175);

  tap(outside);  // during the delay
  step(2.f);
  EXPECT_TRUE(content->isVisible());
  // The pop-in takes 0.2 s after the delay: 0.15 s up to 1.2 times the size, then 0.05 s back to
  // 1.
  step(0.15f);
  EXPECT_NEAR(content->getScale(), 1.2f, 1e-3);
  tap(outside);  // during the swell
  // Covers both early taps: neither the one in the delay nor the one in the swell made a sound,
  // ran the callback or closed anything.
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(log.empty());
  step(0.05f);
  EXPECT_NEAR(content->getScale(), 1.f, 1e-3);
  EXPECT_TRUE(w->isOpen());
  EXPECT_EQ(w->getParent(), callerLayer.get());
}

TEST_F(PopupTest, OutsideTapAgainstInsideTap) {
  struct Case {
    const char* name;
    bool popIn;
    float delay;
    bool edgeOff;
    bool contentTouchable;
    tw::Vec2 where;  // design point of the tap, after the pop-in
    std::vector<std::string> sounds, log;
    bool stillOpen;
  };
  const std::string back = "sound/ui/back.wav", click = "sound/ui/button.wav";
  // The point (500, 450) is inside the panel but off the button, which covers x 617 to 717 and y
  // 350 to 400. Whether a tap there counts as outside therefore depends only on the content being
  // touch-enabled.
  const std::vector<Case> cases = {
      {"outside: sound, callback before removal, closed", true, 0, true, true, {100, 100}, {back},
       {"callback, wrapper attached"}, false},
      {"on the content's button", true, 0, true, true, {667, 375}, {click}, {"button"}, true},
      {"bare part of a touch-enabled content", true, 0, true, true, {500, 450}, {}, {}, true},
      {"bare part of a content that takes no touches counts as outside", true, 0, true, false, {500, 450},
       {back}, {"callback, wrapper attached"}, false},
      {"no pop-in: open at once, the delay ignored", false, 5, true, true, {100, 100}, {back},
       {"callback, wrapper attached"}, false},
      {"kept open: the callback still runs", false, 0, false, true, {100, 100}, {back},
       {"callback, wrapper attached"}, true},
  };
  for (const auto& c : cases) {
    sounds.clear();
    log.clear();
    auto w = open(c.popIn, c.delay, c.edgeOff, c.contentTouchable);
    // Just past the 0.2 s pop-in. Cases without a pop-in are tapped with no time passed, so their
    // 5 s delay cannot have run out.
    if (c.popIn) step(0.21f);
    EXPECT_TRUE(content->isVisible()) << c.name;
    tap(c.where);
    EXPECT_EQ(sounds, c.sounds) << c.name;
    // The log also fixes the order: "attached" means that the callback ran while the wrapper still
    // had its parent.
    EXPECT_EQ(log, c.log) << c.name;
    EXPECT_EQ(w->getParent() != nullptr, c.stillOpen) << c.name;
    EXPECT_EQ(callerLayer->getParent(), scene.get()) << c.name << ": only the wrapper goes";
    // A case that stays open would otherwise leave its wrapper on the scene for the next round's
    // tap.
    callerLayer->removeFromParent();
  }
}

TEST_F(PopupTest, KeptOpenCallsBackOnEveryTapAndRemoveTouchEventSilencesIt) {
  auto w = open(false, 0, false);
  tap(outside);
  tap(outside);
  EXPECT_EQ(log.size(), 2u);
  w->removeTouchEvent();
  tap(outside);
  EXPECT_EQ(log.size(), 2u);
  // Still two: after removeTouchEvent an outside tap makes no sound either.
  EXPECT_EQ(sounds.size(), 2u);
  EXPECT_EQ(w->getParent(), callerLayer.get());
  tapOn(button.get());  // the content still works
  EXPECT_EQ(log.back(), "button");
}

TEST_F(PopupTest, ACallbackThatRemovesTheCallerLayerIsSafe) {
  content = tw::ui::Layout::create();
  content->setContentSize(tw::Size{100, 100});
  callerLayer = tw::Layer::create();
  scene->addChild(callerLayer);
  // The layer owns the wrapper, which keeps the callback. A shared pointer captured there would
  // close an ownership cycle, and the layer could not be freed.
  std::weak_ptr<tw::Layer> weakLayer = callerLayer;
  callerLayer->addChild(PopLayoutEffect::create(content, [weakLayer] {
    if (auto l = weakLayer.lock()) l->removeFromParent();
  }, false));
  // Drops the fixture's own reference, so the scene alone keeps the layer. Removing it in the
  // callback then takes away the last lasting owner while the wrapper is still handling the tap.
  callerLayer.reset();
  tap(outside);
  // Expired means that the layer was really destroyed, not merely detached from the scene.
  EXPECT_TRUE(weakLayer.expired());
}

}  // namespace
}  // namespace kittest
