// The debug menu after its direct login against the local server: the eleven entries, the map-run
// road of entry 2, the screens of entries 3 to 10, the battle demo's sides, the spare actions,
// the title layer's exit, the arena trial demo in a world with development requests, and the
// pictures of the menu, the checker and the skeleton demo:
//   TW_SHOTS=out build/tests/test_devtools --gtest_filter='DebugMenuShots*'
#include <algorithm>
#include <fstream>

#include "../core/login_test_support.h"
#include "platform/scene/render_queue.h"
#include "platform/scene/transition.h"
#include "platform/ui/grid_list.h"
#include "battle/scene/battle_scene.h"
#include "core/global_vars.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "devtools/demo_scenes.h"
#include "devtools/file_check.h"
#include "devtools/game_scene.h"
#include "devtools/roguelike/rl_map_scene.h"
#include "devtools/maze/maze_layer.h"
#include "devtools/quillfen/quillfen_demos.h"
#include "devtools/spine_anim_demo.h"
#include "economy/shop_model.h"
#include "formation/formation_scene.h"
#include "heroes/cart_role_layer.h"
#include "heroes/farm_layer.h"
#include "heroes/farm_model.h"
#include "heroes/role_list_scene.h"
#include "heroes/technology_tree_layer.h"
#include "heroes/workshop_layer.h"
#include "hub/main_scene.h"
#include "map/model/card_model.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "run/card_main_layer.h"
#include "run/map_event_screens.h"
#include "ui/screen_hooks.h"

namespace logintest {
namespace {

// Each test begins with no server and no scene. It calls loggedIn() for a menu whose login is
// complete, or startServer() and startMenu() separately when it needs the menu as it stands before
// login.
class DebugMenuTest : public LoginTest {
 protected:
  // The hero pages and the technology tree are installed after the base set-up, for the entries
  // that open them later. A test needs no installation step of its own.
  void SetUp() override {
    LoginTest::SetUp();
    installHeroPages();
    installTechnologyTree();
  }
  // laterScreens() outlives the fixture, so it goes back to a default-constructed value here.
  // Otherwise a screen registered for one test would still be registered in the next.
  void TearDown() override {
    laterScreens() = LaterScreens{};
    LoginTest::TearDown();
  }
  // One frame is stepped before the scene is handed back. The server entry may not exist yet at
  // that point, so callers wait for serverEntry() themselves.
  std::shared_ptr<GameScene> startMenu() {
    auto scene = GameScene::create();
    director()->runWithScene(scene);
    director()->step(1.f / 60);
    return scene;
  }
  /// The menu logged in through its server entry.
  std::shared_ptr<GameScene> loggedIn(const std::string& world = "") {
    startServer(false, world);
    auto scene = startMenu();
    EXPECT_TRUE(runUntil([&] { return scene->serverEntry() != nullptr; }));
    // GoogleTest's ASSERT macros need a void function, so the wait above is an EXPECT and this
    // return keeps the tap below off a null entry. The caller then gets a menu that is not logged
    // in, with the failure already recorded.
    if (!scene->serverEntry()) return scene;
    tapOn(scene->serverEntry());
    EXPECT_TRUE(runUntil([&] { return scene->menu()->isVisible(); }));
    settle();
    return scene;
  }
  // Tags run from 1 to 11 in the order of the menu. The result is null when no child has the tag
  // or when the child is not a Text.
  tw::ui::Text* entry(GameScene& s, int tag) { return dynamic_cast<tw::ui::Text*>(s.menu()->getChildByTag(tag)); }
  // Returns the request names sent after the last occurrence of `first`. The search runs from the
  // back, and base() of a reverse iterator points one place past the element found: for A, Login,
  // B, C and "Login" the result is B, C. It is empty both when the name is absent and when nothing
  // followed it.
  std::vector<std::string> namesAfter(const std::string& first) const {
    auto all = requestNames();
    auto it = std::find(all.rbegin(), all.rend(), first);
    if (it == all.rend()) return {};
    return std::vector<std::string>(it.base(), all.end());
  }
};

TEST_F(DebugMenuTest, ElevenEntriesShowAfterLoginAndNoLineHoldsTheToken) {
  // The capture has to start before the login, because the lines to be searched are printed while
  // it runs.
  testing::internal::CaptureStdout();
  auto scene = loggedIn();
  const std::string printed = testing::internal::GetCapturedStdout();
  // The search below proves something only if a token was really received, so this is checked
  // first.
  ASSERT_FALSE(TOKEN.empty());
  EXPECT_EQ(printed.find(TOKEN), std::string::npos);
  EXPECT_NE(printed.find("Login reply with the keys: "), std::string::npos);

  EXPECT_EQ(scene->menu()->getTag(), 10000);
  EXPECT_FALSE(scene->titleLayer()->isVisible());
  const char* labels[] = {"战斗demo", "地图场景",   "角色详情",   "资源农场", "锻造界面", "商店卖东西啦~",
                          "小朋友~要不要来张贴纸", "3.12 植树节", "贝塞尔曲线", "碰撞吧！少年！", "roguelike"};
  const tw::Size visible = director()->getVisibleSize();
  ASSERT_EQ(GameScene::entries().size(), 11u);
  // Tags count from 1 and the labels array from 0. Each entry sits 40 below the one before: entry
  // 1 at the visible height minus 40 with z-order 1001, entry 11 at minus 440 with 1011.
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    auto* text = entry(*scene, i);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), labels[i - 1]);
    EXPECT_EQ(text->getPosition(), (tw::Vec2{visible.width / 2, visible.height - 40.f * float(i)}));
    EXPECT_EQ(text->getLocalZOrder(), 1000 + i);
    EXPECT_TRUE(text->isVisibleInTree());
  }
  // The digit sample's font and picture ship.
  auto* digits = tw::ui::find<tw::ui::TextBMFont>(scene.get(), "lbl_digits");
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->getString(), "1234567890");
  EXPECT_TRUE(tw::Files::instance().exists(GameScene::kDigitFont));
  EXPECT_TRUE(tw::Files::instance().exists("fonts/num_blue_30.png"));
}

TEST_F(DebugMenuTest, MapRunEntrySendsItsRoadAndEntersTheMap) {
  // Both rounds expect the same three requests and the same arrival on the map: a refused
  // ChangeTaskPosition shows its message but does not stop the road. A refused StartTask does, as
  // the next test shows.
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "ChangeTaskPosition refused" : "all accepted");
    auto scene = loggedIn();
    // The refusal is set after the login and before the tap, so that it meets the request of the
    // map-run entry.
    if (refused) server->refuse("ChangeTaskPosition", 3, "不行");
    TASK_ID = "10101";
    tapOn(entry(*scene, 2));
    // The flag is already up when the tap returns, before any reply is awaited. That is what makes
    // the second tap below a tap on a busy entry.
    EXPECT_TRUE(scene->mapRunBusy());
    tapOn(entry(*scene, 2));  // ignored while the road is out
    ASSERT_TRUE(runUntil([&] { return runningName() == "MapScene"; }));
    settle();
    auto road = namesAfter("Login");
    // Requests that follow the first three are cut off, as they are not part of the road. Taking
    // the minimum means resize can shrink the list but not pad it: two names stay two, and the
    // comparison then fails plainly.
    road.resize(std::min<std::size_t>(road.size(), 3));
    EXPECT_EQ(road, (std::vector<std::string>{"ChangeTaskPosition", "CancelTask", "StartTask"}));
    // A count of one shows that the second tap sent nothing.
    EXPECT_EQ(server->requests("ChangeTaskPosition").size(), 1u);
    EXPECT_EQ(server->requests("ChangeTaskPosition").front().body["teamInfo"], json::array({1, 2, 4, 3}));
    EXPECT_EQ(server->requests("StartTask").front().body["taskId"], "10101");
    if (refused) {
      ASSERT_FALSE(ui->toasts.empty());
      EXPECT_EQ(ui->toasts.front().text, "不行");
    }
    // The second round starts its own server and menu, so the scene goes first, then the server,
    // then the recorded toasts. A leftover toast would otherwise be taken for the refusal's
    // message at the front of the list.
    director()->reset();
    stopServer();
    ui->toasts.clear();
  }
}

TEST_F(DebugMenuTest, RefusedStartTaskStaysOnTheMenuAndFreesTheEntry) {
  auto scene = loggedIn();
  server->refuse("StartTask", 5, "体力不足");
  tapOn(entry(*scene, 2));
  settle();
  EXPECT_EQ(runningName(), "GameScene");
  // With the flag down again the entry can be tapped for another try. If it stayed up after a
  // refusal, the entry would be dead until a new menu was made.
  EXPECT_FALSE(scene->mapRunBusy());
  ASSERT_FALSE(ui->toasts.empty());
  EXPECT_EQ(ui->toasts.back().text, "体力不足");
}

TEST_F(DebugMenuTest, EntriesThreeToNineOpenTheirLayersAndTenAndElevenTheirScenes) {
  auto scene = loggedIn();
  struct Case {
    int tag;
    const char* what;
    // Tells by dynamic type whether the added node is the layer expected for the entry.
    std::function<bool(tw::Node*)> is;
  };
  const Case cases[] = {
      {4, "manor", [](tw::Node* n) { return dynamic_cast<FarmLayer*>(n) != nullptr; }},
      {5, "workshop", [](tw::Node* n) { return dynamic_cast<WorkShopLayer*>(n) != nullptr; }},
      {6, "map shop", [](tw::Node* n) { return dynamic_cast<ShopLayer*>(n) != nullptr; }},
      {7, "card bag", [](tw::Node* n) { return dynamic_cast<CardMainLayer*>(n) != nullptr; }},
      {8, "tech tree", [](tw::Node* n) { return dynamic_cast<TechnologyTreeLayer*>(n) != nullptr; }},
      {9, "Bezier demo", [](tw::Node* n) { return dynamic_cast<BezierLayer*>(n) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The layer an entry opens is found by comparing the menu's children before and after the tap,
    // so the test needs no name or tag for it. The old pointers are only compared, not followed.
    std::vector<tw::Node*> before;
    for (const auto& ch : scene->getChildren()) before.push_back(ch.get());
    tapOn(entry(*scene, c.tag));
    settle(2);
    tw::Node* added = nullptr;
    for (const auto& ch : scene->getChildren())
      if (std::find(before.begin(), before.end(), ch.get()) == before.end()) added = ch.get();
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(c.is(added));
    if (c.tag == 7) {
      auto team = scene->cardBagTeam();
      ASSERT_NE(team, nullptr);
      EXPECT_EQ(team->depot_cards.size(), 6u);
      EXPECT_LE(team->equip_cards.size(), 6u);
      EXPECT_EQ(team->hp, 5);
      EXPECT_EQ(team->hpMax, 5);
      // The cards are keyed by sid, whose order need not follow the index, so the indices are
      // gathered and sorted before they are compared.
      std::vector<int> depotIndex, equipIndex;
      for (const auto& [sid, card] : team->depot_cards) depotIndex.push_back(card->index);
      for (const auto& [sid, card] : team->equip_cards) {
        // Active skill cards may lie in the depot but must not be among the equipped ones, which
        // is why the equipped count is bounded by 6 and not fixed.
        EXPECT_NE(card->typeId(), CardModel::CARD_TYPE.ACTIVE_SKILL);
        equipIndex.push_back(card->index);
      }
      std::sort(depotIndex.begin(), depotIndex.end());
      std::sort(equipIndex.begin(), equipIndex.end());
      EXPECT_EQ(depotIndex, (std::vector<int>{1, 2, 3, 4, 5, 6}));
      // The equipped cards are numbered without gaps from 1, however many there are: three cards
      // must carry 1, 2 and 3.
      for (std::size_t i = 0; i < equipIndex.size(); ++i) EXPECT_EQ(equipIndex[i], int(i) + 1);
    }
    // The layer is taken off again so that each round starts from the plain menu and the next
    // layer is the one new child.
    added->removeFromParent();
    settle(1);
  }
  // Entry 3: the detail page of hero 10, whom the world's player owns.
  std::vector<std::string> notices;
  GameNotice::setToastSink([&](const std::string& t) { notices.push_back(t); });
  tapOn(entry(*scene, 3));
  settle(2);
  // The sink holds a reference to the local `notices`, so it is replaced before that vector goes
  // out of scope.
  GameNotice::setToastSink({});
  EXPECT_TRUE(notices.empty());
  auto* page = dynamic_cast<CartRoleLayer*>(scene->getChildByName("CartRoleLayer"));
  ASSERT_NE(page, nullptr);
  page->removeFromParent();
  // Entry 10 replaces the scene.
  tapOn(entry(*scene, 10));
  settle(2);
  EXPECT_NE(dynamic_cast<PhysicsWorldScene*>(director()->getRunningScene()), nullptr);
  // Entry 11 makes a new roguelike board the running scene.
  auto again = loggedIn();
  // Entry 10 has replaced the first menu, so this entry is tapped on a menu of its own login.
  tapOn(entry(*again, 11));
  settle(2);
  EXPECT_NE(dynamic_cast<RLMapScene*>(director()->getRunningScene()), nullptr);
}

TEST_F(DebugMenuTest, TheHeroDetailEntryOpensHeroTenWithAPassiveToLevelAndEquipmentToChange) {
  auto scene = loggedIn();
  tapOn(entry(*scene, 3));
  settle(2);
  auto* page = dynamic_cast<CartRoleLayer*>(scene->getChildByName("CartRoleLayer"));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->root->isVisible());
  EXPECT_EQ(page->Label_name->getString(), "雪团喵");
  EXPECT_EQ(page->Label_level->getString(), "4");
  EXPECT_TRUE(page->equips[1].icon && page->equips[1].icon->isVisible()) << "a worn cloth";
  // Its passive skill has the experience for the next level: the level-up is offered and sent.
  ASSERT_TRUE(page->passiveIcon->isVisible());
  tapOn(page->passiveIcon);
  // The level-up layer opens as a child of the hero page, not of the scene, so it is looked for
  // there.
  CartPassiveSkillLevelupLayer* levelup = nullptr;
  for (const auto& c : page->getChildren())
    if (auto* l = dynamic_cast<CartPassiveSkillLevelupLayer*>(c.get())) levelup = l;
  ASSERT_NE(levelup, nullptr);
  EXPECT_TRUE(levelup->Button_upgrade->isVisible());
  EXPECT_TRUE(levelup->Button_upgrade->isEnabled());
  tapOn(levelup->Button_upgrade);
  settle(2);
  ASSERT_EQ(server->requests("role.SkillLevelUp").size(), 1u);
  EXPECT_EQ(server->requests("role.SkillLevelUp").front().body["roleId"], 10);
  // The label is read after the reply has been handled, so it shows that the open layer refreshed
  // itself without being opened again.
  EXPECT_EQ(levelup->currentLevel->getString(), "2");
  // The layer is closed before the page beneath it. The back button must then remove the page from
  // the menu, so the lookup by name finds nothing.
  tapOn(levelup->Button_close);
  tapOn(page->Button_back);
  EXPECT_EQ(scene->getChildByName("CartRoleLayer"), nullptr);

  // The equipment change of its weapon slot lists the depot's weapons; one goes on the hero.
  auto change = CartRoleChangeEquipLayer::create(10, 1, [] {});
  scene->addChild(change, 20000);
  // Half a second of frames runs before the grid's items are counted and tapped.
  for (int i = 0; i < 30; ++i) director()->step(1.f / 60);
  EXPECT_GE(change->grid->getItemCount(), 3u);
  // Cells are named "eq_" followed by the piece's id, so this one is weapon piece 5003.
  auto* cell = change->grid->getInnerContainer()->getChildByName<tw::ui::Widget>("eq_5003");
  ASSERT_NE(cell, nullptr);
  tapOn(tw::ui::find(cell, "img_eq_bg_0"));
  // The one button both equips and removes, and its label tells which. It reads kEquip for the
  // chosen piece and turns to kRemove once the change has been accepted and the piece is in the
  // hero's weapon slot.
  EXPECT_EQ(change->lbl_equipment->getString(), CartRoleChangeEquipLayer::kEquip);
  tapOn(change->but_wanneng);
  settle(2);
  ASSERT_EQ(server->requests("role.ChangeEquipment").size(), 1u);
  EXPECT_EQ(server->requests("role.ChangeEquipment").front().body["weapon"], "5003");
  EXPECT_TRUE(GameData::getInstance().getRoles()->roles["10"]["weapon"].contains("5003"));
  EXPECT_EQ(change->lbl_equipment->getString(), CartRoleChangeEquipLayer::kRemove);
}

TEST_F(DebugMenuTest, BattleDemoSidesAndItsRunWithoutHeroesOfItsClasses) {
  auto scene = loggedIn();
  // The monster team of the demo has three monsters: the fourth place stays empty.
  const auto rows = GameScene::demoMonsterRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_TRUE(rows[0].is_object());
  EXPECT_TRUE(rows[3].is_null());
  // A row's place in the team is its index plus one: row 0 becomes fighter 1, and the null row 3
  // leaves place 4 without an entry in the map.
  auto right = scene->getRightTeam(rows);
  EXPECT_EQ(right->fighters.size(), 3u);
  EXPECT_EQ(right->fighters.count(4), 0u);
  EXPECT_EQ(right->fighters.at(1)->lv, 1);
  // Two kinds of empty row, a blank id and a null, stand before a real one. The monster at index 2
  // must still land on place 3: skipped rows do not move the later ones up.
  const std::vector<json> odd{json{{"id", ""}}, nullptr, json{{"id", 100002}}};
  auto partial = scene->getRightTeam(odd);
  EXPECT_EQ(partial->fighters.size(), 1u);
  EXPECT_EQ(partial->fighters.count(3), 1u);

  // The default world's heroes are of classes 1 to 5: the left side stays empty and the
  // battle ends at once.
  EXPECT_TRUE(scene->getLeftTeam()->fighters.empty());
  tapOn(entry(*scene, 1));
  settle(2);
  ASSERT_NE(dynamic_cast<BattleScene*>(director()->getRunningScene()), nullptr);
  // These ten seconds of frames have no expectation after them. The battle has to get through them
  // with nobody on the left side.
  for (int i = 0; i < 600; ++i) director()->step(1.f / 60);
}

TEST_F(DebugMenuTest, LeftSideTakesHeroesOfClassesFifteenToEighteen) {
  auto scene = loggedIn();
  auto roles = GameData::getInstance().getRoles();
  ASSERT_NE(roles, nullptr);
  // Builds a hero record with id 100 plus its class, so class 17 becomes hero 117. Its level is 7
  // on purpose, to differ from the level 1 the demo gives its fighters.
  auto hero = [](int clazz, json init) {
    return json{{"id", 100 + clazz}, {"clazz", clazz}, {"name", "h"},  {"initSkills", init},
                {"skill1", 501},     {"skill2", 502},   {"initialWeapon", 30001}, {"roleSkill", json::object()},
                {"hpMax", 100},      {"lv", 7}};
  };
  // The three records vary the initial skills: one skill and a zero, a single skill, and an empty
  // list. All three must still give a fighter.
  roles->roles["117"] = hero(17, {60001, 0});
  roles->roles["115"] = hero(15, {60002});
  roles->roles["116"] = hero(16, json::array());
  auto left = scene->getLeftTeam();
  ASSERT_EQ(left->fighters.size(), 3u);
  EXPECT_EQ(left->fighters.count(2), 0u);  // no hero of class 18
  // Places follow the class and not the order of the ids: class 17 stands first, 15 third and 16
  // fourth. Place 2 stays free and the others do not close up.
  const std::pair<int, int> placed[] = {{1, 17}, {3, 15}, {4, 16}};
  for (auto [pos, clazz] : placed) {
    SCOPED_TRACE(pos);
    auto f = left->fighters.at(pos);
    EXPECT_EQ(f->clazz, json(clazz));
    // The record says level 7, yet the fighter has level 1. The weapon type comes from the
    // record's initialWeapon, turned from the number 30001 into text.
    EXPECT_EQ(f->lv, 1);
    EXPECT_EQ(f->ap, 0);
    EXPECT_EQ(f->weaponType, "30001");
  }
  EXPECT_EQ(scene->roles.size(), roles->roles.size());
  // Weapon skeletons from the main-hand table by weapon type; an unknown type keeps its name.
  std::vector<std::shared_ptr<Fighter>> fighters{left->fighters.at(1), left->fighters.at(3)};
  // Place 3 gets a type the table does not hold and a name set beforehand, while place 1 keeps
  // 30001, which the table does hold. One call thus covers both the filled-in and the untouched
  // case.
  left->fighters.at(3)->weaponType = "99999";
  left->fighters.at(3)->weaponSpineName = "kept";
  GameScene::addWeaponSpineName(fighters);
  EXPECT_FALSE(left->fighters.at(1)->weaponSpineName.empty());
  EXPECT_EQ(left->fighters.at(3)->weaponSpineName, "kept");
}

TEST_F(DebugMenuTest, TitleLayerExitStopsTheManorAndShopTimers) {
  auto scene = loggedIn();
  // The destructor puts both globals back to false even when an ASSERT below leaves the test
  // early, so later tests do not run with them switched on.
  struct Flags {
    Flags() { ISUSE_FARM = ISUSE_SHOP = true; }
    ~Flags() { ISUSE_FARM = ISUSE_SHOP = false; }
  } flags;
  auto& data = GameData::getInstance();
  ASSERT_TRUE(data.getFarm() && data.getShop());
  data.getFarm()->startListen();
  data.getShop()->startListen();
  // Non-zero scheduler ids show that both timers were really started. Without this the unchanged
  // countdown at the end would prove nothing.
  ASSERT_NE(data.getFarm()->FarmScheduler, 0u);
  ASSERT_NE(data.getShop()->ShopScheduler, 0u);
  const auto before = data.getShop()->secendDown;
  director()->replaceScene(tw::Scene::create());
  director()->step(1.f / 60);
  // Three seconds pass after the menu has left, time enough for a countdown that was still running
  // to change its value.
  for (int i = 0; i < 3 * 60; ++i) director()->step(1.f / 60);
  EXPECT_EQ(data.getShop()->secendDown, before);  // the shop's countdown no longer runs
}

TEST_F(DebugMenuTest, SpareActionsOpenTheirScreensOrSayTheyAreMissing) {
  auto scene = loggedIn();
  using S = GameScene::Spare;
  const struct {
    const char* what;
    void (*act)(GameScene&);
    const char* printed;
  } missing[] = {{"skill study", S::skillStudy, "CartSkillStudyLayer"},
                 {"armour shop", S::armourShop, "ArmorShopScene"},
                 {"task list", S::taskList, "TaskListLayer"},
                 {"cat information", S::catInformation, "CartCatInformationScene"},
                 {"weapon shop", S::weaponShop, "WeaponShopScene"},
                 {"career choice", S::careerChoice, "SelectCareerScene"}};
  for (const auto& m : missing) {
    SCOPED_TRACE(m.what);
    // Output is captured anew for each action, so one action's message cannot satisfy the check of
    // another.
    testing::internal::CaptureStdout();
    m.act(*scene);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string(m.printed) + " does not exist"), std::string::npos) << out;
  }
  testing::internal::CaptureStdout();
  S::generatorSample(*scene);
  const std::string sample = testing::internal::GetCapturedStdout();
  int count = 0;
  // Only digits are looked at, so whatever separates the numbers does not matter. There must be
  // 100 of them, each from 1 to 3.
  for (char c : sample)
    if (c >= '0' && c <= '9') {
      ++count;
      EXPECT_TRUE(c >= '1' && c <= '3');
    }
  EXPECT_EQ(count, 100);
  S::maze(*scene);
  bool maze = false;
  for (const auto& ch : scene->getChildren()) maze = maze || dynamic_cast<MazeLayer*>(ch.get()) != nullptr;
  EXPECT_TRUE(maze);

  const struct {
    const char* what;
    void (*act)(GameScene&);
    std::function<bool(tw::Scene*)> is;
  } scenes[] = {
      {"checker", S::animationChecker, [](tw::Scene* s) { return dynamic_cast<FileCheckScene*>(s) != nullptr; }},
      {"skeleton demo", S::skeletonDemo, [](tw::Scene* s) { return dynamic_cast<SpineAnimDemo*>(s) != nullptr; }},
      {"skeleton demo 2", S::skeletonDemo2, [](tw::Scene* s) { return dynamic_cast<SpineAnimDemo*>(s) != nullptr; }},
      {"hero list", S::heroList, [](tw::Scene* s) { return dynamic_cast<RoleListScene*>(s) != nullptr; }},
      {"hero list with sides", S::heroListWithSides,
       [](tw::Scene* s) {
         auto* r = dynamic_cast<RoleListScene*>(s);
         // The plain hero list is a RoleListScene too, so the type alone does not tell the two
         // actions apart. The debug flag and both teams must be set as well.
         return r && r->isDebug && r->leftTeam && r->rightTeam;
       }},
      {"title screen", S::titleScreen, [](tw::Scene* s) { return dynamic_cast<BeginScene*>(s) != nullptr; }},
      {"hub", S::hub, [](tw::Scene* s) { return dynamic_cast<MainScene*>(s) != nullptr; }},
  };
  for (const auto& c : scenes) {
    SCOPED_TRACE(c.what);
    // Each action replaces the running scene, so each case gets a fresh menu. The step before the
    // action makes that menu the running scene, and the step after it brings in the scene the
    // action asked for.
    auto menu = GameScene::create();
    director()->replaceScene(menu);
    director()->step(1.f / 60);
    c.act(*menu);
    director()->step(1.f / 60);
    EXPECT_TRUE(c.is(director()->getRunningScene()));
    settle(2);
  }
}

TEST_F(DebugMenuTest, TrialDemoListsPlayersAndFightsTheChosenAttackTeam) {
  // The development world is a sibling directory of the default one, so its path is built from the
  // default's parent.
  loggedIn((std::filesystem::path(tw::localserver::defaultWorldDir()).parent_path() / "world_dev").string());
  auto demo = demo::Test::create();
  director()->replaceScene(demo);
  ASSERT_TRUE(runUntil([&] { return demo->cells.size() == 3; }));
  settle();
  std::vector<std::string> names;
  for (auto* cell : demo->cells) names.push_back(tw::ui::find<tw::ui::Text>(cell, "name")->getString());
  // The names are sorted so that the order in which the demo lists the players does not matter.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"喵队长", "森林阿喵", "雪原小白"}));
  EXPECT_EQ(demo->playerData["森林阿喵"], 201);

  // The sides: the own attack team (slots 1-3) against the chosen player's (slots 1 and 3).
  const json reply = *server->fixtureReply("GetPlayerInfo");  // the default case: no player
  EXPECT_EQ(reply.value("status", 0), 4);
  // The positions map a slot to a hero id. Slot 1 holds hero 2 and slot 3 holds hero 5. Slot 2
  // with id 0 and slot 5 with a text give no fighter, so two remain, on places 1 and 3.
  json theirs = {{"arenaAtkPosition", {{"1", 2}, {"2", 0}, {"3", 5}, {"5", "x"}}},
                 {"roles", {{"2", {{"selectedWeaponSkills", {{"1", 60101}}}, {"weapon", {{"type", 30011}}}}},
                            {"5", {{"selectedWeaponSkills", {{"1", 60401}}}, {"weapon", {{"type", 30041}}}}}}}};
  auto [left, right] = demo::Test::getPvpBattleInfo(theirs);
  EXPECT_EQ(left->fighters.size(), 3u);
  ASSERT_EQ(right->fighters.size(), 2u);
  EXPECT_EQ(right->fighters.count(2), 0u);
  EXPECT_EQ(right->fighters.at(1)->clazz, json(2));
  EXPECT_EQ(right->fighters.at(1)->hp, 1200);  // the arena table's hpMax
  // The type comes from the weapon in the player's own record, 30011 for hero 2, and is kept as
  // text.
  EXPECT_EQ(right->fighters.at(1)->weaponType, "30011");
  EXPECT_EQ(right->fighters.at(3)->weaponType, "30041");
  // completeRoleData: the table row under the record's fields, then its roleAttribute.
  const json merged = demo::Test::completeRoleData(3, json{{"lv", 9}, {"pAtk", 5}, {"roleAttribute", {{"pAtk", 77}}}});
  // The three layers show in the three values. hpMax is in neither part of the record, so the
  // table's 1200 stands; lv 9 comes from the record; pAtk is 5 in the record but ends as 77,
  // because roleAttribute is laid over it last and then dropped.
  EXPECT_EQ(merged["hpMax"], 1200);
  EXPECT_EQ(merged["lv"], 9);
  EXPECT_EQ(merged["pAtk"], 77);
  EXPECT_FALSE(merged.contains("roleAttribute"));

  // "编队" pushes the arena attack formation over the demo, which comes back when it pops.
  tapOn(demo->formationButton);
  director()->step(1.f / 60);
  EXPECT_NE(dynamic_cast<FormationScene*>(director()->getRunningScene()), nullptr);
  settle(2);
  director()->popScene();
  director()->step(1.f / 60);
  // The pointers are compared to show that the same demo came back, not a new one of the same
  // type.
  ASSERT_EQ(director()->getRunningScene(), demo.get());

  // Choosing a player fetches its state and starts the trial battle (one request per tap).
  demo::Test* raw = demo.get();
  auto* cell = *std::find_if(demo->cells.begin(), demo->cells.end(), [](tw::ui::Widget* c) {
    return tw::ui::find<tw::ui::Text>(c, "name")->getString() == "森林阿喵";
  });
  tapOn(cell);
  EXPECT_TRUE(raw->busy);
  // This tap falls while the demo is busy. The single GetPlayerInfo counted at the end shows that
  // it was ignored.
  tapOn(cell);
  // The fight comes in through a turn-off-tiles transition of 0.4 s.
  ASSERT_TRUE(runUntil([&] { return dynamic_cast<tw::TransitionTurnOffTiles*>(director()->getRunningScene()) != nullptr; }));
  auto* tiles = dynamic_cast<tw::TransitionTurnOffTiles*>(director()->getRunningScene());
  EXPECT_NE(dynamic_cast<BattleScene*>(tiles->nextScene()), nullptr);
  const int all = static_cast<int>(tiles->tiles().size());
  // Twelve frames are 0.2 s, half of the transition, so some tiles but not all must have turned
  // off.
  for (int i = 0; i < 12; ++i) director()->step(1.f / 60);
  ASSERT_EQ(director()->getRunningScene(), tiles) << "still turning off at 0.2 s";
  EXPECT_GT(tiles->tilesOn(), 0);
  EXPECT_LT(tiles->tilesOn(), all);
  // Fourteen more frames make 26, about 0.43 s, just past the transition's end, so the battle
  // itself must now be the running scene.
  for (int i = 0; i < 14; ++i) director()->step(1.f / 60);
  EXPECT_NE(dynamic_cast<BattleScene*>(director()->getRunningScene()), nullptr) << "the fight after 0.4 s";
  settle(2);
  ASSERT_EQ(server->requests("GetPlayerInfo").size(), 1u);
  EXPECT_EQ(server->requests("GetPlayerInfo").front().body["playerId"], 201);
}

// A second tap on a player while its "GetPlayerInfo" is out (its reply held back) sends
// nothing more and starts no fight.
TEST_F(DebugMenuTest, TheTrialDemoAsksOnceForAPlayerWhileTheReplyIsOut) {
  loggedIn((std::filesystem::path(tw::localserver::defaultWorldDir()).parent_path() / "world_dev").string());
  auto demo = demo::Test::create();
  director()->replaceScene(demo);
  ASSERT_TRUE(runUntil([&] { return demo->cells.size() == 3; }));
  settle();
  server->fail("GetPlayerInfo", Failure::NoReply);
  tw::ui::Widget* cell = demo->cells.front();
  const int masks = ui->masksAdded;  // one a request the client sends (the fake mask takes no tap)
  tapOn(cell);
  // The request has to be at the server before the next taps, so that they surely fall in the time
  // the reply is out.
  ASSERT_TRUE(runUntil([&] { return server->requests("GetPlayerInfo").size() == 1; }));
  tapOn(cell);
  // Another player's cell is ignored as well: the wait blocks the whole list, not just the cell
  // that was tapped.
  tapOn(demo->cells.back());
  // One second of frames gives a stray second request time to go out and be counted. The masks are
  // compared as a difference because the login and the player list added theirs earlier.
  for (int i = 0; i < 60; ++i) director()->step(1.f / 60);
  EXPECT_EQ(ui->masksAdded - masks, 1) << "the client sent one request";
  EXPECT_EQ(server->requests("GetPlayerInfo").size(), 1u);
  EXPECT_EQ(director()->getRunningScene(), demo.get());
}

TEST_F(DebugMenuTest, OnlyAWorldWithTheSwitchAnswersDevelopmentRequests) {
  // A world holding the player list's file, falling back to the default world.
  const auto world = tmp / "world_switch";
  std::filesystem::create_directories(world);
  std::ofstream(world / "GetAllPlayerId.json") << R"({"someone": 9})";
  std::ofstream(world / "fallback") << tw::localserver::defaultWorldDir();
  // The round without the switch has to come first, since the file that turns it on stays in the
  // world directory once written.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    if (on) std::ofstream(world / "development") << "on\n";
    loggedIn(world.string());
    auto demo = demo::Test::create();
    director()->replaceScene(demo);
    settle();
    // The list file has one player, hence one cell with the switch on. With it off the request
    // still reaches the server, but the list stays empty and no toast appears.
    EXPECT_EQ(demo->cells.size(), on ? 1u : 0u);
    EXPECT_TRUE(ui->toasts.empty());
    EXPECT_EQ(server->requests("GetAllPlayerId").size(), 1u);
    director()->reset();
    stopServer();
  }
}

class DebugMenuShots : public DebugMenuTest {
 protected:
  // Without TW_SHOTS, or with it empty, no picture is made, while the test around the call still
  // runs its steps and checks. The extra frame lets the scene catch up with the latest change
  // before it is drawn.
  void shot(const std::string& name) {
    const char* dir = std::getenv("TW_SHOTS");
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    tw::GLBackend& gl = testsupport::headlessGl();
    director()->step(1.f / 60);
    tw::RenderQueue q;
    director()->setClearColor(tw::Color4F{0, 0, 0, 1});
    director()->render(q, gl);
    std::string why;
    EXPECT_TRUE(gl.saveScreenshot(std::string(dir) + "/" + name, &why)) << why;
  }
};

TEST_F(DebugMenuShots, MenuCheckerAndSkeletonDemo) {
  // The server and the menu are started separately here because loggedIn() would be past the state
  // that the first picture shows.
  startServer(false);
  auto scene = startMenu();
  ASSERT_TRUE(runUntil([&] { return scene->serverEntry() != nullptr; }));
  shot("debug_menu_before_login.png");
  tapOn(scene->serverEntry());
  ASSERT_TRUE(runUntil([&] { return scene->menu()->isVisible(); }));
  settle();
  shot("debug_menu.png");
  director()->replaceScene(FileCheckScene::create());
  settle(2);
  shot("file_check.png");
  auto demo = SpineAnimDemo::create();
  director()->replaceScene(demo);
  settle(2);
  demo->showHitEffect("Burn");
  // The effect is moved on by 0.2 s so that the picture catches it under way and not at its first
  // frame.
  director()->step(0.2f);
  shot("skeleton_demo.png");
}

}  // namespace
}  // namespace logintest
