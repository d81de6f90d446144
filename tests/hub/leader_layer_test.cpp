// The leader page opened by its test inside a container over the hub, on the shipped tables
// and the login fixture: debris cells at 19 and 20 pieces, owned heroes replacing their
// debris, the skill mask, the depot, synthesis on both tabs and the hero detail page.
#include <string>

#include "core/global_vars.h"
#include "data/roles_model.h"
#include "hub/leader_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress.h"
#include "platform/ui/scroll_view.h"
#include "social_test_support.h"
#include "ui/screen_hooks.h"

namespace socialtest {
namespace {

// Drives the leader page with real taps against the local server and compares its cells, the
// requests sent and the player data. A test that needs special data edits loginReply first and
// then calls openLeader, which opens the hub and hangs the page in a container under it. Cells are
// looked up by name within one grid: 0 holds heroes and their debris, 1 skills and theirs, 2 the
// depot. After a tap, settle has to run before requests or cells are checked.
class LeaderTest : public SocialTest {
 protected:
  void TearDown() override {
    // The hero detail test installs a lambda that captures its local variable by reference. Left
    // in place, the hook would outlive that variable and a later call would write to a dead stack
    // slot.
    laterScreens().cartRole = nullptr;
    SocialTest::TearDown();
  }
  std::shared_ptr<LeaderLayer> openLeader() {
    openHub();
    container = tw::Node::create();
    opener->addChild(container);
    // The collector is alive while create builds the page, so a widget name the layout lacks fails
    // here. The front() in the message is evaluated only on failure, when the list has an entry.
    tw::ui::LookupCollector lookups;
    auto layer = LeaderLayer::create();
    EXPECT_TRUE(lookups.reports().empty()) << lookups.reports().front();
    container->addChild(layer);
    step(0.1f);
    return layer;
  }
  // Gives null when the grid has no cell of that name, and the tests use this to prove that a cell
  // is gone as well as to fetch one.
  static tw::ui::Widget* cell(LeaderLayer& l, int grid, const std::string& name) {
    return tw::ui::find(l.grids[grid].scroll, name);
  }
  static float bar(tw::ui::Widget* c) { return tw::ui::find<tw::ui::LoadingBar>(c, "ProgressBar_value")->getPercent(); }
  std::shared_ptr<tw::Node> container;
};

TEST_F(LeaderTest, DebrisAt19And20PiecesAndOwnedHeroesReplaceTheirDebris) {
  loginReply["roleDebris"] = {{"42006", 19}, {"42004", 20}, {"42001", 30}};
  auto layer = openLeader();
  auto* c19 = cell(*layer, 0, "roleDebris_42006");
  auto* c20 = cell(*layer, 0, "roleDebris_42004");
  ASSERT_TRUE(c19 && c20);
  EXPECT_FALSE(tw::ui::find(c19, "Image_flag")->isVisible());
  // 19 of 20 pieces is 19 * 100 / 20 = 95 percent. The flag stays hidden until the count reaches
  // 20 exactly.
  EXPECT_EQ(bar(c19), 95);
  EXPECT_EQ(label(c19, "Label_text"), "19/20");
  EXPECT_TRUE(tw::ui::find(c20, "Image_flag")->isVisible());
  EXPECT_EQ(bar(c20), 100);
  EXPECT_EQ(label(c20, "Label_text"), "20/20");
  EXPECT_EQ(label(cell(*layer, 0, "roleDebris_42007"), "Label_text"), "0/20") << "no count in the player data";
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(c19, "Image_icon")->getTint(), tw::Tint::Grey);
  EXPECT_EQ(cell(*layer, 0, "roleDebris_42001"), nullptr) << "hero 1 is owned, 30 pieces or not";
  ASSERT_NE(cell(*layer, 0, "role_1"), nullptr);
  EXPECT_EQ(label(cell(*layer, 0, "role_1"), "Label_level"), "3");
  EXPECT_EQ(label(cell(*layer, 0, "role_1"), "Label_name"), "大剑喵");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(cell(*layer, 0, "role_1"), "Image_icon")->getTextureFile(), "role/icon_1.png");
  shot("leader_heroes");

  tapOn(tw::ui::find(c19, "Image_icon"));
  ASSERT_TRUE(settle());
  // Checked after settle, so a request wrongly sent by the tap would have been recorded by now.
  EXPECT_TRUE(server->requests("operation.RoleDebris").empty()) << "19 pieces send nothing";
  tapOn(tw::ui::find(c20, "Image_icon"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(server->requests("operation.RoleDebris").size(), 1u);
  EXPECT_EQ(server->requests("operation.RoleDebris").at(0).body.value("code", ""), "42004");
  // The world's reply is hero 4's record: the hero is added and its debris is no longer offered.
  EXPECT_NE(cell(*layer, 0, "role_4"), nullptr);
  EXPECT_EQ(cell(*layer, 0, "roleDebris_42004"), nullptr);
  EXPECT_TRUE(GameData::getInstance().getRoles()->isHaveTheRoleByRoleId(4));
  // Synthesis uses up the 20 pieces, 20 - 20 = 0, and the key stays in the player data with that
  // zero.
  EXPECT_EQ((*GameData::getInstance().playerData())["roleDebris"]["42004"], 0);
}

TEST_F(LeaderTest, GridCellsFollowTheMarkers) {
  auto layer = openLeader();
  const auto& g = layer->grids[0];
  EXPECT_EQ(g.columnStep, 255);
  EXPECT_EQ(g.rowStep, -210);
  // Five owned heroes then four debris rows: the fifth cell starts the second row.
  std::vector<tw::Node*> cells;
  for (const auto& c : g.scroll->getInnerContainer()->getChildren()) cells.push_back(c.get());
  ASSERT_EQ(cells.size(), 9u);
  // The y of the first row, measured down from the top of the scrolled area. The row step is
  // negative because y grows upwards.
  const float top = g.scroll->getInnerContainerSize().height - g.topGap;
  EXPECT_EQ(cells[0]->getPosition(), (tw::Vec2{20, top}));
  // Index 3 is still in the first row, at x = 20 + 765 = 785, so a row holds four cells.
  EXPECT_EQ(cells[3]->getPosition(), (tw::Vec2{20 + 3 * 255, top}));
  // Index 5 is row 1, column 1: x = 20 + 255 = 275, one step of 210 lower.
  EXPECT_EQ(cells[5]->getPosition(), (tw::Vec2{20 + 255, top - 210}));
}

TEST_F(LeaderTest, SkillMaskAndSynthesisOnTheSkillsTabReturnsToTheHeroes) {
  auto layer = openLeader();
  ASSERT_NE(cell(*layer, 1, "skill_45001"), nullptr);
  EXPECT_TRUE(tw::ui::find(cell(*layer, 1, "skill_45001"), "Panel_mask")->isVisible()) << "hero 1 carries it";
  EXPECT_FALSE(tw::ui::find(cell(*layer, 1, "skill_45002"), "Panel_mask")->isVisible());
  EXPECT_EQ(cell(*layer, 1, "skillDebris_41001"), nullptr) << "an owned skill replaces its debris";
  tapOn(layer->grids[1].tab);
  EXPECT_TRUE(layer->grids[1].panel->isVisible());
  EXPECT_FALSE(layer->grids[0].panel->isVisible());
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->grids[1].tab)->getTextureFile(), "ui/role/btn_main_leader_skill_s.png");
  EXPECT_EQ(dynamic_cast<tw::ui::ImageView*>(layer->grids[0].tab)->getTextureFile(), "ui/role/btn_main_leader_head_n.png");
  shot("leader_skills");

  // A refused synthesis leaves everything as it is.
  server->refuse("operation.PassiveDebris", 2, "碎片不足");
  auto* debris = cell(*layer, 1, "skillDebris_41003");
  ASSERT_NE(debris, nullptr);
  tapOn(tw::ui::find(debris, "Image_icon"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(toasts().back(), "碎片不足");
  clearToasts();
  EXPECT_TRUE(layer->grids[1].panel->isVisible());
  // The same pointer as before, so the refusal did not rebuild the cell, and the next tap may go
  // on using it.
  EXPECT_EQ(cell(*layer, 1, "skillDebris_41003"), debris);

  tapOn(tw::ui::find(debris, "Image_icon"));
  ASSERT_TRUE(settle());
  // The refused attempt was recorded too, so the accepted one is the second entry, at index 1.
  ASSERT_EQ(server->requests("operation.PassiveDebris").size(), 2u);
  EXPECT_EQ(server->requests("operation.PassiveDebris").at(1).body.value("code", ""), "41003");
  EXPECT_TRUE(layer->grids[0].panel->isVisible());
  EXPECT_FALSE(layer->grids[1].panel->isVisible());
  EXPECT_FALSE(layer->grids[2].panel->isVisible());
  EXPECT_NE(cell(*layer, 1, "skill_45003"), nullptr);
  EXPECT_EQ(cell(*layer, 1, "skillDebris_41003"), nullptr) << "the same synthesis is not offered again";
  EXPECT_EQ((*GameData::getInstance().playerData())["passiveDebris"]["41003"], 0);
}

TEST_F(LeaderTest, DepotCapacityCountsAndEquipment) {
  loginReply["backpack"] = json::object();
  {
    auto layer = openLeader();
    EXPECT_EQ(layer->Label_capacity->getString(), "0/100");
    EXPECT_TRUE(layer->grids[2].scroll->getInnerContainer()->getChildren().empty());
    // Closes the first page before the login data changes and a second one is opened.
    layer->exit();
  }
  // Three keys but only two entries: the stack of 4 counts once, the equipment once, and
  // ItemDebirs is a group of pieces that gets no cell, hence 2/100.
  loginReply["backpack"] = {{"47001", 4}, {"5101", {{"equipmentId", 30001}, {"quality", 3}}}, {"ItemDebirs", {{"40501", 3}}}};
  auto layer = openLeader();
  EXPECT_EQ(layer->Label_capacity->getString(), "2/100");
  auto* equip = cell(*layer, 2, "depot_5101");
  auto* stack = cell(*layer, 2, "depot_47001");
  ASSERT_TRUE(equip && stack);
  // The equipment record carries no count, so the cell shows one.
  EXPECT_EQ(label(equip, "Label_num"), "x1");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(equip, "Image_background")->getTextureFile(), "ui/common/r3f.png");
  EXPECT_EQ(label(stack, "Label_num"), "x4");
  EXPECT_EQ(cell(*layer, 2, "depot_ItemDebirs"), nullptr);
  tapOn(layer->grids[2].tab);
  shot("leader_depot");
}

TEST_F(LeaderTest, HeroIconOpensTheDetailPageOnTheContainersParent) {
  json opened;
  laterScreens().cartRole = [&](const json& id) {
    opened = id;
    auto page = tw::Node::create();
    page->setName("CartRoleLayer");
    return page;
  };
  auto layer = openLeader();
  tapOn(tw::ui::find(cell(*layer, 0, "role_2"), "Image_icon"));
  EXPECT_EQ(opened, 2);
  // Searched among the children of opener, not of container: a page added to the container itself
  // would not be found here.
  auto* page = opener->getChildByName("CartRoleLayer");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->getLocalZOrder(), UI_ZORDER);
}

}  // namespace
}  // namespace socialtest
