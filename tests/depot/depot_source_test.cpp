// Item sources over the hub world: the rows an item's sources give (endless, arena, task rows
// with their stars and locks, the free text last), the closing paths and their callback, and a
// task row that opens the task detail over the running scene at z-order 2000 after saving the
// depot's way back, which returns to the material tab on the item with its current count.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "depot_test_support.h"

#include "data/conf/conf_catalogue.h"
#include "data/player_model.h"
#include "depot/source_layers.h"
#include "run/task_system_model.h"
#include "ui/screen_hooks.h"
#include "core/global_vars.h"
#include "formation/formation_scene.h"
#include "map/scene/map_scene.h"
#include "run/task_complete_layers.h"
#include "run/task_hall_link.h"
#include "taskhall/task_hall_install.h"
#include "taskhall/task_hall_rules.h"
#include "taskhall/task_hall_screens.h"

namespace depottest {
namespace {

class SourcePopup : public DepotTest {
 protected:
  void SetUp() override {
    DepotTest::SetUp();
    auto tasks = GameData::getInstance().getTask();
    ASSERT_TRUE(tasks);
    tasks->taskList["20101"] = {{"id", 20101}, {"name", "幽暗森林"}, {"difficulty", 3}, {"isUnlocked", true}};
    tasks->taskList["20102"] = {{"id", 20102}, {"name", "熔岩洞窟"}, {"difficulty", 5}, {"isUnlocked", false}};
    tasks->taskList["20103"] = {{"id", 20103}, {"name", "天空之城"}, {"difficulty", 12}, {"isUnlocked", "yes"}};
  }
  MaterialSourceLayout* open(const json& item, MaterialSourceLayout::Callback cb = {}) {
    auto pop = MaterialSourceLayout::create(item, std::move(cb));
    scene->addChild(pop, 10);
    kept.push_back(pop);  // alive for the test even once closed
    popIn();
    return pop.get();
  }
  static std::vector<std::string> kinds(const std::vector<std::shared_ptr<SourceRow>>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r->type);
    return out;
  }
  static int litStars(SourceRow* row) {
    int n = 0;
    for (int i = 1; i <= 8; ++i) n += shown(row->content(), "img_shine_" + std::to_string(i)) ? 1 : 0;
    return n;
  }
  std::vector<json> detailIds;
  std::vector<std::shared_ptr<tw::Node>> kept;
};

TEST_F(SourcePopup, RowsFollowTheSourceCodesWithTheTextLast) {
  auto factory = MaterialSourceLayout::create();
  const struct {
    json item;
    std::vector<std::string> rows;
  } cases[] = {
      {{{"source", {911, 119}}, {"sourceText", ""}}, {"endless", "arena"}},
      {{{"source", {10101}}, {"sourceText", "主线关卡掉落"}}, {"task", "text"}},
      {{{"source", {20101, 911, 20102}}}, {"task", "endless", "task"}},
      {{{"sourceText", "商店购买"}}, {"text"}},
      {{{"source", 119}}, {"arena"}},  // one code given alone
      {{{"source", json::array()}, {"sourceText", ""}}, {}},
      {json::object(), {}},
      {{{"source", "911"}}, {"endless"}},  // a code as text
      {{{"source", {"x", 119}}}, {"arena"}},  // what is no code gives no row
      {{{"source", "x"}}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kinds(factory->getMaterialResource(c.item)), c.rows) << c.item.dump();
  }
  auto text = factory->getMaterialResource({{"source", {10101}}, {"sourceText", "主线关卡掉落"}});
  ASSERT_EQ(text.size(), 2u);
  EXPECT_EQ(textOf(text[1]->content(), "lbl_desc"), "主线关卡掉落");
}

TEST_F(SourcePopup, EndlessAndArenaRowsTakeNoTapAndATaskRowShowsItsStarsAndLock) {
  laterScreens().taskDetail = [this](const json& id) {
    detailIds.push_back(id);
    return tw::Node::create();
  };
  auto* pop = open({{"id", 10003}, {"rareRank", 2}, {"icon", "item/10003.png"},
                    {"source", {911, 119, 20101, 20102, 20103}}, {"sourceText", ""}});
  ASSERT_EQ(kinds(pop->rows()), (std::vector<std::string>{"endless", "arena", "task", "task", "task"}));
  SourceRow* endless = pop->rows()[0].get();
  SourceRow* arena = pop->rows()[1].get();
  EXPECT_EQ(textOf(endless->content(), "lbl_task_name"), "无尽模式中获得");
  EXPECT_EQ(textOf(arena->content(), "lbl_task_name"), "竞技场中获得");
  tapOn(endless->content());
  tapOn(arena->content());
  EXPECT_TRUE(detailIds.empty());
  EXPECT_EQ(pop->getParent(), scene.get());  // a tap on a row does not close the pop-up
  const struct {
    int row;
    const char* name;
    int lit;
    bool open;
  } rows[] = {{2, "幽暗森林", 3, true}, {3, "熔岩洞窟", 5, false}, {4, "天空之城", 8, false}};
  for (const auto& r : rows) {
    SourceRow* row = pop->rows()[r.row].get();
    EXPECT_EQ(textOf(row->content(), "lbl_task_name"), r.name);
    EXPECT_EQ(litStars(row), r.lit) << r.name;
    EXPECT_EQ(shown(row->content(), "lbl_enter"), r.open) << r.name;
    EXPECT_EQ(shown(row->content(), "lbl_lock"), !r.open) << r.name;
    EXPECT_EQ(shown(row->content(), "img_clock"), !r.open) << r.name;
  }
  // Locked rows do nothing; the open one opens its task.
  tapOn(tw::ui::find(pop->rows()[3]->content(), "btn_bg"));
  tapOn(tw::ui::find(pop->rows()[4]->content(), "btn_bg"));
  EXPECT_TRUE(detailIds.empty());
  EXPECT_EQ(pop->getParent(), scene.get());
  sounds.clear();
  tapOn(tw::ui::find(pop->rows()[2]->content(), "btn_bg"));
  ASSERT_EQ(detailIds.size(), 1u);
  EXPECT_EQ(detailIds[0], 20101);
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/button.wav"}));
  EXPECT_EQ(pop->getParent(), scene.get());  // the pop-up stays under the detail
}

TEST_F(SourcePopup, CloseButtonAndOutsideTapCallTheCallbackOnceTheBackgroundDoesNot) {
  const json item = {{"id", 10003}, {"source", {911}}};
  for (const char* way : {"btn_close", "outside", "pnl_bg"}) {
    int calls = 0;
    auto* pop = open(item, [&calls] { ++calls; });
    auto keep = pop->shared_from_this();
    sounds.clear();
    if (std::string(way) == "outside") {
      tap({5, 5});
    } else if (std::string(way) == "pnl_bg") {
      auto* bg = tw::ui::find(pop->content(), "pnl_bg");
      tap(bg->convertToWorldSpace({4, 4}));
    } else {
      tapIn(pop->content(), way);
    }
    step(0.1f);
    EXPECT_FALSE(pop->getParent()) << way;
    EXPECT_EQ(calls, std::string(way) == "pnl_bg" ? 0 : 1) << way;
    EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/back.wav"})) << way;
    pop->close();  // a second close calls nothing
    EXPECT_EQ(calls, std::string(way) == "pnl_bg" ? 0 : 1) << way;
  }
}

TEST_F(SourcePopup, TheTwinClosesWithoutItsCallbackAndItsRowsHaveNoClock) {
  int calls = 0;
  auto twin = ItemSource::create({{"id", 10003}, {"source", {20102, 20101}}}, [&calls] { ++calls; });
  scene->addChild(twin, 10);
  popIn();
  EXPECT_FALSE(shown(twin->rows()[0]->content(), "img_clock"));
  EXPECT_TRUE(shown(twin->rows()[0]->content(), "lbl_lock"));
  sounds.clear();
  tapIn(twin->content(), "btn_close");
  EXPECT_FALSE(twin->getParent());
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound/ui/button.wav"}));
  EXPECT_EQ(calls, 0);
  auto again = ItemSource::create({{"id", 10003}, {"source", {911}}}, [&calls] { ++calls; });
  scene->addChild(again, 10);
  popIn();
  tap({5, 5});
  step(0.1f);
  EXPECT_FALSE(again->getParent());
  EXPECT_EQ(calls, 0);
}

// The depot's material tab -> the stone panel's source button -> a task row: the task detail of
// that id lies over the running scene at z-order 2000 and the way back is saved on the item.
// A task started there ends on the result page, which runs the saved way back (here run
// directly): the depot on the material tab with the item's detail and its count of then.
TEST_F(SourcePopup, ATaskRowOpensTheDetailOverTheDepotAndTheWayBackReturnsToTheItem) {
  GameData::getInstance().getTask()->taskList["10101"] = {
      {"id", 10101}, {"name", "村外小径"}, {"difficulty", 1}, {"isUnlocked", true}};
  std::vector<std::pair<json, tw::Node*>> opened;
  laterScreens().taskDetail = [&opened](const json& id) {
    auto n = tw::Node::create();
    n->setName("TaskDetailLayer");
    opened.emplace_back(id, n.get());
    return n;
  };
  RiskLayer* map = openMap();
  tapIn(map, "Button_depot");
  popIn();
  auto* depot = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(depot);
  ItemLayer* panel = depot->itemLayer();
  tapCell(panel, 10003);
  auto* detail = dynamic_cast<StackDetailLayout*>(panel->detail());
  ASSERT_TRUE(detail);
  player().delCurSceneData();  // the way back must come from the row itself
  tapOn(tw::ui::find(detail->content(), "btn_source"));
  popIn();
  auto* pop = findKind<MaterialSourceLayout>(running());
  ASSERT_TRUE(pop);
  ASSERT_EQ(kinds(pop->rows()), (std::vector<std::string>{"task", "text"}));
  tapOn(tw::ui::find(pop->rows()[0]->content(), "btn_bg"));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].first, 10101);
  EXPECT_EQ(opened[0].second->getParent(), running());
  EXPECT_EQ(opened[0].second->getLocalZOrder(), MaterialSourceLayout::kTaskDetailZ);
  EXPECT_TRUE(player().isBackPreviousScene());

  // The run brought 4 more of the material; the result page takes the way back.
  DepotManager::add(10003, 4);
  player().backPreviousScene();
  popIn();
  auto* back = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(back);
  ASSERT_TRUE(back->itemLayer());
  EXPECT_EQ(back->itemLayer()->tab(), ItemLayer::TAB_MATERIAL);
  ASSERT_TRUE(back->itemLayer()->detail());
  EXPECT_EQ(back->itemLayer()->detail()->record()["id"], 10003);
  EXPECT_EQ(back->itemLayer()->detail()->record()["count"], 9);
}

TEST_F(SourcePopup, WithTheTaskHallATaskStartedFromASourceRowComesBackToTheItem) {
  // The real task detail, from the task hall's installer (taken out again however the test ends).
  installTaskHall();
  struct Uninstall {
    ~Uninstall() {
      setTaskHallTasks(nullptr);
      setTaskHallFactories({}, {});
      laterScreens().taskDetail = nullptr;
      MaterialItemLayer::setTaskUnlockedLookup({});
      ADVANCE = false;
    }
  } uninstall;
  auto& p = player();
  p.energy = 40;
  // The quick-start account: the first task's tutorial would lead its result page to the hub.
  ADVANCE = true;
  RiskLayer* map = openMap();
  tapIn(map, "Button_depot");
  popIn();
  auto* depot = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(depot);
  tapCell(depot->itemLayer(), 10003);
  auto* detail = dynamic_cast<StackDetailLayout*>(depot->itemLayer()->detail());
  ASSERT_TRUE(detail);
  const long long held = DepotManager::getCountById(10003);
  p.delCurSceneData();
  tapOn(tw::ui::find(detail->content(), "btn_source"));
  popIn();
  auto* pop = findKind<MaterialSourceLayout>(running());
  ASSERT_TRUE(pop);
  ASSERT_FALSE(pop->rows().empty());
  ASSERT_EQ(pop->rows()[0]->type, "task");
  tapOn(tw::ui::find(pop->rows()[0]->content(), "btn_bg"));
  popIn();
  TaskDetailLayer* task = nullptr;
  for (const auto& c : running()->getChildren())
    if (auto* t = dynamic_cast<TaskDetailLayer*>(c.get())) task = t;
  ASSERT_TRUE(task) << "the task hall's detail over the depot";
  EXPECT_EQ(task->getLocalZOrder(), MaterialSourceLayout::kTaskDetailZ);
  EXPECT_TRUE(p.isBackPreviousScene());

  // Start: the formation, then the map run of that task.
  server->clearRequests();
  tapOn(task->startButton());
  step(0.02f);
  auto* formation = dynamic_cast<FormationScene*>(running());
  ASSERT_TRUE(formation);
  if (formation->formationData.empty()) formation->formationData = {{"1", 1}};
  tapOn(formation->btnStart);
  settle();
  settle();
  step(0.5f, 2);
  ASSERT_TRUE(dynamic_cast<MapScene*>(running())) << running()->getName();
  EXPECT_EQ(lastBody("StartTask")["taskId"], json(10101));

  // The run brings 4 more of the material; its result page takes the way back to the depot.
  EXPECT_TRUE(p.isBackPreviousScene()) << "the way back survives the start";
  DepotManager::add(10003, 4);
  // The result page over a plain scene (the map scene's own controls would take the tap).
  auto holder = tw::Scene::create();
  holder->setName("Holder");
  director()->replaceScene(holder);
  step(1.f / 60);
  auto page = TaskCompleteRewardLayer::create(json::array({json::array({{{"id", 0}, {"count", 1}}})}));
  holder->addChild(page);
  for (int i = 0; i < 5 && !dynamic_cast<DepotScene*>(running()); ++i) {
    step(0.5f);
    tap({30, 700});
    step(1.f / 60, 2);
  }
  popIn();
  auto* back = dynamic_cast<DepotScene*>(running());
  ASSERT_TRUE(back) << "running: " << running()->getName() << ", page exit " << page->exitState << ", page " << page->page;
  ASSERT_TRUE(back->itemLayer());
  EXPECT_EQ(back->itemLayer()->tab(), ItemLayer::TAB_MATERIAL);
  ASSERT_TRUE(back->itemLayer()->detail());
  EXPECT_EQ(back->itemLayer()->detail()->record()["id"], 10003);
  EXPECT_EQ(back->itemLayer()->detail()->record()["count"], held + 4);
}

TEST_F(SourcePopup, WithoutAnInstalledDetailTheRowOpensNothing) {
  laterScreens().taskDetail = nullptr;
  auto* pop = open({{"id", 10003}, {"source", {20101}}});
  tapOn(tw::ui::find(pop->rows()[0]->content(), "btn_bg"));
  for (const auto& c : running()->getChildren())
    EXPECT_NE(c->getLocalZOrder(), MaterialSourceLayout::kTaskDetailZ) << c->getName();
  EXPECT_EQ(pop->getParent(), scene.get());
}

TEST_F(SourcePopup, TheIngredientPopUpListsTheChosenIngredientsSources) {
  PropConf props;
  ASSERT_TRUE(props.load());
  json item = *props.get(ConfId(20002));  // 3 of material 10001 and a prop 20001
  props.unload();
  item["count"] = 1;
  json ingredients = json::array();
  for (const Ingredient& in : DepotCommon::propFormula(item)) ingredients.push_back(DepotCommon::ingredientRecord(in));
  ASSERT_EQ(ingredients.size(), 2u);
  ingredients[1]["source"] = {911, 119};
  ingredients[1]["sourceText"] = "";
  auto d = PropDetailLayout::create(item, {});
  scene->addChild(d);
  d->showPropResource(item, ingredients, "left");
  popIn();
  ASSERT_TRUE(d->resource());
  auto* box = tw::ui::find(d->resource(), "img_res_bg");
  ASSERT_TRUE(box);
  auto rowsIn = [box] {
    std::vector<std::string> out;
    for (const auto& c : box->getChildren())
      if (auto* r = dynamic_cast<SourceRow*>(c.get())) out.push_back(r->type);
    return out;
  };
  EXPECT_EQ(rowsIn(), (std::vector<std::string>{"task", "text"}));
  tapOn(tw::ui::find(d->resource(), "right"));
  EXPECT_EQ(rowsIn(), (std::vector<std::string>{"endless", "arena"}));
  tapOn(tw::ui::find(d->resource(), "left"));
  EXPECT_EQ(rowsIn(), (std::vector<std::string>{"task", "text"}));
}

class SourceShots : public SourcePopup {};

TEST_F(SourceShots, ThePopUpWithEveryKindOfRow) {
  auto* pop = open({{"id", 10003}, {"rareRank", 2}, {"icon", "item/10003.png"},
                    {"source", {20101, 20102, 911, 119}}, {"sourceText", "主线关卡掉落"}});
  ASSERT_EQ(pop->rows().size(), 5u);
  shot("depot_material_source.png");
}

// The shipped data agrees both ways: an item that names a task of the task hall as its source
// is among that task's possible drops, and every drop of a main or elite task names the task
// among its item's sources. Over every row of every shipped table.
TEST(DepotSourceData, ItemSourcesAndTaskDropsAgreeOverEveryShippedItem) {
  namespace fs = std::filesystem;
  const fs::path conf = fs::path(TW_SOURCE_DIR) / "res" / "conf";
  std::map<std::string, json> items, tasks;  // by id
  for (const auto& entry : fs::directory_iterator(conf)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const json table = json::parse(in, nullptr, false);
    if (!table.is_object()) continue;
    const std::string file = entry.path().filename().string();
    const bool hallTasks = file.rfind("Task_Main_", 0) == 0 || file.rfind("Task_Elite_", 0) == 0;
    for (const auto& [id, row] : table.items()) {
      if (!row.is_object()) continue;
      if (hallTasks) tasks[id] = row;
      else if (row.contains("source")) items[id] = row;
    }
  }
  ASSERT_FALSE(tasks.empty());
  ASSERT_GE(items.size(), 5u);
  auto dropsOf = [](const json& task) {
    std::set<std::string> ids;
    for (const auto& d : taskhall::dropEntries(task)) ids.insert(ConfId(d["id"]).key());
    return ids;
  };
  auto sourcesOf = [](const json& item) {
    std::set<std::string> codes;
    const json s = item["source"];
    for (const auto& c : s.is_array() ? s : json::array({s}))
      if (c.is_number() || c.is_string()) codes.insert(ConfId(c).key());
    return codes;
  };
  for (const auto& [id, item] : items) {
    for (const std::string& code : sourcesOf(item)) {
      if (code == "911" || code == "119") continue;  // the endless mode, the arena
      SCOPED_TRACE("item " + id + ", source " + code);
      ASSERT_TRUE(tasks.count(code)) << "no task of that id";
      EXPECT_TRUE(dropsOf(tasks[code]).count(id)) << "the task's possible drops leave the item out";
    }
  }
  for (const auto& [taskId, task] : tasks) {
    for (const std::string& id : dropsOf(task)) {
      SCOPED_TRACE("task " + taskId + ", drop " + id);
      ASSERT_TRUE(items.count(id)) << "a drop without an item row that has sources";
      EXPECT_TRUE(sourcesOf(items[id]).count(taskId)) << "the item does not name the task";
    }
  }
  // Materials 10001 to 10003 come from task 10101, as their panels say.
  for (const char* id : {"10001", "10002", "10003"}) EXPECT_TRUE(dropsOf(tasks["10101"]).count(id)) << id;
}

}  // namespace
}  // namespace depottest
