// Every control of the hero pages, the manor, the depot and the task hall that sends a paying
// request, tapped twice while its request is out: the hub world's player on the local server,
// every reply held back a while, the network mask taken off so the second tap lands on the
// control itself. Each must send one request and, once the reply is in, charge once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../support/net_mask.h"
#include "collect_task_test.h"
#include "data/depot/depot_models.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "depot/depot_details.h"
#include "depot/item_layer.h"
#include "formation/formation_scene.h"
#include "heroes/cart_role_layer.h"
#include "heroes/experience_layer.h"
#include "heroes/farm_layer.h"
#include "heroes/farm_model.h"
#include "heroes/role_collect_layer.h"
#include "heroes/role_gift_layer.h"
#include "heroes/workshop_layer.h"
#include "hub/risk_layer.h"
#include "map/map_manager.h"
#include "platform/ui/grid_list.h"
#include "taskhall/collect_task_scene.h"
#include "taskhall/task_hall_screens.h"
#include "ui/material_item_layer.h"
#include "ui/screen_hooks.h"

namespace {

using nlohmann::json;

// The way methods walk the real screens to a control and return its node, or null when a step of
// the way is missing, which the test's own assertion turns into a failure. Pages are kept in
// members so that the returned raw pointers stay valid while the test taps.
class PayingControls : public collecttest::CollectFixture {
 protected:
  void SetUp() override {
    // The base runs first, so the world and the login are in place before the server is swapped
    // for one that answers late.
    collecttest::CollectFixture::SetUp();
    // The same world, its every reply held back: a tap's request stays out while the test taps
    // again, whatever the test's own pumping does.
    server->stop();
    tw::localserver::Options o;
    o.worldDir = hubtest::hubWorld();
    o.replyDelayMs = kHeldBackMs;
    server = std::make_unique<tw::localserver::LocalServer>(o);
    ASSERT_TRUE(server->start()) << server->error();
    // The client must be pointed at the new server, since the one it was set up with has been
    // stopped.
    GAME_SERVER_URL = server->baseUrl(tw::localserver::Channel::Game);
    installHeroPages();
    installRoleCollectLayer();
    installExperienceLayer();
  }
  void TearDown() override {
    laterScreens().cartRole = nullptr;
    MapManager::getInstance().purge();
    collecttest::CollectFixture::TearDown();
  }
  // Milliseconds a reply is held. If the reply came in before the repeat taps, they could be
  // legitimate new requests, and the test would no longer exercise the guard.
  static constexpr int kHeldBackMs = 150;

  /// A fresh scene for each control.
  tw::Scene* freshScene() {
    scene = tw::Scene::create();
    director()->replaceScene(scene);
    // The step lets the replacement take effect, so that a page added next opens on the running
    // scene.
    step(0.02f);
    return scene.get();
  }
  void popIn() { step(0.1f, 4); }
  // Depth-first search that tests the node itself before its children and returns the first match,
  // or null for a null root or no match.
  template <class T>
  T* firstOf(tw::Node* root) const {
    if (!root) return nullptr;
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (const auto& c : root->getChildren())
      if (auto* t = firstOf<T>(c.get())) return t;
    return nullptr;
  }
  static tw::Node* named(tw::Node* root, const std::string& name) { return tw::ui::find(root, name); }

  // ---- the way to each control; each returns the control (looked up again for the second tap)
  tw::Node* giftButton() {
    auto* map = openMap();
    tapOn(tw::ui::find(tw::ui::find(map->root(), "Panel_ui"), "Button_feeling"));
    step(1.f / 60);
    auto* collect = childOf<RoleCollectLayer>(map);
    if (!collect) return nullptr;
    // Held in the fixture because the button returned below belongs to one of this page's cells.
    giftPage = collect->openPlace(1);
    settle();
    for (auto& g : giftPage->gifts)
      if (g.id == "48001") return named(g.cell, "Button_give");
    return nullptr;
  }
  tw::Node* passiveLevelUp() {
    page = CartRoleLayer::create(10);
    if (!page) return nullptr;
    scene->addChild(page, 10);
    step(0.1f);
    tapOn(page->passiveIcon);
    auto* layer = childOf<CartPassiveSkillLevelupLayer>(page.get());
    return layer ? layer->Button_upgrade : nullptr;
  }
  tw::Node* equipmentChange() {
    // The scene's child list keeps the layer and its button alive once this local pointer goes.
    // The weapon is picked by calling the selection directly, with 5003 being the id that the
    // test's table then looks for on hero 10.
    auto layer = CartRoleChangeEquipLayer::create(10, 1, {});
    scene->addChild(layer);
    step(0.5f, 2);
    layer->selectWeapon("5003", layer->list["5003"]);
    return layer->but_wanneng;
  }
  // Looks the control up afresh on every call, so the second tap hits the button the list shows at
  // that moment, not a pointer taken before a refresh.
  tw::Node* workshopItem(const char* name) {
    if (!workshop) return nullptr;
    return named(workshop->item(1, 0)->widget.get(), name);
  }
  tw::Node* production() {
    workshop = WorkShopLayer::create();
    scene->addChild(workshop);
    popIn();
    tapOn(workshopItem("btn_open"));
    return workshopItem("btu_do_it");
  }
  tw::Node* workshopLevelUp() {
    // Wood for one level-up (100), held alike on both sides.
    GameData::getInstance().getFarm()->resource(2)["storage"] = 250;
    // 250 covers a second charge as well: one request leaves 150 and two would leave 50, so a
    // double charge cannot hide behind a shortage of wood.
    json held = server->player();
    held["resourceFarm"]["resource"]["resource2"]["storage"] = 250;
    server->setPlayer(held);
    workshop = WorkShopLayer::create();
    scene->addChild(workshop);
    popIn();
    tw::Node* up = named(workshop->layoutRoot(), "btn_lv_up");
    press(centreOf(up));  // the confirmation opens on the press
    release(centreOf(up));
    return named(named(workshop->layoutRoot(), "panel_alert_lv_up"), "btn_lv_up_sure");
  }
  // Searches the farm's direct children, and gives null while no popup is open.
  FarmPopLayer* recruitPopup() const {
    for (const auto& c : farm->getChildren())
      if (auto* p = dynamic_cast<FarmPopLayer*>(c.get())) return p;
    return nullptr;
  }
  tw::Node* recruit() {
    farm = FarmLayer::create();
    scene->addChild(farm);
    popIn();
    settle();
    tapOn(named(farm->layoutRoot(), "btn_get_farmer"));
    popIn();
    auto* pop = recruitPopup();
    if (!pop) return nullptr;
    // The price is read from the popup's own label, so the expected charge follows what the player
    // is shown. The label has to begin with a number, because stoll throws otherwise.
    recruitCost = std::stoll(textOf(pop->layoutRoot(), "lb_need_num"));
    return named(pop->layoutRoot(), "btn_recruit");
  }
  tw::Node* sale() {
    auto* map = openMap();
    tapOn(tw::ui::find(map, "Button_depot"));
    popIn();
    auto* depot = dynamic_cast<DepotScene*>(director()->getRunningScene());
    if (!depot) return nullptr;
    ItemLayer* panel = depot->itemLayer();
    step(0.02f);
    auto* cell = panel->cellOf(10003);
    if (!cell) return nullptr;
    tapOn(cell->frame());
    auto* detail = dynamic_cast<StackDetailLayout*>(panel->detail());
    if (!detail) return nullptr;
    tapOn(named(detail->content(), "btn_sale"));
    popIn();
    // Two buttons share the name btn_sale: the one tapped above opens the sale panel, and the one
    // inside that panel is the control under test. Searching from the panel's content tells them
    // apart.
    return detail->sale() ? named(detail->sale()->content(), "btn_sale") : nullptr;
  }
  // Shared way to the detail of task 10101, used by both the sweep and the start. The result is
  // owned by the scene, not by the caller.
  TaskDetailLayer* mainDetail() {
    player().energy = 40;
    auto* hall = openHall();
    if (!hall) return nullptr;
    tapOn(hall->entry("task_menu_main"));
    popIn();
    auto* list = dynamic_cast<TaskChoose*>(director()->getRunningScene()->getChildByName("layerTaskChoose"));
    if (!list || !list->cardOf("10101")) return nullptr;
    tapOn(list->cardOf("10101"));
    popIn();
    return firstOf<TaskDetailLayer>(director()->getRunningScene());
  }
  tw::Node* sweep() {
    detail = mainDetail();
    return detail ? detail->sweepButton() : nullptr;
  }
  tw::Node* start() {
    detail = mainDetail();
    if (!detail) return nullptr;
    // 开始 twice before the next frame brings the formation up: one formation.
    tapOn(detail->startButton());
    tapOn(detail->startButton());
    step(0.02f);
    auto* formation = dynamic_cast<FormationScene*>(director()->getRunningScene());
    // A depth of 2 is the hall with one formation on top. Had both taps pushed a formation the
    // depth would be 3, and the null returned here would fail the case.
    if (!formation || director()->sceneStackDepth() != 2u) return nullptr;
    return formation->btnStart;
  }
  tw::Node* harvestButton() {
    auto* s = dynamic_cast<TaskCollectScene*>(director()->getRunningScene());
    return s && s->card("1") ? named(s->card("1"), "btn_begin") : nullptr;
  }
  tw::Node* harvest() {
    auto* s = open<TaskCollectScene>(makeTaskCollectScene());
    if (!s || !s->card("1")) return nullptr;
    tapStep(named(s->card("1"), "img_role_bg"));
    tapStep(named(s->headEntry("1"), "img_head"));
    tapStep(named(s->card("1"), "btn_begin"));
    // The request that starts the collection has to be answered before time is moved on and before
    // the test takes its baseline.
    settle();
    base += 3600 + 1;  // the hour is up, on the device and on the server
    // Both clocks move by the same 3601 seconds, here 3,601,000 ms. If one lagged, the screen and
    // the server would disagree on whether the hour is over.
    server->advanceClock((3600 + 1) * 1000LL);
    step(1.f);
    return harvestButton();
  }

  std::shared_ptr<RoleGiftLayer> giftPage;
  std::shared_ptr<CartRoleLayer> page;
  std::shared_ptr<WorkShopLayer> workshop;
  std::shared_ptr<FarmLayer> farm;
  // Not owning: the node lives in the scene, so the pointer is cleared before that scene is
  // replaced.
  TaskDetailLayer* detail = nullptr;
  long long recruitCost = 0;
};

TEST_F(PayingControls, ASecondTapWhileTheRequestIsOutSendsNothingAndChargesNothing) {
  auto& gd = GameData::getInstance();
  auto heroPassiveLevel = [&] {
    return jf::wholeAt(gd.getRoles()->roles["10"]["roleSkill"]["passiveSkill"], "lv");
  };
  struct Case {
    const char* control;
    std::vector<std::string> requests;  // what one tap sends
    std::function<tw::Node*()> open;   // the way to the control
    std::function<tw::Node*()> again;  // the control for the second tap (nullptr: the same node)
    std::function<long long()> count;  // what the client holds that the request changes
    // A function instead of a number because it is called after the control has been opened: the
    // recruit's cost is not known until then.
    std::function<long long()> once;   // that count's change for one request
  };
  const Case cases[] = {
      {"the hero gift", {"role.RoleGood"}, [&] { return giftButton(); }, nullptr,
       [&] { return jf::wholeAt(gd.getPlayer()->gift, "48001"); }, [] { return -1LL; }},
      {"the passive level-up", {"role.SkillLevelUp"}, [&] { return passiveLevelUp(); }, nullptr, heroPassiveLevel,
       [] { return 1LL; }},
      {"the equipment change", {"role.ChangeEquipment"}, [&] { return equipmentChange(); }, nullptr,
       [&] { return static_cast<long long>(gd.getRoles()->roles["10"]["weapon"].contains("5003")); },
       [] { return 1LL; }},
      {"the production", {"workShop.Production"}, [&] { return production(); },
       [&] { return workshopItem("btu_do_it"); }, [&] { return gd.getNormalItem()->getCountById(47001); },
       [] { return -2LL; }},
      {"the workshop level-up", {"workShop.WorkShopLvUp"}, [&] { return workshopLevelUp(); }, nullptr,
       [&] { return gd.getFarm()->storage(2); }, [] { return -100LL; }},
      {"the recruit", {"manor.GetFarmer"}, [&] { return recruit(); }, nullptr, [&] { return gd.getPlayer()->coin; },
       [&] { return -recruitCost; }},
      {"the stack sale", {"SellMaterial"}, [&] { return sale(); }, nullptr,
       [] { return DepotManager::getCountById(json(10003)); }, [] { return -1LL; }},
      {"the sweep", {"TaskSweep"}, [&] { return sweep(); }, nullptr,
       [] { return DepotManager::getCountById(json(20001)); }, [] { return -1LL; }},
      {"开始 and the formation's start", {"ChangeTaskPosition", "CancelTask", "StartTask"}, [&] { return start(); }, nullptr,
       [&] { return gd.getPlayer()->coin; }, [] { return -100LL; }},
      {"the harvest", {"TaskCollectionComplete"}, [&] { return harvest(); }, [&] { return harvestButton(); },
       [&] { return gd.getPlayer()->getTaskUsedCount(1); }, [] { return 1LL; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    freshScene();
    tw::Node* control = c.open();
    ASSERT_TRUE(control);
    // Requests sent while opening the screen finish here, so they fall into the baseline and not
    // into the tap's count.
    settle();
    const long long before = c.count();
    auto sentCounts = [&] {
      std::vector<std::size_t> n;
      for (const auto& r : c.requests) n.push_back(server->requests(r).size());
      return n;
    };
    // The server's counts run on from case to case, so the expectation is the present count plus
    // one for each named request.
    std::vector<std::size_t> expected = sentCounts();
    for (auto& n : expected) ++n;
    tapOn(control);
    // This holds for the formation's start too: its three requests do not go out together, and the
    // later ones are counted after the final settle.
    ASSERT_EQ(client->pending(), 1u) << "the request is out, its reply held back";
    ASSERT_FALSE(testsupport::networkMasks().empty()) << "the request puts its mask up";
    testsupport::putNetworkMaskAside();
    // Tapped again at once, and again a second later (after the screens' own refreshes).
    for (int k = 0; k < 2; ++k) {
      // Production and harvest look their button up again; the other cases tap the same node,
      // which therefore has to outlive the wait.
      tw::Node* again = c.again ? c.again() : control;
      ASSERT_TRUE(again);
      tapOn(again);
      // The first pass waits a full second, which puts the second repeat tap after the refresh;
      // the last pass needs just one frame.
      step(k == 0 ? 1.f : 1.f / 60);
    }
    settle();
    EXPECT_EQ(sentCounts(), expected) << "one request of each";
    // The change is signed: wood going from 250 to 150 gives -100, while a second charge would
    // give -200 and fail.
    EXPECT_EQ(c.count() - before, c.once()) << "one charge";
    giftPage.reset();
    page.reset();
    workshop.reset();
    farm.reset();
    detail = nullptr;
    freshScene();
    // Purged after the fresh scene has taken over, so the map is no longer the running scene when
    // it is dropped, and the next case opens a new one.
    MapManager::getInstance().purge();
  }
}

}  // namespace
