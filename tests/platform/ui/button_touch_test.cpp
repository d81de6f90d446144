// Buttons and touch routing: press, release inside acts, release outside or a wandering
// finger does not, disabled widgets take nothing, the click sound on the press, and the
// pop-up order (children before parents, swallowing, the dim layer that ends a touch).
#include <string>
#include <vector>

#include "platform/render/application.h"
#include "ui_test_support.h"

namespace tw::test {
namespace {

using ui::TouchEventType;

// Collects events from several widgets in one list, so a test can check their order across widgets
// as well as their number.
struct Recorder {
  std::vector<std::string> log;
  // The callback keeps a pointer to this recorder and its own copy of the name, so the recorder
  // must stay in place for as long as a widget can still call it.
  ui::Widget::TouchCallback callback(const std::string& who) {
    return [this, who](ui::Widget*, TouchEventType t) { log.push_back(who + ":" + ui::touchEventName(t)); };
  }
};

class ButtonTest : public UiTest {
 protected:
  // The base set-up has to run first, since the scene used at the end comes from it. The box
  // follows from the centred anchor: 400 plus or minus 100 across, 300 plus or minus 30 up and
  // down.
  void SetUp() override {
    UiTest::SetUp();
    button = ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png");
    button->setContentSize(Size{200, 60});
    button->setPosition(400, 300);  // box 300..500 x 270..330
    button->addTouchEventListener(rec.callback("btn"));
    button->addClickEventListener([this](ui::Widget*) { rec.log.push_back("click"); });
    scene->addChild(button);
  }
  // A second owner beside the scene, so a test can take the button out of the tree and still use
  // it or add it back.
  std::shared_ptr<ui::Button> button;
  Recorder rec;
};

struct Gesture {
  const char* name;
  std::vector<Vec2> path;  // press at the first point, moves through the rest, release at the last
  std::vector<std::string> expected;
};

TEST_F(ButtonTest, ActsOnlyWhenReleasedInside) {
  // The right edge is at 500. A finger at 510 has left the box but not the margin, so moves are
  // still reported and the outcome depends on where it is released. At 600 the press is cancelled
  // during the move itself, and neither the return to 400 nor the release adds an event.
  const std::vector<Gesture> cases = {
      {"tap", {{400, 300}}, {"btn:began", "btn:ended", "click"}},
      {"small wobble stays a tap", {{400, 300}, {410, 305}, {405, 300}}, {"btn:began", "btn:moved", "btn:moved", "btn:ended", "click"}},
      {"leave within the margin and come back", {{400, 300}, {510, 300}, {450, 300}},
       {"btn:began", "btn:moved", "btn:moved", "btn:ended", "click"}},
      {"released just outside, within the margin", {{400, 300}, {510, 300}}, {"btn:began", "btn:moved", "btn:canceled"}},
      {"wanders beyond the margin: cancelled for good", {{400, 300}, {600, 300}, {400, 300}},
       {"btn:began", "btn:canceled"}},
      {"press outside", {{700, 300}}, {}},
  };
  for (const auto& c : cases) {
    rec.log.clear();
    press(c.path.front());
    // Starts at 1 because point 0 was the press. A path of one point makes no moves and is
    // released where it was pressed.
    for (size_t i = 1; i < c.path.size(); ++i) move(c.path[i]);
    release(c.path.back());
    // Comparing the whole log also catches surplus events, such as a click after a cancel.
    EXPECT_EQ(rec.log, c.expected) << c.name;
    EXPECT_FALSE(button->isHighlighted()) << c.name;
  }
}

TEST_F(ButtonTest, HighlightFollowsThePressAndDisabledTakesNothing) {
  press({400, 300});
  EXPECT_TRUE(button->isHighlighted());
  // Leaving the box drops the highlight without giving up the touch, which is why coming back to
  // 420 can restore it.
  move({520, 300});  // outside the box, inside the margin
  EXPECT_FALSE(button->isHighlighted());
  move({420, 300});
  EXPECT_TRUE(button->isHighlighted());
  release({420, 300});

  // The first gesture has left its events in the log, and the exact comparison at the end needs an
  // empty start.
  rec.log.clear();
  button->setEnabled(false);
  tap({400, 300});
  EXPECT_TRUE(rec.log.empty());

  // Disabling mid-press cancels the press.
  button->setEnabled(true);
  press({400, 300});
  button->setEnabled(false);
  // The press was already cancelled by the disabling, so this release must add neither an ended
  // event nor a click.
  release({400, 300});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"btn:began", "btn:canceled"}));
}

TEST_F(ButtonTest, DisabledParentAndHiddenButtonTakeNothing) {
  auto panel = ui::Layout::create();
  panel->setContentSize(Size{1334, 750});
  // The button already hangs under the scene from the set-up, so it is detached before the panel
  // takes it.
  button->removeFromParent();
  button->setTouchEnabled(true);
  panel->addChild(button);
  scene->addChild(panel);
  // The button itself stays enabled throughout; only its parent's state changes, so the touch test
  // has to look at the ancestors too.
  panel->setEnabled(false);
  tap({400, 300});
  EXPECT_TRUE(rec.log.empty());
  panel->setEnabled(true);
  panel->setVisible(false);
  tap({400, 300});
  EXPECT_TRUE(rec.log.empty());
  panel->setVisible(true);
  tap({400, 300});
  // This last tap is the control: it shows that the earlier silence came from the panel's state
  // and not from moving the button under a new parent.
  EXPECT_EQ(rec.log.back(), "click");
}

TEST_F(ButtonTest, ClickSoundPlaysOnThePressThroughTheHook) {
  std::vector<std::string> played;
  // Each entry is the sound file, followed by "@" and the latest logged event if there is one. A
  // bare file name therefore proves that the sound came before the began event.
  ui::setClickSoundHook([&](const std::string& f) { played.push_back(f + (rec.log.empty() ? "" : "@" + rec.log.back())); });
  press({400, 300});
  EXPECT_EQ(played, (std::vector<std::string>{"sound/ui/button.wav"}));  // before the began event
  release({400, 300});
  button->setClickSound("sound/ui/back.wav");
  tap({400, 300});
  button->setClickSound("");
  tap({400, 300});
  // The hook outlives the test unless it is removed, and it refers to local variables by
  // reference.
  ui::setClickSoundHook(nullptr);
  ASSERT_EQ(played.size(), 2u);
  // By the second press the log ends in "click", so the full entry is "sound/ui/back.wav@click".
  // The first 17 characters are just the file name.
  EXPECT_EQ(played[1].substr(0, 17), "sound/ui/back.wav");
}

TEST_F(ButtonTest, ListenerObjectHearsBeforeTheCallback) {
  struct L : ui::Widget::Listener {
    std::vector<std::string>* log;
    void onWidgetTouch(ui::Widget*, TouchEventType t) override { log->push_back(std::string("obj:") + ui::touchEventName(t)); }
  } listener;
  listener.log = &rec.log;
  button->setTouchListener(&listener);
  tap({400, 300});
  // The widget was given the address of a local object, so it must let go of it before the test
  // returns.
  button->setTouchListener(nullptr);
  // The two listeners alternate within each phase: the object hears began and then the callback
  // does, and likewise for ended. The click comes last.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"obj:began", "btn:began", "obj:ended", "btn:ended", "click"}));
}

// The new click listener replaces the one from the set-up, which is why the log holds a single
// click. The button leaves the tree while its own event is still being delivered.
TEST_F(ButtonTest, ARemovedButtonInItsOwnCallbackIsSafe) {
  button->addClickEventListener([this](ui::Widget* w) {
    rec.log.push_back("click");
    w->removeFromParent();
  });
  tap({400, 300});
  EXPECT_EQ(button->getParent(), nullptr);
  // Until here the fixture's pointer kept the button alive after it left the scene. The tap that
  // follows must find nothing at that spot.
  button.reset();  // the last owner goes; the dispatcher must not touch it again
  tap({400, 300});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"btn:began", "btn:ended", "click"}));
}

TEST_F(ButtonTest, ThrowingCallbacksAreReportedAndTheButtonKeepsWorking) {
  std::vector<std::string> reported;
  // The handler is shared state and captures a local list by reference, so it is reset below
  // before that list goes away.
  setErrorHandler([&](const std::string& m, const std::string& trace) { reported.push_back(m + " @ " + trace); });
  button->setName("Button_ok");
  bool fail = true;
  button->addTouchEventListener([&](ui::Widget*, TouchEventType t) {
    // The event is logged before the throw, so the failed began still appears in the expected log.
    rec.log.push_back(std::string("btn:") + ui::touchEventName(t));
    if (fail && t == TouchEventType::Began) throw std::runtime_error("press handler broke");
  });
  // The throw is reported and the gesture carries on, so this release still gives ended and click.
  // The later tap uses finger 5, which would be ignored if finger 3 were still holding the button.
  press({400, 300}, 3);  // the throw must not leave finger 3 holding the button
  release({400, 300}, 3);
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_FALSE(button->isTouchDown());
  fail = false;
  tap({400, 300}, 5);
  setErrorHandler({});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"btn:began", "btn:ended", "click", "btn:began", "btn:ended", "click"}));
  // One report for two gestures: by the second one the flag is off and nothing throws.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("widget touch 'Button_ok'"), std::string::npos) << reported[0];
}

// The release arrives while the button is out of the tree, so it cannot be what ends the press. A
// pressed state left over would block the later tap by another finger.
TEST_F(ButtonTest, AButtonRemovedMidPressWorksWhenAddedBack) {
  press({400, 300}, 3);
  button->removeFromParent();
  release({400, 300}, 3);
  scene->addChild(button);
  rec.log.clear();
  tap({400, 300}, 5);
  EXPECT_EQ(rec.log, (std::vector<std::string>{"btn:began", "btn:ended", "click"}));
}

// A pop-up as the screens build it: a full-screen touch-enabled dim layer, a content panel
// in the middle holding a button, and the wrapper under both taking the "outside" tap.
class PopupOrderTest : public UiTest {
 protected:
  // The dim layer is added before the content, so the content lies above it. Neither is made
  // touch-enabled here; the tests turn that on where they need it.
  void SetUp() override {
    UiTest::SetUp();
    wrapper = ui::Layout::create();
    wrapper->setContentSize(Size{1334, 750});
    wrapper->setTouchEnabled(true);
    wrapper->addTouchEventListener(rec.callback("wrapper"));
    dim = ui::Layout::create();
    dim->setContentSize(Size{1334, 750});
    dim->setBackgroundColor(Color3B{0, 0, 0});
    dim->setBackgroundColorOpacity(175);
    dim->addTouchEventListener(rec.callback("dim"));
    content = ui::Layout::create();
    content->setContentSize(Size{400, 300});
    content->setAnchorPoint(Vec2{0.5f, 0.5f});
    content->setPosition(667, 375);  // 467..867 x 225..525
    content->addTouchEventListener(rec.callback("content"));
    auto ok = ui::Button::create("ui/sample/button_n.png");
    ok->setName("Button_ok");
    ok->setContentSize(Size{100, 40});
    ok->setPosition(200, 50);  // world 617..717 x 255..295
    ok->addTouchEventListener(rec.callback("ok"));
    content->addChild(ok);
    wrapper->addChild(dim);
    wrapper->addChild(content);
    scene->addChild(wrapper);
  }
  std::shared_ptr<ui::Layout> wrapper, dim, content;
  Recorder rec;
};

TEST_F(PopupOrderTest, ChildrenComeBeforeParentsAndSwallow) {
  struct Case {
    const char* name;
    bool dimTouch, contentTouch;
    Vec2 at;
    std::vector<std::string> expected;
  };
  // The point (667, 275) lies in the button, the content and the dim layer at once, so it tests
  // who comes first. (667, 450) is inside the content, which reaches up to 525, but above the
  // button, and (100, 100) misses the content altogether.
  const std::vector<Case> cases = {
      {"button inside the content", false, false, {667, 275}, {"ok:began", "ok:ended"}},
      {"bare content, content not touch-enabled: counts as outside", false, false, {667, 450},
       {"wrapper:began", "wrapper:ended"}},
      {"bare content, content touch-enabled", false, true, {667, 450}, {"content:began", "content:ended"}},
      {"outside while the dim layer takes touches (pop-in running)", true, false, {100, 100},
       {"dim:began", "dim:ended"}},
      {"outside once open", false, false, {100, 100}, {"wrapper:began", "wrapper:ended"}},
      {"button still first while the dim layer takes touches", true, true, {667, 275}, {"ok:began", "ok:ended"}},
  };
  for (const auto& c : cases) {
    rec.log.clear();
    // One tree serves all the cases, so both flags are set every time, or a case would inherit
    // them from the one before.
    dim->setTouchEnabled(c.dimTouch);
    content->setTouchEnabled(c.contentTouch);
    tap(c.at);
    EXPECT_EQ(rec.log, c.expected) << c.name;
  }
}

TEST_F(PopupOrderTest, NotSwallowingLetsTheTouchReachBelow) {
  content->setTouchEnabled(true);
  content->setSwallowTouches(false);
  tap({667, 450});
  // Events interleave by phase, not by widget: both hear began before either hears ended, the
  // child first each time. The dim layer stays out because it was never touch-enabled.
  EXPECT_EQ(rec.log, (std::vector<std::string>{"content:began", "wrapper:began", "content:ended", "wrapper:ended"}));
}

TEST_F(PopupOrderTest, ClonedPopupContentWorksOnItsOwn) {
  // A clone is a separate widget tree with its own touch handling.
  auto copy = content->clone();
  copy->setPosition(667, 375);
  auto* ok = ui::find<ui::Button>(copy.get(), "Button_ok");
  ASSERT_NE(ok, nullptr);
  ok->addTouchEventListener(rec.callback("copy"));
  // The original pop-up is still in the scene with its own button at the same point. The order of
  // 10 puts the copy above it, so only the copy may answer.
  scene->addChild(copy, 10);
  tap({667, 275});
  EXPECT_EQ(rec.log, (std::vector<std::string>{"copy:began", "copy:ended"}));
}

}  // namespace
}  // namespace tw::test

namespace tw::test {
namespace {

class ArrangedButtonsTest : public UiTest {};

// Buttons a vertical panel arranges are hit, and found by a script, where the panel puts them,
// with no frame drawn since they were added (a headless run draws few frames).
TEST_F(ArrangedButtonsTest, AreHitWhereThePanelPutsThemWithoutADraw) {
  // With its corner at (100, 100) and a size of 200 x 200, the panel covers 100..300 both ways in
  // world coordinates.
  auto panel = ui::Layout::create();
  panel->setLayoutType(ui::Layout::Type::Vertical);
  panel->setContentSize(Size{200, 200});
  panel->setPosition(100, 100);
  scene->addChild(panel);
  Recorder rec;
  for (const char* name : {"first", "second"}) {
    auto b = ui::Button::create("ui/sample/button_n.png", "ui/sample/button_p.png");
    b->setName(name);
    b->setAnchorPoint(Vec2{0, 0});
    b->setContentSize(Size{200, 50});
    // The name is captured by value because the loop variable is gone by the time a tap arrives.
    b->addClickEventListener([&rec, name](ui::Widget*) { rec.log.push_back(name); });
    panel->addChild(b);
  }
  // Stacked from the top: "first" over 250..300, "second" over 200..250 (world y).
  Vec2 centre;
  // The lookup itself has to bring the arrangement up to date, as nothing has been drawn. The
  // centre of "second" is x = 100 + 100 and y = 200 + 25.
  ASSERT_TRUE(findNodeCentre(scene.get(), "second", centre));
  EXPECT_FLOAT_EQ(centre.x, 200);
  EXPECT_FLOAT_EQ(centre.y, 225);
  tap(Vec2{200, 275});
  tap(Vec2{200, 225});
  // Unplaced, both buttons would sit in the panel's corner and cover y 100..150. A hit here would
  // mean touches still use the old positions.
  tap(Vec2{200, 125});  // where both stood before the panel placed them
  EXPECT_EQ(rec.log, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace tw::test
