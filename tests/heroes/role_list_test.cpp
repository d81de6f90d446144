// The hero list scene on the shipped layout: the order of the cells, the scroll hints, the
// detail page, Back, the guide masks, the locked cell, wide screens and the debug form's
// battle.
#include <gtest/gtest.h>

#include "battle/scene/battle_scene.h"
#include "data/depot/depot_models.h"
#include "hero_pages_support.h"
#include "hub/main_scene.h"
#include "platform/ui/list_view.h"
#include "run/task_system_model.h"
#include "ui/tutorial/mask_layer.h"

namespace herotest {
namespace {

// Drives the real hero list scene with simulated taps, drags and clock steps, then reads back
// cells, hints, masks, sounds and the running scene. Each test first shapes `loginReply` or the
// saved guide steps, since `openList` loads the data before it creates the scene. The guide switch
// and `ADVANCE` outlive a test, so teardown puts them back. Pointers taken from the scene stay
// usable because the fixture's `scene` keeps holding it, even after a battle or the hub replaces
// it on the director.
class RoleListTest : public HeroPagesTest {
 protected:
  void TearDown() override {
    setGuideSwitch(true);
    ADVANCE = false;
    HeroPagesTest::TearDown();
  }
  // The data is loaded and the director reset before the scene is created, so the scene never sees
  // an earlier test's heroes. The returned raw pointer is kept alive by `scene`; the closing step
  // lets the scene run once before anything is checked.
  RoleListScene* openList(bool debug = false, json roster = nullptr, TeamPtr right = nullptr) {
    initData();
    director()->reset();
    auto s = RoleListScene::create(debug, std::move(roster), nullptr, std::move(right));
    director()->runWithScene(s);
    scene = s;
    step(0.1f);
    return s.get();
  }
  static std::vector<std::string> cellNames(RoleListScene* s) {
    std::vector<std::string> out;
    for (const auto& c : s->list->getItems()) out.push_back(c->getName());
    return out;
  }
  // Looks at direct children of the scene only, so a mask nested deeper would not be counted.
  size_t masks() const {
    size_t n = 0;
    for (const auto& c : scene->getChildren()) n += dynamic_cast<MaskLayer*>(c.get()) ? 1 : 0;
    return n;
  }
  /// Guide steps 1..n-1 saved: the next step is n.
  void nextGuideStep(int n) {
    // For n = 8 this saves task_1 to task_7; for n = 1 the object stays empty. It only edits the
    // login reply, so it must run before the data is loaded.
    json steps = json::object();
    for (int k = 1; k < n; ++k) steps["task_" + std::to_string(k)] = true;
    loginReply["guideStepRecords"] = steps;
    setGuideSwitch(true);
    ADVANCE = false;
  }
};

TEST_F(RoleListTest, HeroesOneToTenAreListedAsTextWithHints) {
  json roles = json::object();
  // Levels equal ids, so a level label tells which hero a cell shows. The weapon kind runs 1 to 8
  // and wraps: hero 8 has kind 8, hero 9 kind 1, hero 10 kind 2.
  for (int id = 1; id <= 10; ++id) roles[std::to_string(id)] = {{"id", id}, {"lv", id}, {"clazz", (id - 1) % 8 + 1}};
  loginReply["roles"] = roles;
  auto* s = openList();
  // Ids are ordered as text, which puts "10" between "1" and "2". A cell's index is therefore not
  // its id minus one.
  EXPECT_EQ(cellNames(s), (std::vector<std::string>{"role_1", "role_10", "role_2", "role_3", "role_4", "role_5", "role_6",
                                                    "role_7", "role_8", "role_9"}));
  EXPECT_EQ(s->idAt(1), "10");
  EXPECT_TRUE(s->rightHint->isVisible()) << "ten cells are wider than the design";
  EXPECT_FALSE(s->leftHint->isVisible());
  auto* first = s->list->getItem(0);
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(first, "lbl_lv")->getString(), "等级1");
  // The cell reads the hero's weapon kind, then its own name: each kind once, no amulet skill.
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(first, "lbl_name")->getString(), "大剑虎斑");
  const std::vector<std::string> kinds = {"大剑", "弓箭", "双刀", "片手剑", "长枪", "重炮", "大锤", "太刀"};
  for (int k = 0; k < 8; ++k) {
    // Hero 10 sits at index 1, so from hero 2 on the index equals the id: k = 0 reads item 0, k =
    // 1 reads item 2 and k = 7 reads item 8.
    const std::string name = tw::ui::find<tw::ui::Text>(s->list->getItem(k == 0 ? 0 : k + 1), "lbl_name")->getString();
    SCOPED_TRACE(name);
    // `rfind` with position 0 can match only at the start, so this is a prefix test. The search
    // from position 1 below then skips that match and finds only a repeat.
    EXPECT_EQ(name.rfind(kinds[size_t(k)], 0), 0u) << "starts with its kind";
    EXPECT_EQ(name.find(kinds[size_t(k)], 1), std::string::npos) << "names its kind once";
    EXPECT_EQ(name.find("护石"), std::string::npos);
    EXPECT_GT(name.size(), kinds[size_t(k)].size()) << "a name follows the kind";
  }
  auto* pic = dynamic_cast<tw::ui::ImageView*>(tw::ui::find(first, "role_list_pnl_img")->getChildByName("imgRole"));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->getTextureFile(), "role/photo_1.png");
  // Hero 9 has no table row, so no list picture: the template shows.
  auto* ninth = s->list->getItem(9);
  EXPECT_EQ(tw::ui::find(ninth, "role_list_pnl_img")->getChildByName("imgRole"), nullptr);
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(ninth, "lbl_lv")->getString(), "等级1") << "the template's own text";
  // Dragging to the right end hides the right hint.
  const tw::Vec2 from = centreOf(s->list);
  press(from);
  // Forty moves of 60 add up to 2400, the same point the release uses, so letting go adds no extra
  // jump. The steps after it give the list time to come to rest before the hints are read.
  for (int k = 1; k <= 40; ++k) move({from.x - 60.f * k, from.y});
  release({from.x - 2400, from.y});
  step(1.f, 3);
  EXPECT_FALSE(s->rightHint->isVisible());
  EXPECT_TRUE(s->leftHint->isVisible());
}

TEST_F(RoleListTest, FittingCellsShowNoHintsAndAHeroOpensItsPage) {
  loginReply["roles"].erase("10");  // four heroes fit the design's width
  auto* s = openList();
  EXPECT_EQ(cellNames(s), (std::vector<std::string>{"role_1", "role_2", "role_3", "role_5"}));
  EXPECT_FALSE(s->rightHint->isVisible());
  EXPECT_FALSE(s->leftHint->isVisible());
  EXPECT_FALSE(s->paper->isVisible());
  // Index 1 is hero 2 here, because without hero 10 the text order and the number order agree.
  tapOn(s->list->getItem(1));
  auto* page = dynamic_cast<CartRoleLayer*>(s->getChildByName("roleLayer"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->roleId, "2");
  EXPECT_EQ(s->list->getItem(1)->getScaleX(), 1.f);
  // Compares the whole sound record, so any extra sound since the scene opened would fail too. It
  // has to come before the Back taps, which may add their own.
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/button.wav", "sound/ui/tab.wav"}));
  // The detail page must be closed first; the list's own Back button is tapped only once the page
  // is gone.
  tapOn(page->Button_back);
  EXPECT_EQ(s->getChildByName("roleLayer"), nullptr);
  // Back returns to the hub.
  tapOn(s->btnBack);
  EXPECT_EQ(sounds.back(), "sound/ui/back.wav");
  step(0.1f);
  EXPECT_NE(dynamic_cast<MainScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(RoleListTest, GuideStepsMaskTheFirstHero) {
  struct Case {
    int step;
    bool stored, emergency;
    size_t masks;
  };
  // Steps 8 and 22 mask the first hero, step 8 only while no advance is stored. Step 15 needs
  // mission 10107 completed, and step 9 shows that other steps add no mask.
  for (const Case& c : {Case{8, false, false, 1}, Case{8, true, false, 0}, Case{22, false, false, 1},
                        Case{15, false, false, 0}, Case{15, false, true, 1}, Case{9, false, false, 0}}) {
    SCOPED_TRACE("step " + std::to_string(c.step) + (c.stored ? ", advance stored" : "") +
                 (c.emergency ? ", mission 10107 completed" : ""));
    nextGuideStep(c.step);
    // `stored` is captured by value, so the reader does not depend on the loop's case staying
    // alive.
    RoleListScene::setAdvanceReader([stored = c.stored] { return stored; });
    initData();
    // The task model belongs to the loaded data, so the mission is marked after `initData` and
    // before the scene is created.
    if (c.emergency) GameData::getInstance().getTask()->completeEmergencyList["10107"] = true;
    director()->reset();
    auto s = RoleListScene::create();
    director()->runWithScene(s);
    scene = s;
    step(0.1f);
    // Confirms the saved steps really lead to the wanted guide step; otherwise a mask count of 0
    // could pass for the wrong reason.
    ASSERT_EQ(player()->DoWhichGuideAction(), c.step);
    EXPECT_EQ(masks(), c.masks);
    // Step 15 is left out because its mask is checked by its corner below, not by the first cell.
    if (c.masks && c.step != 15) {
      auto* mask = childOf<MaskLayer>(s.get());
      // The hole is the first cell's picture panel: a tap in it opens the hero's page.
      auto* hole = tw::ui::find(s->list->getItem(0), "role_list_pnl_img");
      EXPECT_TRUE(mask->inHole(centreOf(hole)));
      tapOn(hole);
      EXPECT_NE(s->getChildByName("roleLayer"), nullptr);
    }
    if (c.masks && c.step == 15) {
      auto* mask = childOf<MaskLayer>(s.get());
      EXPECT_EQ(mask->xMin, 270);
      EXPECT_EQ(mask->yMin, 30);
    }
    EXPECT_EQ(player()->getGuideStatusByStepName("task_" + std::to_string(c.step)), false) << "no hook saves its step";
  }
}

TEST_F(RoleListTest, TheLockedCellComparesTheItemsHeld) {
  auto* s = openList();
  // Works on a clone, so the list's own first cell keeps its look. Hero 4 is not among the login's
  // heroes, which makes it a fit subject for the locked state.
  auto cell = s->list->getItem(0)->clone();
  s->setUnlockedRoleItem(cell.get(), 4);
  EXPECT_TRUE(tw::ui::find(cell.get(), "role_list_pnl_blackbg")->isVisible());
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(cell.get(), "lbl_lv")->getString(), "未获得");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(cell.get(), "lbl_name")->getString(), "橘子");
  auto* unlock = tw::ui::find<tw::ui::Button>(cell.get(), "btn_unlock");
  EXPECT_TRUE(unlock->isVisible());
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(unlock, "lbl_num")->getString(), "20");
  // The clone has no parent until now; it must be part of the running scene, and stepped once,
  // before a tap can reach its button.
  s->layout->addChild(cell);
  step(0.1f);
  tapOn(unlock);
  EXPECT_EQ(toasts().back(), "所需物品不足");
  EXPECT_EQ(sounds.back(), "sound/ui/back.wav");
}

TEST_F(RoleListTest, AWideScreenMovesTheEdgesAndWidensTheList) {
  auto* s = openList();
  const float back = s->btnBack->getPosition().x, list = s->list->getPosition().x;
  const float width = s->list->getContentSize().width, right = s->rightHint->getPosition().x;
  // The 200 extra units are split in two: the background layer moves right by 100, and left-edge
  // items move left by 100 inside it. The list alone takes the full 200 as width.
  s->applyWideScreen(200);
  EXPECT_EQ(s->btnBack->getPosition().x, back - 100);
  EXPECT_EQ(s->list->getPosition().x, list - 100);
  EXPECT_EQ(s->list->getContentSize().width, width + 200);
  EXPECT_EQ(s->rightHint->getPosition().x, right + 100);
  EXPECT_EQ(s->bgLayer->getPosition().x, 100);
  // On screen the list keeps its margins: its left edge stays where it was at 1334.
  EXPECT_EQ(s->list->convertToWorldSpace({0, 0}).x, list);
}

TEST_F(RoleListTest, TheDebugFormListsThreeHeroesAndItsBattleLeavesTheRosterAlone) {
  json roster = json::object();
  // Class equals id for every hero here, so a fighter's `clazz` shows which roster entry it came
  // from.
  for (const char* id : {"1", "2", "3", "5", "7"}) roster[id] = {{"id", std::stoi(id)}, {"lv", 1}, {"clazz", std::stoi(id)}};
  auto right = Team::create("right");
  Fighter::createFromMonsterId(100001, *right, 1);
  auto* s = openList(true, roster, right);
  // The list and the battle team differ on purpose of the check: cells show heroes 1, 3 and 7,
  // while the left team fields 1, 2 and 5 under keys 1 to 3.
  EXPECT_EQ(cellNames(s), (std::vector<std::string>{"role_1", "role_3", "role_7"}));
  ASSERT_TRUE(s->skipButton);
  EXPECT_EQ(s->skipButton->getNormalFile(), RoleListScene::kSkipImage);
  auto team = s->getLeftTeam();
  ASSERT_EQ(team->fighters.size(), 3u);
  EXPECT_EQ(team->fighters.at(1)->clazz, 1);
  EXPECT_EQ(team->fighters.at(2)->clazz, 2);
  EXPECT_EQ(team->fighters.at(3)->clazz, 5);
  // Taken before the tap, so that whatever the battle changes in the stored heroes would show up
  // in the comparison after it.
  const json before = roles().getAllRoleInfos();
  tapOn(s->skipButton.get());
  EXPECT_EQ(sounds.back(), "sound/ui/button.wav");
  EXPECT_FALSE(s->skipButton->isTouchEnabled()) << "the button reacts once";
  step(0.1f);
  auto* battle = dynamic_cast<BattleScene*>(director()->getRunningScene());
  ASSERT_TRUE(battle);
  // Twenty steps of half a second let the fight run for ten seconds of clock time, enough for
  // changes to fighters to reach shared data if any were shared.
  step(0.5f, 20);
  EXPECT_EQ(roles().getAllRoleInfos(), before) << "the fighters were made from copies";
  // Takes the battle off the director before teardown clears the game data.
  director()->replaceScene(tw::Scene::create());
  step(0.1f);
}

}  // namespace
}  // namespace herotest
