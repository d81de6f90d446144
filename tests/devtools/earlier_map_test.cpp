// The earlier map panels over fixture section data, a fixture run's spoils and squad and a
// fixture mission model, played through their real layouts on the manual clock. EarlierMapShots
// writes a picture of each of the nine widgets:
//   TW_SHOTS=out build/tests/test_devtools --gtest_filter='EarlierMapShots*'
#include <cmath>
#include <fstream>
#include <numbers>

#include "../data/data_test_util.h"
#include "core/global_vars.h"
#include "core/item_icon.h"
#include "data/conf/conf_catalogue.h"
#include "demo_support.h"
#include "devtools/earlier_map/earlier_map_overlays.h"
#include "devtools/earlier_map/earlier_map_panels.h"
#include "devtools/earlier_map/earlier_minimaps.h"
#include "map/map_manager.h"
#include "platform/render/resources.h"
#include "platform/render/sprite.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "run/battle_prepare_layer.h"
#include "run/task_system_model.h"
#include "ui/pop_layout_effect.h"

namespace demotest {
namespace {

using nlohmann::json;
using tw::Vec2;

json readFixture(const std::string& name) {
  std::ifstream in(std::string(TW_SOURCE_DIR) + "/tests/devtools/fixtures/" + name);
  return json::parse(in);
}

class EarlierMapTest : public DemoTest {
 protected:
  void SetUp() override {
    DemoTest::SetUp();
    datatest::useRealResources();
    // Pictures resolve through the search path, as in the client.
    tw::setPathResolver([](const std::string& n) { return tw::Files::instance().resolve(n); });
    ASSERT_TRUE(GameData::getInstance().init(datatest::loginFixture()));
    lookups = std::make_unique<tw::ui::LookupCollector>();
    earliermap::setSection(EarlierSectionData::fromJson(readFixture("earlier_section.json")));
  }
  void TearDown() override {
    if (lookups) {
      EXPECT_TRUE(lookups->reports().empty()) << lookups->reports().front();
    }
    lookups.reset();
    earliermap::setSection(nullptr);
    MapManager::getInstance().purge();
    TASK_ID = "";
    DemoTest::TearDown();
    tw::setPathResolver(nullptr);
    GameData::getInstance().clear();
  }
  static MapManager& run() { return MapManager::getInstance(); }
  /// A run squad: heroes 1 and 3 in formation slots 1 and 3, hero 5 outside the formation.
  static void squad() {
    run().teamData = json::parse(R"({
      "1": {"id": 1, "characterIcon": "ui/sample/icon.png", "hp": 50, "hpMax": 100, "ap": 2, "apMax": 8},
      "3": {"id": 3, "characterIcon": "ui/sample/icon.png", "hp": 100, "hpMax": 100, "ap": 8, "apMax": 8},
      "5": {"id": 5, "characterIcon": "ui/sample/icon.png", "hp": 0, "hpMax": 0}})");
    run().teamFormation = json{{"1", 1}, {"3", 3}};
  }
  void openPopup() { step(0.1f, 8); }
  std::unique_ptr<tw::ui::LookupCollector> lookups;
};

// ---------------------------------------------------------------- minimaps

TEST_F(EarlierMapTest, StraightMinimapPlacesMarkersOnTheirStepsAndShowsActingPoints) {
  auto m = LineMiniMapLayer::create();
  scene->addChild(m);
  EXPECT_DOUBLE_EQ(m->mapLength, 10.0 * STEP_LENGTH);
  struct Case { double p; float x; };
  for (const Case c : {Case{0, 69}, Case{750, 241.5f}, Case{1500, 414}, Case{150, 103.5f}}) {
    SCOPED_TRACE(c.p);
    EXPECT_FLOAT_EQ(m->getRealPositionByMapPosition(c.p).x, c.x);
    EXPECT_FLOAT_EQ(m->getRealPositionByMapPosition(c.p).y, 73);
  }
  EXPECT_FLOAT_EQ(m->arrowImage->getPosition().x, 69);
  m->changeArrowPosition(750);
  EXPECT_FLOAT_EQ(m->arrowImage->getPosition().x, 241.5f);

  // Two monsters, the boss and the collection point; exits and shops get no marker.
  ASSERT_EQ(m->markers.size(), 4u);
  const std::string files[] = {LineMiniMapLayer::kMonster, LineMiniMapLayer::kMonster, LineMiniMapLayer::kBoss,
                               LineMiniMapLayer::kCollection};
  const float xs[] = {69, 172.5f, 379.5f, 241.5f};
  const bool shown[] = {true, false, true, true};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m->markers[k].first->getName(), files[k]);
    EXPECT_FLOAT_EQ(m->markers[k].first->getPosition().x, xs[k]);
    EXPECT_EQ(m->markers[k].first->isVisible(), shown[k]);
  }
  // A point that stops acting hides on the next update and shows again when it acts again.
  m->markers[0].second->isEnable = false;
  m->markers[1].second->isEnable = true;
  EXPECT_TRUE(m->markers[0].first->isVisible());
  m->update();
  EXPECT_FALSE(m->markers[0].first->isVisible());
  EXPECT_TRUE(m->markers[1].first->isVisible());
  m->markers[0].second->isEnable = true;
  m->update();
  EXPECT_TRUE(m->markers[0].first->isVisible());
}

TEST_F(EarlierMapTest, CircularMinimapRunsClockwiseFromTheTopAndWraps) {
  int taps = 0;
  auto m = MiniMapLayer::create([&] { ++taps; });
  m->setPosition({500, 300});
  scene->addChild(m);
  const double L = 2 * MiniMapLayer::LOOP_LENGTH;
  EXPECT_DOUBLE_EQ(m->mapLength, L);
  struct Case { double p; float x, y; double deg; };
  for (const Case c : {Case{0, 75, 127, 0}, Case{L / 4, 127, 75, 90}, Case{L / 2, 75, 23, 180},
                       Case{3 * L / 4, 23, 75, 270}}) {
    for (double shift : {0.0, L, 3 * L, -L}) {
      SCOPED_TRACE(testing::Message() << c.p << " + " << shift);
      auto [pos, a] = m->getRealPositionByMapPosition(c.p + shift);
      EXPECT_NEAR(pos.x, c.x, 1e-3);
      EXPECT_NEAR(pos.y, c.y, 1e-3);
      EXPECT_NEAR(a * 180 / std::numbers::pi, c.deg, 1e-6);
    }
  }
  m->changeArrowPosition(L / 4 + L);
  EXPECT_NEAR(m->arrowImage->getPosition().x, 127, 1e-3);
  EXPECT_NEAR(m->arrowImage->getRotation(), 90, 1e-3);

  // The exits stand at the middle of their steps.
  ASSERT_EQ(m->exits.size(), 2u);
  const double mids[] = {2.5 * STEP_LENGTH, 10.5 * STEP_LENGTH};
  for (size_t k = 0; k < 2; ++k) {
    const Vec2 want = m->getRealPositionByMapPosition(mids[k]).first;
    EXPECT_NEAR(m->exits[k]->getPosition().x, want.x, 1e-3);
    EXPECT_NEAR(m->exits[k]->getPosition().y, want.y, 1e-3);
  }

  // Facing left mirrors the pointer on both axes, once.
  m->changeArrowDirection(MiniMapLayer::ARROW_DIRECTION_RIGHT);
  EXPECT_FLOAT_EQ(m->arrowImage->getScaleX(), 1);
  m->changeArrowDirection(MiniMapLayer::ARROW_DIRECTION_LEFT);
  m->changeArrowDirection(MiniMapLayer::ARROW_DIRECTION_LEFT);
  EXPECT_FLOAT_EQ(m->arrowImage->getScaleX(), -1);
  EXPECT_FLOAT_EQ(m->arrowImage->getScaleY(), -1);
  m->changeArrowDirection(MiniMapLayer::ARROW_DIRECTION_RIGHT);
  EXPECT_FLOAT_EQ(m->arrowImage->getScaleX(), 1);

  // A tap on the panel calls the callback on release.
  press({575, 375});
  EXPECT_EQ(taps, 0);
  release({575, 375});
  EXPECT_EQ(taps, 1);
  tap({400, 100});
  EXPECT_EQ(taps, 1);
}

TEST_F(EarlierMapTest, MinimapsWithoutSectionDataKeepEverythingAtTheStart) {
  earliermap::setSection(nullptr);  // the manager holds no map either
  auto line = LineMiniMapLayer::create();
  auto ring = MiniMapLayer::create();
  EXPECT_TRUE(line->markers.empty());
  EXPECT_TRUE(ring->exits.empty());
  EXPECT_FLOAT_EQ(line->getRealPositionByMapPosition(300).x, 69);
  auto [pos, a] = ring->getRealPositionByMapPosition(300);
  EXPECT_FALSE(std::isnan(a));
  EXPECT_FLOAT_EQ(pos.y, 127);
}

// ---------------------------------------------------------------- world zoom

TEST_F(EarlierMapTest, WorldZoomOffsetIsClampedToTheWorld) {
  const tw::Size screen{1334, 750};
  struct Case { Vec2 at; Vec2 offset; };
  for (const Case c : {Case{{300, 250}, {360, 140}}, Case{{480, 320}, {0, 0}}, Case{{1060, 590}, {-469, -265}},
                       Case{{0, 0}, {469, 265}}, Case{{760, 200}, {-469, 240}}}) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
    const Vec2 d = MapWorldScene::zoomOffset(c.at, screen);
    EXPECT_FLOAT_EQ(d.x, c.offset.x);
    EXPECT_FLOAT_EQ(d.y, c.offset.y);
  }
}

TEST_F(EarlierMapTest, WorldSceneZoomsOntoTheRegionThenOpensTheRunsMap) {
  ASSERT_TRUE(run().loadMap("10100", "10100", json::object())) << run().lastError();
  auto world = MapWorldScene::create(6);
  ASSERT_NE(world->destImage, nullptr);
  EXPECT_EQ(world->destImage->getName(), "huoshan");
  EXPECT_TRUE(world->destImage->isVisible());
  EXPECT_FALSE(tw::ui::find<tw::ui::Widget>(world->worldLayer.get(), "milin")->isVisible());
  director()->replaceScene(world);
  step(0.1f);
  ASSERT_EQ(director()->getRunningScene(), world.get());
  const Vec2 start = world->getPosition();
  step(0.1f, 14);  // at most 1.5 s since the entry
  EXPECT_FLOAT_EQ(world->getScale(), 1);
  EXPECT_TRUE(world->destImage->isVisible());
  EXPECT_EQ(world->nameImage->getOpacity(), 255);
  if (tw::Audio::instance().isAvailable()) {
    EXPECT_EQ(tw::Audio::instance().currentMusic(), MapWorldScene::kMusic);
  }
  step(0.1f, 6);  // at least 2.0 s
  EXPECT_FALSE(world->destImage->isVisible());  // blinked twice, then hidden
  EXPECT_EQ(world->nameImage->getOpacity(), 0);
  step(0.1f, 3);  // past 2.1 s: zoomed and handed over
  EXPECT_FLOAT_EQ(world->getScale(), 2);
  EXPECT_NEAR(world->getPosition().x - start.x, -469, 1e-2);
  EXPECT_NEAR(world->getPosition().y - start.y, -265, 1e-2);
  EXPECT_TRUE(world->zoomDone);
  EXPECT_TRUE(world->mapOpened);
  step(0.1f);
  EXPECT_NE(director()->getRunningScene(), world.get());
}

TEST_F(EarlierMapTest, WorldSceneWithoutAMapStaysAndSaysSo) {
  auto world = MapWorldScene::create(1);
  director()->replaceScene(world);
  step(0.1f, 25);
  EXPECT_TRUE(world->zoomDone);
  EXPECT_FALSE(world->mapOpened);
  EXPECT_EQ(director()->getRunningScene(), world.get());
}

// ---------------------------------------------------------------- bag

TEST_F(EarlierMapTest, EmptyBagShowsAHundredEmptyCells) {
  auto bag = MapBagLayer::create(scene.get());
  scene->addChild(bag);
  EXPECT_EQ(bag->spoilsCount, 0);
  EXPECT_EQ(bag->spoilsListView1->getItemCount(), 100u);
  EXPECT_EQ(bag->lbl_bagVolume->getString(), "0/100");
  EXPECT_FALSE(tw::ui::find<tw::ui::Widget>(bag->spoilsListView1->getItem(0), "icon")->isVisible());
}

TEST_F(EarlierMapTest, BagListsTheRunsSpoilsWithoutTaskItemsAndSwitchesTabs) {
  run().spoils = json::parse(R"({
    "47001": {"count": 3}, "46001": {"count": 2}, "46999": {"count": 1},
    "30001": {"equipmentId": 30001, "count": 1, "sid": "e1"}, "47002": {"count": 1}, "45999": {"count": 4}})");
  auto bag = MapBagLayer::create(scene.get());
  scene->addChild(bag);
  openPopup();
  ASSERT_EQ(bag->spoilsCount, 4);
  EXPECT_EQ(bag->spoilsListView1->getItemCount(), 100u);
  EXPECT_EQ(bag->lbl_bagVolume->getString(), "4/100");
  struct Cell { json id; const char* num; };
  // In the spoils' order: 30001, 45999, 47001, 47002.
  const Cell cells[] = {{30001, nullptr}, {45999, "4"}, {47001, "3"}, {47002, nullptr}};
  for (size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    tw::ui::Widget* c = bag->spoilsListView1->getItem(k);
    const ItemIcon icon = getItemIconInfo(cells[k].id);
    EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(c, "icon")->getTextureFile(), icon.path);
    EXPECT_EQ(tw::ui::find<tw::ui::ImageView>(c, "bg")->getTextureFile(), "common/r" + std::to_string(icon.quality) + "f.png");
    auto* num = tw::ui::find<tw::ui::Text>(c, "num");
    EXPECT_EQ(num->isVisible(), cells[k].num != nullptr);
    if (cells[k].num) {
      EXPECT_EQ(num->getString(), cells[k].num);
    }
  }
  // Task items never show: the fifth cell is the first empty one.
  EXPECT_FALSE(tw::ui::find<tw::ui::Widget>(bag->spoilsListView1->getItem(4), "icon")->isVisible());

  // The tabs, tapped through the scene.
  EXPECT_TRUE(bag->btn_commonItemPress->isVisible());
  EXPECT_FALSE(bag->btn_commonItemNormal->isVisible());
  tapOn(bag->btn_taskItemNormal);
  EXPECT_TRUE(bag->btn_taskItemPress->isVisible());
  EXPECT_FALSE(bag->btn_taskItemNormal->isVisible());
  EXPECT_TRUE(bag->btn_commonItemNormal->isVisible());
  EXPECT_FALSE(bag->btn_commonItemPress->isVisible());
  EXPECT_TRUE(bag->spoilsListView2->isVisible());
  EXPECT_FALSE(bag->spoilsListView1->isVisible());
  EXPECT_FALSE(bag->lbl_bagVolume->isVisible());
  tapOn(bag->btn_commonItemNormal);
  EXPECT_TRUE(bag->spoilsListView1->isVisible());
  EXPECT_TRUE(bag->lbl_bagVolume->isVisible());
  EXPECT_EQ(bag->lbl_bagVolume->getString(), "4/100");

  // The back button sounds on the press and closes on the release.
  press(centreOf(bag->backButton));
  EXPECT_EQ(sounds.back(), "sound/ui/back.wav");
  EXPECT_EQ(countOnScene("MapBagLayer"), 1u);
  release(centreOf(bag->backButton));
  EXPECT_EQ(countOnScene("MapBagLayer"), 0u);
}

TEST_F(EarlierMapTest, FullBagAddsNoEmptyCellsAndClosesOnAnOutsideTap) {
  for (int k = 0; k < 120; ++k) run().spoils[std::to_string(47001 + k)] = {{"count", 1}};
  auto bag = MapBagLayer::create();
  scene->addChild(bag);
  openPopup();
  EXPECT_EQ(bag->spoilsListView1->getItemCount(), 120u);
  EXPECT_EQ(bag->lbl_bagVolume->getString(), "120/100");
  tap({30, 30});
  EXPECT_EQ(countOnScene("MapBagLayer"), 0u);
}

// ---------------------------------------------------------------- chapter chooser

TEST_F(EarlierMapTest, ChooserOffersTheChaptersThreeLevelsAndOpensTheEntryPanel) {
  PassMainConf levels;
  ASSERT_TRUE(levels.load());
  const char* ids[] = {"10101", "10102", "10103"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    auto c = MapChooseLayer::create(1);
    scene->addChild(c);
    openPopup();
    EXPECT_EQ(c->lbl_title->getString(), "喵喵村");
    tw::ui::Widget* buttons[] = {c->btn_easy, c->btn_normal, c->btn_hard};
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(buttons[j], "lbl_cost")->getString(), "精力:10");
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(buttons[j], "lbl_name")->getString(), levels.get(ConfId(ids[j]))->value("name", ""));
    }
    TASK_ID = "";
    tapOn(buttons[k]);
    EXPECT_EQ(TASK_ID, ids[k]);
    auto* panel = c->getChildByName<BattlePrepareLayer>(BattlePrepareLayer::kName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->taskId, ids[k]);
    c->exit();
  }
  levels.unload();
}

TEST_F(EarlierMapTest, ChooserOfAnUnknownChapterOffersNothingAndCloses) {
  auto c = MapChooseLayer::create("99");
  scene->addChild(c);
  openPopup();
  EXPECT_FALSE(c->hasChapter);
  EXPECT_FALSE(c->btn_easy->isVisible());
  EXPECT_FALSE(c->btn_hard->isVisible());
  c->choose(1);
  EXPECT_EQ(c->getChildByName(BattlePrepareLayer::kName), nullptr);
  tap({60, 60});  // Panel_list
  EXPECT_EQ(countOnScene("MapChooseLayer"), 0u);
}

// ---------------------------------------------------------------- cart

TEST_F(EarlierMapTest, CartMenuFansOutOneFifteenthApartAndFoldsBack) {
  auto cart = MapCartLayer::create();
  scene->addChild(cart);
  tw::ui::Widget* buttons[] = {cart->bagButton, cart->teamButton, cart->editTeamButton, cart->taskButton};
  for (auto* b : buttons) EXPECT_FALSE(b->isVisible());
  EXPECT_FALSE(cart->isMenuShow());
  cart->showMenu();
  EXPECT_TRUE(cart->isMenuShow());
  auto at = [&](int k) { return buttons[k - 1]->getPosition().distance(MapCartLayer::menuPlace(k)) < 1e-3; };
  // Button k starts at (k - 1) / 15 s and reaches its place 0.1 s later.
  step(0.01f);  // 0.01
  EXPECT_TRUE(cart->bagButton->isVisible());
  EXPECT_FALSE(cart->teamButton->isVisible());
  step(0.05f);  // 0.06
  EXPECT_FALSE(cart->teamButton->isVisible());
  EXPECT_FALSE(at(1));
  step(0.015f);  // 0.075
  EXPECT_TRUE(cart->teamButton->isVisible());
  EXPECT_FALSE(cart->editTeamButton->isVisible());
  step(0.03f);  // 0.105
  EXPECT_TRUE(at(1));
  EXPECT_EQ(cart->bagButton->getOpacity(), 255);
  EXPECT_FALSE(at(2));
  step(0.055f);  // 0.16
  EXPECT_FALSE(at(2));
  step(0.015f);  // 0.175
  EXPECT_TRUE(at(2));
  EXPECT_FALSE(cart->taskButton->isVisible());
  step(0.065f);  // 0.24
  EXPECT_TRUE(at(3));
  EXPECT_TRUE(cart->taskButton->isVisible());
  EXPECT_FALSE(at(4));
  step(0.05f);  // 0.29
  EXPECT_FALSE(at(4));
  EXPECT_LT(cart->taskButton->getOpacity(), 255);
  step(0.02f);  // 0.31
  EXPECT_TRUE(at(4));
  EXPECT_EQ(cart->taskButton->getOpacity(), 255);
  step(0.31f);
  for (int k = 1; k <= 4; ++k) EXPECT_LT(buttons[k - 1]->getPosition().distance(MapCartLayer::menuPlace(k)), 1e-3);
  cart->hideMenu();
  EXPECT_FALSE(cart->isMenuShow());
  step(0.05f);
  EXPECT_TRUE(cart->taskButton->isVisible());
  step(0.3f);
  for (auto* b : buttons) {
    EXPECT_FALSE(b->isVisible());
    EXPECT_LT(b->getPosition().distance(MapCartLayer::kMenuClosed), 1e-3);
    EXPECT_EQ(b->getOpacity(), 0);
  }
}

TEST_F(EarlierMapTest, CartButtonsReportTheirEventsUntilDisabled) {
  std::vector<std::pair<int, tw::ui::TouchEventType>> events;
  auto cart = MapCartLayer::create([&](int e, tw::ui::Widget*, tw::ui::TouchEventType t) { events.emplace_back(e, t); });
  scene->addChild(cart);
  tapOn(cart->getCartButton());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(MapCartLayer::CART_BUTTON_EVENT_CART, tw::ui::TouchEventType::Began));
  EXPECT_EQ(events[1], std::make_pair(MapCartLayer::CART_BUTTON_EVENT_CART, tw::ui::TouchEventType::Ended));
  cart->showMenu();
  step(0.1f, 4);
  struct Case { tw::ui::Widget* b; int event; };
  for (const Case c : {Case{cart->bagButton, 2}, Case{cart->teamButton, 3}, Case{cart->editTeamButton, 0},
                       Case{cart->taskButton, 5}}) {
    events.clear();
    tapOn(c.b);
    if (c.event == 0) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 2u);
      EXPECT_EQ(events.back().first, c.event);
    }
  }
  cart->disable();
  events.clear();
  for (auto* b : {cart->cartButton, cart->bagButton, cart->teamButton, cart->taskButton}) tapOn(b);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(cart->bagButton->isBright());
}

TEST_F(EarlierMapTest, CartRunsAwayAndStandsSilentWithACallback) {
  auto cart = MapCartLayer::create();
  cart->setPosition({100, 100});
  scene->addChild(cart);
  ASSERT_NE(cart->cartAnim, nullptr);
  EXPECT_EQ(cart->cartAnim->getCurrent()->name(), "stay");
  int done = 0;
  cart->runAway(300, 1.0f, [&] { ++done; });
  EXPECT_EQ(cart->cartAnim->getCurrent()->name(), "walk");
  EXPECT_TRUE(cart->wheelSounding);
  step(0.1f, 9);
  EXPECT_EQ(done, 0);
  step(0.11f);
  EXPECT_EQ(done, 1);
  EXPECT_NEAR(cart->getPosition().x, 400, 1e-3);
  EXPECT_EQ(cart->cartAnim->getCurrent()->name(), "stay");
  EXPECT_FALSE(cart->wheelSounding);

  // Without a callback it keeps walking and the wheel keeps sounding.
  cart->runAway(-100, 0.5f);
  step(0.1f, 7);
  EXPECT_NEAR(cart->getPosition().x, 300, 1e-3);
  EXPECT_EQ(cart->cartAnim->getCurrent()->name(), "walk");
  EXPECT_TRUE(cart->wheelSounding);
  cart->stop();
  EXPECT_FALSE(cart->wheelSounding);

  cart->changeDirection();
  EXPECT_FLOAT_EQ(cart->cartAnim->getScaleX(), -1);
  cart->changeDirection();
  EXPECT_FLOAT_EQ(cart->cartAnim->getScaleX(), 1);

  // A cart that leaves the scene still walking takes its wheel sound with it.
  cart->runAway(50, 1.0f);
  EXPECT_TRUE(cart->wheelSounding);
  cart->removeFromParent();
  EXPECT_FALSE(cart->wheelSounding);
}

TEST_F(EarlierMapTest, CartEffectsPlayOnceThenLeaveAndCallBack) {
  auto cart = MapCartLayer::create();
  scene->addChild(cart);
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    int done = 0;
    if (which == 0) cart->showEffectFallingRocks([&] { ++done; });
    else cart->showEffectBee([&] { ++done; });
    ASSERT_EQ(cart->frontEffectLayer->getChildren().size(), 1u);
    auto* fx = dynamic_cast<tw::SkeletonAnimation*>(cart->frontEffectLayer->getChildren()[0].get());
    ASSERT_NE(fx, nullptr);
    const tw::Size s = cart->rootLayer->getContentSize();
    EXPECT_FLOAT_EQ(fx->getPosition().x, 100 + s.width / 2);
    step(0.1f, 7);
    EXPECT_EQ(done, 0);
    step(0.1f, 2);
    EXPECT_EQ(done, 1);
    step(0.05f, 2);
    EXPECT_TRUE(cart->frontEffectLayer->getChildren().empty());
  }
}

// ---------------------------------------------------------------- mission list

json missions() {
  return json::parse(R"({
    "mainMission": {"9001": {"id": 9001, "name": "主线一", "state": "1", "taskDesc": "去森林", "progress": 2,
      "completeCondition": [{"completeVariety": 1, "id": 0, "num": 5}],
      "taskRewards": [{"id": 50003, "num": 10}, {"id": 47001, "num": 2}, {"id": "50003", "num": 5},
                      {"id": "47001", "num": 1}, {"id": 47002, "num": 1}]}},
    "feederMission": {
      "9101": {"id": 9101, "name": "支线一", "state": "2", "taskDesc": "", "progress": 3,
               "completeCondition": [{"completeVariety": 2, "id": 0, "num": 3}], "taskRewards": []},
      "9102": {"id": 9102, "name": "支线二", "state": "1", "taskDesc": "", "progress": 0,
               "completeCondition": [{"completeVariety": 2, "id": 0, "num": 1}], "taskRewards": []}}})");
}

TEST_F(EarlierMapTest, MissionRowsExpandAndCollapseInPlace) {
  json held = missions();
  auto model = std::make_shared<TaskSystemModel>(held);
  auto l = MapTaskLayer::create(model);
  scene->addChild(l);
  openPopup();
  ASSERT_EQ(l->list->getItemCount(), 5u);
  const char* names[] = {"heading", "closed", "heading", "closed", "closed"};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(l->list->getItem(k)->getName(), names[k]);
  auto text = [](tw::Node* n, const char* name) { return tw::ui::find<tw::ui::Text>(n, name)->getString(); };
  EXPECT_EQ(text(l->list->getItem(0), "Label_text"), "主线任务：");
  EXPECT_EQ(text(l->list->getItem(2), "Label_text"), "支线任务：");
  EXPECT_EQ(text(l->list->getItem(1), "Label_status"), "进行中");
  EXPECT_EQ(text(l->list->getItem(3), "Label_status"), "已完成");

  // Tap the main mission open, through the scene.
  tapOn(tw::ui::find<tw::ui::Widget>(l->list->getItem(1), "Image_background"));
  ASSERT_EQ(l->list->getItemCount(), 5u);
  tw::ui::Widget* open = l->list->getItem(1);
  EXPECT_EQ(open->getName(), "open");
  EXPECT_TRUE(l->isExpanded(1));
  auto* target = tw::ui::find<tw::ui::Widget>(open, "Panel_target");
  EXPECT_EQ(text(target, "Label_value"), "2/5");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(target, "Label_value")->getTextColor(), (tw::Color4B{157, 57, 46, 255}));
  EXPECT_EQ(text(tw::ui::find<tw::ui::Widget>(open, "Panel_description"), "Label_text"), "去森林");
  auto* reward = tw::ui::find<tw::ui::Widget>(open, "Panel_reward");
  EXPECT_EQ(text(reward, "Label_exp_value"), "15");
  const char* nums[] = {"x3", "x1"};
  for (int k = 1; k <= 5; ++k) {
    auto* place = tw::ui::find<tw::ui::Widget>(reward, "Panel_item_" + std::to_string(k));
    EXPECT_EQ(place->isVisible(), k <= 2);
    if (k <= 2) {
      EXPECT_EQ(text(place, "Label_num"), nums[k - 1]);
    }
  }
  // The finished side mission's progress has reached its target: white.
  l->list->jumpToItem(3, {0, 1}, {0, 1});
  tapOn(tw::ui::find<tw::ui::Widget>(l->list->getItem(3), "Image_background"));
  auto* done = tw::ui::find<tw::ui::Widget>(l->list->getItem(3), "Panel_target");
  EXPECT_EQ(text(done, "Label_value"), "3/3");
  EXPECT_EQ(tw::ui::find<tw::ui::Text>(done, "Label_value")->getTextColor(), (tw::Color4B{255, 255, 255, 255}));

  // The title folds it back at the same place.
  l->list->jumpToItem(1, {0, 1}, {0, 1});
  tapOn(tw::ui::find<tw::ui::Widget>(tw::ui::find<tw::ui::Widget>(l->list->getItem(1), "Panel_title"), "Image_background"));
  EXPECT_EQ(l->list->getItem(1)->getName(), "closed");
  EXPECT_FALSE(l->isExpanded(1));
  EXPECT_EQ(l->list->getItem(3)->getName(), "open");

  tapOn(tw::ui::find<tw::ui::Widget>(l->root.get(), "Button_close"));
  EXPECT_EQ(countOnScene("MapTaskLayer"), 0u);
}

TEST_F(EarlierMapTest, MissionListKeepsBothHeadingsWithoutMissions) {
  json held = json::object();
  auto model = std::make_shared<TaskSystemModel>(held);
  auto l = MapTaskLayer::create(model);
  scene->addChild(l);
  ASSERT_EQ(l->list->getItemCount(), 2u);
  EXPECT_EQ(l->list->getItem(0)->getName(), "heading");
  EXPECT_EQ(l->list->getItem(1)->getName(), "heading");
  openPopup();
  tap({30, 30});  // outside the panel
  EXPECT_EQ(countOnScene("MapTaskLayer"), 0u);
}

// ---------------------------------------------------------------- team cards

TEST_F(EarlierMapTest, TeamCardsPackTheRowsAndReportTaps) {
  squad();
  std::vector<int> taps;
  auto l = MapTeamLayer::create(false, [&](int pos) { taps.push_back(pos); });
  scene->addChild(l);
  struct Card { int pos; float x, y, hp, ap; };
  for (const Card c : {Card{1, 359, 280, 50, 25}, Card{3, 515, 280, 100, 100}, Card{5, 359, 52, 0, 0}}) {
    SCOPED_TRACE(c.pos);
    ASSERT_NE(l->card(c.pos), nullptr);
    EXPECT_FLOAT_EQ(l->card(c.pos)->getPosition().x, c.x);
    EXPECT_FLOAT_EQ(l->card(c.pos)->getPosition().y, c.y);
    EXPECT_FLOAT_EQ(l->hpBar(c.pos)->getPercent(), c.hp);
    EXPECT_FLOAT_EQ(l->apBar(c.pos)->getPercent(), c.ap);
  }
  EXPECT_EQ(l->card(2), nullptr);
  // The member without action points got none of 8.
  EXPECT_EQ(run().teamData["5"]["apMax"], 8);
  EXPECT_EQ(run().teamData["5"]["ap"], 0);

  tapOn(l->card(3));
  EXPECT_EQ(sounds.back(), "sound/ui/button.wav");
  tapOn(l->card(1));
  EXPECT_EQ(taps, (std::vector<int>{3, 1}));
  tap({30, 700});  // beside the cards: nothing without touch mode
  EXPECT_EQ(countOnScene("MapTeamLayer"), 1u);
  tapOn(l->backButton);
  EXPECT_EQ(countOnScene("MapTeamLayer"), 0u);

  auto touch = MapTeamLayer::create(json(true));
  scene->addChild(touch);
  EXPECT_FALSE(touch->backButton->isVisible());
  EXPECT_FALSE(MapTeamLayer::create(json("yes"))->isTouchEnabled);
  tap({30, 700});
  EXPECT_EQ(countOnScene("MapTeamLayer"), 0u);
}

TEST_F(EarlierMapTest, HpBarStepsAQuarterOfTheWayThreeTimesThenLands) {
  squad();
  auto l = MapTeamLayer::create(false);
  scene->addChild(l);
  l->changeHp(1, 20, false);
  EXPECT_EQ(run().getRoleByTeamPos(1)->value("hp", 0.0), 70);
  const float want[] = {55, 60, 65, 70, 70};
  for (float w : want) {
    step(0.05f);
    EXPECT_FLOAT_EQ(l->hpBar(1)->getPercent(), w);
  }
  // Percent of hpMax, clamped at hpMax.
  l->changeHp(1, 50, true);
  step(0.05f, 4);
  EXPECT_FLOAT_EQ(l->hpBar(1)->getPercent(), 100);
  // A change the clamp reduces to nothing leaves the bar alone.
  l->hpBar(3)->setPercent(42);
  l->changeHp(3, 30, false);
  step(0.05f, 4);
  EXPECT_FLOAT_EQ(l->hpBar(3)->getPercent(), 42);

  // Two changes at once: both move the bar; it ends on the target of the one that ends last.
  l->changeHp(1, -40, false);  // 60
  step(0.05f, 2);
  l->changeHp(1, -20, false);  // 40
  step(0.05f, 2);
  EXPECT_LT(l->hpBar(1)->getPercent(), 60.1f);
  step(0.05f, 2);
  EXPECT_FLOAT_EQ(l->hpBar(1)->getPercent(), 40);
  step(0.05f, 4);
  EXPECT_FLOAT_EQ(l->hpBar(1)->getPercent(), 40);
}

TEST_F(EarlierMapTest, ApBarStepsAnEighthPerPointAndLandsOnItsTarget) {
  squad();
  auto l = MapTeamLayer::create(false);
  scene->addChild(l);
  struct Case { double delta; std::vector<float> bars; };
  for (const Case& c : {Case{3, {37.5f, 50, 62.5f}}, Case{1, {75}}, Case{-2, {62.5f, 50}}, Case{9, {62.5f, 75, 87.5f, 100}}}) {
    SCOPED_TRACE(c.delta);
    l->changeAp(1, c.delta);
    for (float w : c.bars) {
      step(0.1f);
      EXPECT_FLOAT_EQ(l->apBar(1)->getPercent(), w);
    }
    step(0.1f);
    EXPECT_FLOAT_EQ(l->apBar(1)->getPercent(), c.bars.back());
  }
  // Full: nothing to add, nothing animates.
  l->changeAp(1, 2);
  step(0.1f, 3);
  EXPECT_FLOAT_EQ(l->apBar(1)->getPercent(), 100);
  // A long change started first ends last: the bar ends on its target, not the later one's.
  l->changeAp(1, -3);  // ap 5: 62.5 after three ticks
  step(0.1f);
  l->changeAp(1, -1);  // ap 4: 50 on its first tick
  step(0.1f);
  step(0.1f);
  EXPECT_FLOAT_EQ(l->apBar(1)->getPercent(), 62.5f);
  EXPECT_EQ(run().getRoleByTeamPos(1)->value("ap", 0.0), 4);
}

// ---------------------------------------------------------------- notices

TEST_F(EarlierMapTest, NoticesRiseTogetherAndLeaveAfterSixTicksInOrder) {
  auto l = MapTipLayer::create();
  scene->addChild(l);
  l->addTip(false, "ui/sample/icon.png", "a", 1);
  const float y0 = l->tips[0].node->getPosition().y;
  step(0.2f);
  l->addTip(true, "", "b", 2, 10);
  step(0.2f);
  l->addTip(false, "ui/sample/icon.png", "c", 0);
  EXPECT_EQ(l->tips.size(), 3u);
  step(0.2f);
  EXPECT_FLOAT_EQ(l->tips[0].node->getPosition().y, y0 + 150);
  EXPECT_FLOAT_EQ(l->tips[1].node->getPosition().y, y0 + 100);
  EXPECT_FLOAT_EQ(l->tips[2].node->getPosition().y, y0 + 50);
  EXPECT_EQ(l->tips[2].node->getOpacity(), 255);  // faded in while rising
  // a came before tick 1 and goes at tick 6, b at 7, c at 8.
  const size_t left[] = {3, 3, 2, 1, 0};  // after ticks 4..8
  std::vector<std::string> order;
  for (size_t k = 0; k < 5; ++k) {
    const std::string first = l->tips.empty() ? "" : tw::ui::find<tw::ui::Text>(l->tips[0].node.get(), "name")->getString();
    step(0.2f);
    if (l->tips.size() < (k == 0 ? 3u : left[k - 1])) order.push_back(first);
    EXPECT_EQ(l->tips.size(), left[k]) << "tick " << k + 4;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(l->getChildren().size(), 0u);
  l->exit();
  l->addTip(false, "", "d", 1);
  step(0.2f, 10);
  EXPECT_EQ(l->tips.size(), 1u);  // the timer stopped with exit
}

TEST_F(EarlierMapTest, NoticeNameMovesLeftForAMissingIconAndCount) {
  struct Case { bool withMax; const char* icon; json count; float shift; bool countShown; };
  const Case cases[] = {{true, "ui/sample/icon.png", 3, 0, true}, {true, "", 3, 20, true}, {true, "ui/sample/icon.png", 0, 35, false},
                        {true, "", 0, 55, false}, {false, "ui/sample/icon.png", 3, 0, false}, {false, "", "0", 55, false}};
  const float nameX = tw::ui::find<tw::ui::Text>(tw::ui::loadLayout(MapTipLayer::kTipMax).get(), "name")->getPosition().x;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.withMax << " '" << c.icon << "' " << c.count);
    auto l = MapTipLayer::create();
    l->addTip(c.withMax, c.icon, "铁矿", c.count, 9);
    tw::ui::Widget* n = l->tips[0].node.get();
    EXPECT_FLOAT_EQ(tw::ui::find<tw::ui::Text>(n, "name")->getPosition().x, nameX - c.shift);
    EXPECT_EQ(tw::ui::find<tw::ui::Text>(n, "name")->getString(), "铁矿");
    EXPECT_EQ(tw::ui::find<tw::ui::Widget>(n, "icon")->isVisible(), *c.icon != 0);
    EXPECT_EQ(tw::ui::find<tw::ui::Widget>(n, "count")->isVisible(), c.countShown);
    EXPECT_EQ(tw::ui::find<tw::ui::Widget>(n, "Label_4")->isVisible(), c.countShown) << "the \"x\" stands only before a count";
    if (c.withMax) {
      EXPECT_EQ(tw::ui::find<tw::ui::Text>(n, "max")->getString(), "9");
    } else {
      EXPECT_EQ(tw::ui::find<tw::ui::Widget>(n, "max"), nullptr);
    }
    l->exit();
  }
}

// ---------------------------------------------------------------- pictures

class EarlierMapShots : public EarlierMapTest {};

TEST_F(EarlierMapShots, WritesEachWidget) {
  squad();
  run().spoils = json::parse(R"({"47001": {"count": 3}, "30001": {"equipmentId": 30001, "count": 1}, "47002": {"count": 1}})");
  auto clear = [this] {
    auto kids = scene->getChildren();
    for (auto& k : kids) k->removeFromParent();
  };
  {
    auto line = LineMiniMapLayer::create();
    line->setPosition({450, 500});
    line->changeArrowPosition(600);
    scene->addChild(line);
    auto ring = MiniMapLayer::create();
    ring->setPosition({600, 200});
    ring->changeArrowPosition(1000);
    scene->addChild(ring);
    step(0.1f);
    shot("earlier_line_minimap.png");
    line->setVisible(false);
    shot("earlier_circle_minimap.png");
    clear();
  }
  {
    auto bag = MapBagLayer::create();
    scene->addChild(bag);
    openPopup();
    shot("earlier_map_bag.png");
    clear();
  }
  {
    auto cart = MapCartLayer::create();
    cart->setPosition({400, 100});
    scene->addChild(cart);
    cart->showMenu();
    step(0.1f, 4);
    shot("earlier_map_cart.png");
    clear();
  }
  {
    auto c = MapChooseLayer::create(1);
    scene->addChild(c);
    openPopup();
    shot("earlier_map_choose.png");
    clear();
  }
  {
    json held = missions();
    auto l = MapTaskLayer::create(std::make_shared<TaskSystemModel>(held));
    scene->addChild(l);
    openPopup();
    l->toggleRow(1);
    step(0.1f);
    shot("earlier_map_task_list.png");
    clear();
  }
  {
    auto l = MapTeamLayer::create(false);
    scene->addChild(l);
    step(0.1f);
    shot("earlier_map_team.png");
    clear();
  }
  {
    auto l = MapTipLayer::create();
    scene->addChild(l);
    l->addTip(true, "ui/sample/icon.png", "铁矿", 2, 10);
    step(0.2f);
    l->addTip(false, "ui/sample/icon.png", "木材", 1);
    step(0.2f);
    shot("earlier_map_tips.png");
    l->exit();
    clear();
  }
  {
    auto world = MapWorldScene::create(2);
    director()->replaceScene(world);
    step(0.1f, 3);
    shot("earlier_map_world.png");
  }
}

}  // namespace
}  // namespace demotest
