// The tech tree screens on the shipped resources against the local server: the tree and its
// categories, the learn and level-up pop-up on a fixture row (tech 10101: four levels costing
// 10, 20, 30, 40, chance 0.1 + 0.05 per level, "冰冻Prob%"), the reset, refusals, the lock
// line's blink on the manual clock, and the world map's button opening the tree.
#include <fstream>
#include <string>

#include "../data/data_test_util.h"
#include "../hub/hub_support.h"
#include "data/conf/conf_catalogue.h"
#include "data/conf/abstract_conf.h"
#include "heroes/progress_models.h"
#include "heroes/technology_tree_layer.h"
#include "hub/risk_layer.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"

namespace {

using nlohmann::json;

// Reads straight from the source tree, past tw::Files and its search paths. A later call therefore
// gives the shipped rows without the changes SetUp writes to the temporary directory. A file that
// can't be opened ends in a json parse exception.
json readRes(const std::string& file) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/res/" + file);
  return json::parse(in);
}

// Drops whatever else the text colour carries, so the result compares directly with the Color3B
// constants. The pointer is used unchecked: the text has to exist.
tw::Color3B colourOf(tw::ui::Text* t) {
  const auto c = t->getTextColor();
  return {c.r, c.g, c.b};
}

// Puts one altered tech row and its price row in front of both sides: the client reads them from a
// temporary directory on the search path, the server gets the same json through setTable. Points,
// premium and tech levels also start equal on both sides, so a test that wants them to differ
// changes one side on purpose.
class TechTreeTest : public hubtest::HubTest {
 protected:
  void SetUp() override {
    hubtest::HubTest::SetUp();
    // Has to be taken before the temporary directory is added; otherwise TearDown would put that
    // directory back for the next test.
    saved = tw::Files::instance().searchPaths();
    json tree = readRes("conf/TechTree.json");
    // update merges into the shipped row, so keys not listed here, such as the name, stay as
    // shipped. With pointLimit 0 the row is open at any category level. Its chance at level 2 is
    // 0.1 + 0.05 x 2 = 20%, and at level 3 it is 25%.
    tree["10101"].update({{"lvlMax", 4}, {"growCost", 9}, {"desc", "冰冻Prob%"}, {"defaultValue", ""},
                          {"growValue", ""}, {"defaultProb", 0.1}, {"growProb", 0.05}, {"pointLimit", 0}});
    json costs = readRes("conf/TechCost.json");
    // The row's growCost 9 points here. The list is indexed by the level held: going from level 2
    // to 3 costs entry 2, which is 30, and from 3 to 4 costs 40.
    costs["9"] = {{"id", 9}, {"techCost", {10, 20, 30, 40}}};
    dir.write("conf/TechTree.json", tree.dump());
    dir.write("conf/TechCost.json", costs.dump());
    tw::Files::instance().addSearchPath(dir.path(), true);
    // Both caches are emptied after the path changes and before init, so that neither a file nor a
    // table read earlier can stand in for the altered ones.
    tw::Files::instance().purgeCache();
    AbstractConf::purgeCache();
    json login = hubtest::hubLogin();
    login["tech"] = {{"10101", {{"level", 2}}}};
    login["point"] = 100;
    ASSERT_TRUE(GameData::getInstance().init(login));
    // Set on the client's player after init, and separately in the login json for the server
    // below. The two must agree, or the reset's price would be judged on different sums.
    player().premium = 500;
    // The server decides by the same rows and the same player.
    server->setTable("TechTree", tree);
    server->setTable("TechCost", costs);
    login["premium"] = 500;
    server->setPlayer(login);
  }
  void TearDown() override {
    // The base fixture goes down first, while the altered tables are still reachable. The paths
    // are then restored before the caches are emptied, so the next load finds the shipped files.
    hubtest::HubTest::TearDown();
    tw::Files::instance().setSearchPaths(saved);
    tw::Files::instance().purgeCache();
    AbstractConf::purgeCache();
  }
  techModel& tech() { return *GameData::getInstance().getTech(); }
  // The local shared pointer ends with this function, so the scene is what keeps the tree alive.
  // The returned raw pointer holds only as long as the tree stays in the scene.
  TechnologyTreeLayer* openTree() {
    auto tree = TechnologyTreeLayer::create();
    scene->addChild(tree);
    step(1.f / 60);
    return tree.get();
  }
  // Gives null when no pop-up of that type hangs on the tree, which is how the tests tell a closed
  // pop-up from an open one.
  template <class T>
  T* popup(TechnologyTreeLayer* tree) {
    return childOf<T>(tree);
  }
  // Looks for path2 only below the node found for path1. That matters because the panels share
  // names: Label_progress is in both Panel_item and Panel_need. Gives null if either step finds
  // nothing.
  static tw::Node* at(tw::Node* root, const std::string& path1, const std::string& path2 = "") {
    tw::Node* n = tw::ui::find(root, path1);
    return path2.empty() || !n ? n : tw::ui::find(n, path2);
  }
  std::vector<json> bodies(const std::string& name) const {
    std::vector<json> out;
    for (const auto& r : server->requests())
      if (r.name == name) {
        // Works on a copy, so the server's record of requests stays whole. Without id and token a
        // body holds just the call's own arguments and can be compared exactly, for example
        // {"techId": "10101"}, or an empty object for the reset.
        json b = r.body;
        b.erase("id");
        b.erase("token");
        out.push_back(b);
      }
    return out;
  }

  datatest::TempDir dir;
  std::vector<std::string> saved;
};

TEST_F(TechTreeTest, TreeShowsThePointsThePriceAndThreeCategories) {
  auto* tree = openTree();
  EXPECT_EQ(textOf(tree->widget("Panel_tech_point"), "Label_value"), "100");
  EXPECT_EQ(textOf(tree->widget("Panel_reset"), "Label_value"), "重置100");
  EXPECT_EQ(textOf(tree->categoryPanel("ice"), "Label_level"), "2级");
  EXPECT_EQ(textOf(tree->categoryPanel("ice"), "Label_title"), "冰系科技");
  EXPECT_EQ(textOf(tree->categoryPanel("fire"), "Label_level"), "0级");
  EXPECT_EQ(textOf(tree->categoryPanel("electric"), "Label_title"), "电系科技");
  EXPECT_FALSE(tree->categoryPanel("nature")->isVisible());
  TechTreeConf table;
  ASSERT_TRUE(table.load());
  for (const auto& c : techtree::categories()) {
    if (!c.shown) continue;
    for (const auto& id : techtree::placeIds(c)) {
      SCOPED_TRACE(id);
      // The first digit of an id stands for the category and the rest for the place: "10101" is
      // place "0101" of ice, "20503" is place "0503" of fire.
      auto* item = tree->place(c.key, id.substr(1));
      ASSERT_TRUE(table.has(id));  // the shipped tree fills every place
      EXPECT_TRUE(item->isVisible());
      const json& row = *table.get(id);
      const long long level = id == "10101" ? 2 : 0;
      EXPECT_EQ(textOf(item, "Label_progress"), std::to_string(level) + "/" + std::to_string(row["lvlMax"].get<int>()));
      EXPECT_EQ(textOf(item, "Label_name"), row["name"].get<std::string>());
      // A tech is locked while its category's level is below the row's pointLimit. Ice stands at 2
      // from tech 10101 alone, so a limit of 2 is open and 3 is locked; the other categories stand
      // at 0.
      const bool locked = (c.key == "ice" ? 2 : 0) < row["pointLimit"].get<int>();
      auto* icon = tw::ui::find<tw::ui::ImageView>(item, "Image_icon");
      // Compares two truth values, so it fails for a grey icon on an open tech as well as for a
      // coloured one on a locked tech.
      EXPECT_EQ(icon->getTint() == tw::Tint::Grey, locked);
      EXPECT_EQ(colourOf(tw::ui::find<tw::ui::Text>(item, "Label_name")),
                locked ? TechnologyTreeLayer::kLightGrey : TechnologyTreeLayer::kWhite);
    }
  }
}

TEST_F(TechTreeTest, ATechAtItsMaximumShowsGreenAndAPlaceWithoutARowStaysHidden) {
  json tree = readRes("conf/TechTree.json");
  tree.erase("20503");
  // Starts again from the shipped row and changes only the maximum and the price, so this test
  // sees the shipped description and figures, not the percentage of the fixture row. The server
  // keeps the tables from SetUp, which does no harm here because its reply is queued.
  tree["10101"].update({{"lvlMax", 4}, {"growCost", 9}});
  dir.write("conf/TechTree.json", tree.dump());
  tw::Files::instance().purgeCache();
  AbstractConf::purgeCache();
  tech().updateTechData("10101", {{"level", 4}});
  auto* t = openTree();
  auto* item = t->place("ice", "0101");
  EXPECT_EQ(textOf(item, "Label_progress"), "4/4");
  EXPECT_EQ(colourOf(tw::ui::find<tw::ui::Text>(item, "Label_progress")), TechnologyTreeLayer::kGreen);
  EXPECT_EQ(colourOf(tw::ui::find<tw::ui::Text>(t->place("ice", "0102"), "Label_progress")),
            TechnologyTreeLayer::kWhite);
  // Only the place whose row was erased disappears; its neighbour 0502 stays where it was.
  EXPECT_FALSE(t->place("fire", "0503")->isVisible());
  EXPECT_TRUE(t->place("fire", "0502")->isVisible());

  // Its pop-up: nothing to pay, equal figures, and the request still goes to the server; an
  // accepted answer at the same level leaves the category level where it was.
  tapOn(item);
  auto* pop = childOf<TechnologyTreeLevelupLayer>(t);
  ASSERT_NE(pop, nullptr);
  auto* root = pop->layoutRoot();
  auto* progress = tw::ui::find<tw::ui::Text>(tw::ui::find(root, "Panel_item"), "Label_progress");
  EXPECT_EQ(progress->getString(), "4/4");
  EXPECT_EQ(colourOf(progress), tw::Color3B(150, 255, 150));
  auto* need = tw::ui::find<tw::ui::Text>(tw::ui::find(root, "Panel_need"), "Label_progress");
  // At level 4 of 4 there is no further price, so the need is 0. Any number of points covers that,
  // hence the green.
  EXPECT_EQ(need->getString(), "100/0");
  EXPECT_EQ(colourOf(need), tw::Color3B(0, 150, 0));
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_description"), "Label_text"), "冰冻卡每步额外充能5点");
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_grow_up"), "Label_before_value"), "5");  // 1 + 1 x 4
  // There is no level 5 to show, so the figure after equals the figure before.
  EXPECT_EQ(textOf(tw::ui::find(root, "Panel_grow_up"), "Label_after_value"), "5");
  EXPECT_EQ(textOf(tw::ui::find(root, "Button_confirm"), "Label_text"), "升 级");
  server->queueReply("tech.LevelUp", {{"status", 0}, {"level", 4}});
  tapOn(tw::ui::find(root, "Button_confirm"));
  settle();
  ASSERT_EQ(server->requests("tech.LevelUp").size(), 1u);
  EXPECT_EQ(pop->categoryLevel(), 4);
  EXPECT_EQ(tech().tech_point, 100);
}

// The whole road of the fixture row: pop-up at level 2, a level-up, the tree refilled on close,
// then the reset.
TEST_F(TechTreeTest, LevelUpThenResetAgainstTheLocalServer) {
  auto* tree = openTree();
  // Place 0201 needs ice at 3 and ice stands at 2. It is checked again after the level-up and
  // after the reset to see the lock open and close.
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(tree->place("ice", "0201"), "Image_icon")->getTint(), tw::Tint::Grey);
  sounds.clear();
  tapOn(tree->place("ice", "0101"));
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  auto* pop = popup<TechnologyTreeLevelupLayer>(tree);
  ASSERT_NE(pop, nullptr);
  auto* root = pop->layoutRoot();
  EXPECT_EQ(textOf(at(root, "Panel_item"), "Label_progress"), "2/4");
  EXPECT_EQ(textOf(at(root, "Panel_description"), "Label_text"), "冰冻20%");
  EXPECT_FALSE(at(root, "Panel_level_limit")->isVisible());
  EXPECT_TRUE(at(root, "Panel_grow_up")->isVisible());
  EXPECT_EQ(textOf(at(root, "Panel_grow_up"), "Label_before_value"), "20%");
  EXPECT_EQ(textOf(at(root, "Panel_grow_up"), "Label_after_value"), "25%");
  auto* need = tw::ui::find<tw::ui::Text>(at(root, "Panel_need"), "Label_progress");
  EXPECT_EQ(need->getString(), "100/30");
  EXPECT_EQ(colourOf(need), tw::Color3B(0, 150, 0));
  EXPECT_FALSE(at(root, "Label_not_enough_point_tip")->isVisible());
  EXPECT_EQ(textOf(at(root, "Button_confirm"), "Label_text"), "升 级");

  // The reply gives the level but no points, so the client itself takes the price it showed: 100 -
  // 30 = 70.
  server->queueReply("tech.LevelUp", {{"status", 0}, {"level", 3}});
  tapOn(at(root, "Button_confirm"));
  settle();
  ASSERT_EQ(bodies("tech.LevelUp").size(), 1u);
  EXPECT_EQ(bodies("tech.LevelUp")[0], json({{"techId", "10101"}}));
  EXPECT_EQ(tech().tech_point, 70);
  EXPECT_EQ(tech().tech()["10101"]["level"], 3);
  EXPECT_EQ(tech().tech_data["MoveChargeIce"]["level"], 3);  // 10101's passive skill
  EXPECT_EQ(pop->categoryLevel(), 3);
  EXPECT_EQ(textOf(at(root, "Panel_item"), "Label_progress"), "3/4");
  // The text found before the request is read again, so the pop-up must refill its widgets in
  // place and not build new ones.
  EXPECT_EQ(need->getString(), "70/40");
  EXPECT_EQ(popup<TechnologyTreeLevelupLayer>(tree), pop);  // stays open
  // The tree behind changes when the pop-up closes, not before.
  EXPECT_EQ(textOf(tree->categoryPanel("ice"), "Label_level"), "2级");
  tapOn(at(root, "Button_cancel"));
  EXPECT_EQ(popup<TechnologyTreeLevelupLayer>(tree), nullptr);
  EXPECT_EQ(textOf(tree->categoryPanel("ice"), "Label_level"), "3级");
  EXPECT_EQ(textOf(tree->widget("Panel_tech_point"), "Label_value"), "70");
  EXPECT_EQ(textOf(tree->place("ice", "0101"), "Label_progress"), "3/4");
  // Ice has now reached the limit of 3, and 3 is not below 3, so the place opens.
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(tree->place("ice", "0201"), "Image_icon")->getTint(), tw::Tint::Normal);

  tapOn(tw::ui::find(tree->widget("Panel_reset"), "Button_reset"));
  auto* reset = popup<TechnologyTreeResetLayer>(tree);
  ASSERT_NE(reset, nullptr);
  auto* d = at(reset->layoutRoot(), "Panel_description");
  // The points spent to reach level 3: 10 + 20 + 30 = 60, all of them given back.
  EXPECT_EQ(textOf(d, "Label_point"), "60");
  EXPECT_EQ(textOf(d, "Label_percent"), "100%");
  EXPECT_EQ(textOf(d, "Label_cost"), "100");
  // The queued 55 differs on purpose from the 70 + 60 = 130 the client could work out, so the
  // check below proves that the server's figure is taken.
  server->queueReply("tech.Reset", {{"status", 0}, {"point", 55}});
  tapOn(at(reset->layoutRoot(), "Button_confirm"));
  settle();
  EXPECT_EQ(bodies("tech.Reset"), std::vector<json>{json::object()});
  EXPECT_EQ(popup<TechnologyTreeResetLayer>(tree), nullptr);
  EXPECT_EQ(tech().tech_point, 55);
  EXPECT_EQ(tech().tech(), json::object());
  // The two records are cleared differently: tech() becomes empty, while tech_data keeps its
  // entries and sets their level to 0.
  for (const auto& [name, e] : tech().tech_data.items()) EXPECT_EQ(e["level"], 0) << name;
  // The reply does not mention premium; the client takes the price itself, 500 - 100.
  EXPECT_EQ(player().premium, 400);
  EXPECT_EQ(textOf(tree->widget("Panel_tech_point"), "Label_value"), "55");
  for (const char* key : {"ice", "fire", "electric"}) EXPECT_EQ(textOf(tree->categoryPanel(key), "Label_level"), "0级");
  EXPECT_EQ(textOf(tree->place("ice", "0101"), "Label_progress"), "0/4");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(tree->place("ice", "0201"), "Image_icon")->getTint(), tw::Tint::Grey);
}

TEST_F(TechTreeTest, AnUnlearnedTechLearnsAndTheDefaultWorldCountsLevels) {
  auto* tree = openTree();
  tapOn(tree->place("fire", "0102"));
  auto* pop = popup<TechnologyTreeLevelupLayer>(tree);
  ASSERT_NE(pop, nullptr);
  auto* root = pop->layoutRoot();
  EXPECT_EQ(textOf(at(root, "Button_confirm"), "Label_text"), "学 习");
  EXPECT_FALSE(at(root, "Panel_grow_up")->isVisible());
  // An unlearned tech describes what the first level would give, since level 0 has no figure worth
  // showing.
  EXPECT_EQ(textOf(at(root, "Panel_description"), "Label_text"), "火系伤害增加4点");  // level 1's figure
  EXPECT_EQ(textOf(at(root, "Panel_need"), "Label_progress"), "100/1");
  // The local server's world answers the new level itself; two level-ups each pay their own cost.
  tapOn(at(root, "Button_confirm"));
  settle();
  EXPECT_EQ(tech().tech()["20102"]["level"], 1);
  EXPECT_EQ(tech().tech_point, 99);
  EXPECT_EQ(textOf(at(root, "Button_confirm"), "Label_text"), "升 级");
  tapOn(at(root, "Button_confirm"));
  settle();
  EXPECT_EQ(tech().tech()["20102"]["level"], 2);
  // The first level cost 1 and the second costs 2: 100 - 1 - 2 = 97.
  EXPECT_EQ(tech().tech_point, 97);
  EXPECT_EQ(pop->categoryLevel(), 2);
}

TEST_F(TechTreeTest, ALockedTechOnlyBlinksItsLockLine) {
  auto* tree = openTree();
  tapOn(tree->place("ice", "0201"));  // pointLimit 3, ice at level 2
  auto* pop = popup<TechnologyTreeLevelupLayer>(tree);
  ASSERT_NE(pop, nullptr);
  auto* root = pop->layoutRoot();
  auto* lock = at(root, "Panel_level_limit");
  EXPECT_TRUE(lock->isVisible());
  EXPECT_EQ(textOf(lock, "Label_text_1"), "冰系科技");
  EXPECT_EQ(colourOf(tw::ui::find<tw::ui::Text>(lock, "Label_text_1")), tw::Color3B(73, 163, 255));
  EXPECT_EQ(textOf(lock, "Label_text_2"), "3级解锁");
  EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(lock, "Image_icon")->getTextureFile(), "ui/common/icon_skilltree_1.png");
  EXPECT_EQ(textOf(at(root, "Button_confirm"), "Label_text"), "学 习");
  tapOn(at(root, "Button_confirm"));
  // Counts changes from visible to hidden, not hidden frames, so a blink lasting several frames
  // counts once. The flag starts true because the line was just seen visible.
  int hidden = 0;
  bool was = true;
  for (int i = 0; i < 60; ++i) {  // 0.6 s at 100 frames a second
    step(0.01f);
    if (was && !lock->isVisible()) ++hidden;
    was = lock->isVisible();
  }
  EXPECT_EQ(hidden, 3);
  EXPECT_TRUE(lock->isVisible());
  settle();
  // Checked after settle, so that a request sent by the tap would have reached the server's record
  // by now.
  EXPECT_TRUE(bodies("tech.LevelUp").empty());
  EXPECT_EQ(tech().tech_point, 100);
}

TEST_F(TechTreeTest, RefusalsChangeNothingAndKeepThePopUpsOpen) {
  auto* tree = openTree();
  tapOn(tree->place("ice", "0101"));
  auto* pop = popup<TechnologyTreeLevelupLayer>(tree);
  ASSERT_NE(pop, nullptr);
  server->refuse("tech.LevelUp", 3, "知识点不足");
  tapOn(at(pop->layoutRoot(), "Button_confirm"));
  settle();
  EXPECT_EQ(toastText(), "知识点不足");
  EXPECT_EQ(tech().tech_point, 100);
  EXPECT_EQ(tech().tech()["10101"]["level"], 2);
  EXPECT_EQ(pop->categoryLevel(), 2);
  EXPECT_EQ(popup<TechnologyTreeLevelupLayer>(tree), pop);
  // An accepted reply without a level is no record: nothing changes either.
  server->queueReply("tech.LevelUp", {{"status", 0}});
  // Confirming again also shows that the refusal released the pop-up for a new request.
  pop->confirm();
  settle();
  EXPECT_EQ(tech().tech_point, 100);
  EXPECT_EQ(tech().tech()["10101"]["level"], 2);
  pop->exit();
  step(1.f, 3);  // the toast runs out

  tree->openReset();
  auto* reset = popup<TechnologyTreeResetLayer>(tree);
  ASSERT_NE(reset, nullptr);
  server->refuse("tech.Reset", 5, "猫玉不足");
  tapOn(at(reset->layoutRoot(), "Button_confirm"));
  settle();
  EXPECT_EQ(toastText(), "猫玉不足");
  EXPECT_EQ(player().premium, 500);
  EXPECT_EQ(tech().tech_point, 100);
  EXPECT_EQ(tech().tech()["10101"]["level"], 2);
  EXPECT_EQ(popup<TechnologyTreeResetLayer>(tree), reset);
  step(1.f, 3);  // the toast runs out
  tapOn(at(reset->layoutRoot(), "Button_cancel"));
  EXPECT_EQ(popup<TechnologyTreeResetLayer>(tree), nullptr);
  settle();
  // The one request is the refused one; cancelling sends nothing.
  EXPECT_EQ(bodies("tech.Reset").size(), 1u);
}

TEST_F(TechTreeTest, FewerPointsThanTheCostStillSendAndTheServerRefuses) {
  tech().setPoint(5);
  // The server's player is lowered to 5 as well. With the 100 from SetUp it would accept the
  // request, and the refusal below would not come.
  json held = server->player();
  held["point"] = 5;
  server->setPlayer(held);
  auto* tree = openTree();
  tapOn(tree->place("ice", "0101"));
  auto* pop = popup<TechnologyTreeLevelupLayer>(tree);
  ASSERT_NE(pop, nullptr);
  auto* need = tw::ui::find<tw::ui::Text>(at(pop->layoutRoot(), "Panel_need"), "Label_progress");
  EXPECT_EQ(need->getString(), "5/30");
  EXPECT_EQ(colourOf(need), tw::Color3B(255, 60, 60));
  // The shortage is only shown, by the red figure and this tip. It does not stop the request, and
  // the decision is left to the server.
  EXPECT_TRUE(at(pop->layoutRoot(), "Label_not_enough_point_tip")->isVisible());
  pop->confirm();
  // The second call must come before settle: it is the request still being out that makes the
  // pop-up ignore it.
  pop->confirm();  // while the first is out
  EXPECT_TRUE(pop->requestOut());
  settle();
  EXPECT_EQ(bodies("tech.LevelUp").size(), 1u);
  // The server refuses: 5 points do not pay 30, and nothing changes on either side.
  EXPECT_EQ(toastText(), "知识点不足");
  EXPECT_EQ(tech().tech_point, 5);
  EXPECT_EQ(tech().tech()["10101"]["level"], 2);
  EXPECT_EQ(server->player()["point"], 5);
  EXPECT_EQ(server->player()["tech"]["10101"]["level"], 2);
  pop->exit();
  step(1.f, 3);  // the toast runs out

  tree->openReset();
  auto* reset = popup<TechnologyTreeResetLayer>(tree);
  reset->confirm();
  reset->confirm();
  settle();
  EXPECT_EQ(bodies("tech.Reset").size(), 1u);
}

TEST_F(TechTreeTest, AnAcceptedResetTakesThePriceEvenFromAShortCopy) {
  player().premium = 30;  // the server has more than the client knows
  auto* tree = openTree();
  tree->openReset();
  auto* reset = popup<TechnologyTreeResetLayer>(tree);
  ASSERT_NE(reset, nullptr);
  server->queueReply("tech.Reset", {{"status", 0}, {"point", 9}});
  tapOn(at(reset->layoutRoot(), "Button_confirm"));
  settle();
  // 30 - 100 would be negative, so the client's copy stops at 0.
  EXPECT_EQ(player().premium, 0);
  EXPECT_EQ(tech().tech_point, 9);
  EXPECT_EQ(popup<TechnologyTreeResetLayer>(tree), nullptr);
  // An accepted reply without its points still clears the tree and keeps the points known.
  tech().updateTechData("10101", {{"level", 1}});
  tree->openReset();
  server->queueReply("tech.Reset", {{"status", 0}});
  popup<TechnologyTreeResetLayer>(tree)->confirm();
  settle();
  EXPECT_EQ(tech().tech_point, 9);
  EXPECT_EQ(tech().tech(), json::object());
  EXPECT_EQ(player().premium, 0);
}

TEST_F(TechTreeTest, TheWorldMapsButtonOpensTheTreeAndItsCloseRemovesIt) {
  installTechnologyTree();
  RiskLayer* map = openMap();
  auto* ui = tw::ui::find<tw::ui::Widget>(map->root(), "Panel_ui");
  sounds.clear();
  tapOn(tw::ui::find<tw::ui::Widget>(ui, "Button_technology_tree"));
  step(1.f / 60);
  auto* tree = childOf<TechnologyTreeLayer>(map);
  ASSERT_NE(tree, nullptr);
  // No message may appear in place of the screen when the button is tapped.
  EXPECT_EQ(toastText(), "");
  sounds.clear();
  tapOn(tree->widget("Button_close"));
  EXPECT_EQ(sounds, std::vector<std::string>{"sound/ui/clickBotton1.wav"});
  // No frame is stepped after the tap, so the close button has to take the tree off the map at
  // once.
  EXPECT_EQ(childOf<TechnologyTreeLayer>(map), nullptr);
}

}  // namespace
