// The kit's touch wiring and scene switch that every screen uses: the sound plays once as a
// press begins (a button's own click sound is off), the action runs on a release inside only,
// and a missing widget, sound or action is left alone; the running scene is replaced, or the
// director starts with the scene when none runs.
#include <memory>
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "ui/ui_kit.h"

namespace kittest {
namespace {

class UiKitTest : public KitTest {};

TEST_F(UiKitTest, OnReleasePlaysOnThePressAndActsOnTheReleaseInside) {
  struct Case {
    const char* name;
    bool button;
    const char* sound;
    bool withAction;
    bool releaseInside;
    std::vector<std::string> sounds;
    int calls;
  };
  const std::vector<Case> cases = {
      {"button", true, uikit::kButtonSound, true, true, {uikit::kButtonSound}, 1},
      {"plain widget", false, uikit::kBackSound, true, true, {uikit::kBackSound}, 1},
      {"button without a sound", true, nullptr, true, true, {}, 1},
      {"released outside", true, uikit::kButtonSound, true, false, {uikit::kButtonSound}, 0},
      {"widget released outside", false, uikit::kButtonSound, true, false, {uikit::kButtonSound}, 0},
      {"no action", true, uikit::kButtonSound, false, true, {uikit::kButtonSound}, 0},
  };
  for (const auto& c : cases) {
    std::shared_ptr<tw::ui::Widget> w;
    if (c.button)
      w = tw::ui::Button::create();
    else
      w = tw::ui::Widget::create();
    w->setContentSize({120, 80});
    w->setPosition(300, 300);
    scene->addChild(w);
    int calls = 0;
    std::function<void()> act;
    if (c.withAction) act = [&calls] { ++calls; };
    uikit::onRelease(w.get(), act, c.sound);
    sounds.clear();
    const tw::Vec2 at = centreOf(w.get());
    const tw::Vec2 end = c.releaseInside ? at : tw::Vec2{1200, 700};
    press(at);
    move(end);
    release(end);
    EXPECT_EQ(sounds, c.sounds) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
    w->removeFromParent();
  }
  uikit::onRelease(nullptr, [] {}, uikit::kButtonSound);  // a missing widget is left alone
}

TEST_F(UiKitTest, ReplaceRunningReplacesTheSceneOrStartsWithIt) {
  auto next = tw::Scene::create();
  uikit::replaceRunning(next);
  step(0.f);
  EXPECT_EQ(director()->getRunningScene(), next.get());

  director()->reset();
  ASSERT_EQ(director()->getRunningScene(), nullptr);
  auto first = tw::Scene::create();
  uikit::replaceRunning(first);
  EXPECT_EQ(director()->getRunningScene(), first.get());
}

}  // namespace
}  // namespace kittest
