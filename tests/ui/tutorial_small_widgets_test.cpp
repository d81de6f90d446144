// The hub's bottom tab bar (taps through the director) and the card flip on the manual clock.
#include <string>
#include <vector>

#include "kit_test_support.h"
#include "platform/render/sprite.h"
#include "ui/bottom_bar.h"
#include "ui/card_face.h"

namespace kittest {
namespace {

// Adds nothing to KitTest and only groups the tests, including the hero announcements further
// down.
class SmallWidgetsTest : public KitTest {};

TEST_F(SmallWidgetsTest, BottomBarRaisesTheTappedTabOnce) {
  std::vector<std::string> got;
  auto bar = BottomWidget::create([&](const std::string& t) { got.push_back(t); });
  scene->addChild(bar);
  // Looks the tab up by name on each call; the pointer belongs to the bar.
  auto tab = [&](const char* n) { return tw::ui::find<tw::ui::Widget>(bar.get(), n); };
  tapOn(tab("img_main_risk"));
  // The current tab stands 12 units higher than the others, and choosing another one puts it back
  // to 0.
  EXPECT_FLOAT_EQ(tab("img_main_risk")->getPositionY(), 12);
  tapOn(tab("img_main_risk"));  // the current tab: nothing
  EXPECT_FLOAT_EQ(tab("img_main_risk")->getPositionY(), 12);
  tapOn(tab("img_main_more"));
  EXPECT_FLOAT_EQ(tab("img_main_more")->getPositionY(), 12);
  EXPECT_FLOAT_EQ(tab("img_main_risk")->getPositionY(), 0);
  tapOn(tab("img_main_other"));
  // "risk" appears once although its tab was tapped twice. The callback gets the name without
  // "img_main_", while curLayer keeps the full widget name.
  EXPECT_EQ(got, (std::vector<std::string>{"risk", "more", "other"}));
  EXPECT_EQ(bar->curLayer, "img_main_other");

  auto quiet = BottomWidget::create();  // no callback: taps are ignored, tabs never move
  scene->removeAllChildren();
  scene->addChild(quiet);
  tapOn(tw::ui::find<tw::ui::Widget>(quiet.get(), "img_main_leader"));
  EXPECT_FLOAT_EQ(tw::ui::find<tw::ui::Widget>(quiet.get(), "img_main_leader")->getPositionY(), 0);
  EXPECT_FALSE(quiet->curLayer.has_value());
}

TEST_F(SmallWidgetsTest, CardFlipTurnsTheFrontAwayAndTheBackIn) {
  auto front = tw::Sprite::create("ui/sample/icon.png");
  auto back = tw::Sprite::create("ui/sample/panel_bg.png");
  auto card = CardLayer::create(front, back);
  scene->addChild(card);
  // The card takes its size from the front, whatever the size of the back.
  EXPECT_EQ(card->getContentSize().width, front->getContentSize().width);
  EXPECT_TRUE(front->isVisible());
  EXPECT_FALSE(back->isVisible());
  // A flip of 0.5 s has two halves: the front turns away until 0.25 s, then the back turns in
  // until 0.5 s.
  card->flip(0.5f);
  step(0.125f);
  // After 0.125 s the front has turned 45 degrees, half of its quarter turn, so its width is
  // cos(45°) = 0.71 of the full one.
  EXPECT_NEAR(front->getScaleX(), std::cos(3.14159265f / 4), 0.02);
  step(0.125f);
  EXPECT_NEAR(front->getScaleX(), 0, 0.02);  // edge-on at d/2, then hidden
  EXPECT_FALSE(front->isVisible());
  EXPECT_TRUE(back->isVisible());
  step(0.25f);
  EXPECT_NEAR(back->getScaleX(), 1, 0.02);  // face-on at d
}

}  // namespace
}  // namespace kittest

#include "ui/tutorial/new_role_layers.h"

namespace kittest {
namespace {

TEST_F(SmallWidgetsTest, NewHeroAnnouncementsEndOnATap) {
  EXPECT_EQ(AddNewRoleLayer::rolePicture(1), "cart/role_info_role_sword.png");
  EXPECT_EQ(AddNewRoleLayer::rolePicture(8), "cart/role_info_role_katana.png");
  EXPECT_EQ(AddNewRoleLayer::rolePicture(9), "");
  int got = 0;
  // Role 9 has no picture, yet the layer can be created, turns its light and ends on a tap like
  // any other. The 5 comes back through the std::any.
  auto role = AddNewRoleLayer::create(9, [&](std::any v) { got = std::any_cast<int>(v); }, 5);
  scene->addChild(role);
  step(1.f);
  EXPECT_NEAR(role->img_light2->getRotation(), 144, 0.5);  // 144 degrees a second
  EXPECT_FLOAT_EQ(role->img_light1->getRotation(), 0);
  tap({100, 100});
  EXPECT_EQ(got, 5);
  EXPECT_EQ(role->getParent(), nullptr);

  int calls = 0;
  auto note = AddNewCatRoleAttentionLayer::create("新伙伴加入了！", [&] { ++calls; });
  scene->addChild(note);
  EXPECT_FLOAT_EQ(note->imgBg->getScaleX(), 0);
  // The background opens sideways from 0 to full width in 0.5 s, and the text stays invisible
  // halfway through. It is fully opaque by 0.71 s, the sum of the three steps.
  step(0.25f);
  EXPECT_EQ(note->lbl_desc->getOpacity(), 0);
  step(0.25f);
  EXPECT_FLOAT_EQ(note->imgBg->getScaleX(), 1);
  step(0.21f);
  EXPECT_EQ(note->lbl_desc->getOpacity(), 255);
  tap({100, 100});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(note->getParent(), nullptr);
}

}  // namespace
}  // namespace kittest
