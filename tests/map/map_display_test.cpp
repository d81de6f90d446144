// The head-up display on a running map scene (tutorial map, fixed seeds, local server on
// loopback): the skill drag (hit box, charged cards, the tile marker over the bottom panel,
// walls, void and off the map, the cast on release through the map world), the give-up
// accepted and refused, the help pages, the bag button's gates and the bag made once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "fake_map_world.h"
#include "hub/main_scene.h"
#include "map/model/card_model.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "map_scene_support.h"
#include "platform/render/sprite.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "ui/common_dialogs.h"
#include "ui/guide_model.h"

namespace {

using scenetest::json;

using testsupport::maybeShot;

class MapDisplayTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    IS_GUIDE = false;
    scene = open();
    ASSERT_NE(scene, nullptr);
    ui = scene->newUILayer.get();
    ASSERT_NE(ui, nullptr);
    run().leftTeam->equip_cards.clear();
  }
  void TearDown() override {
    IS_COMMUNICATION_SERVER = false;
    IS_GUIDE = false;
    MapUILayer::storyOpener = nullptr;
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::TearDown();
  }
  /// An equipped Flame card (card row 3) charged to `power` of its cost.
  CardPtr equipFire(double share) {
    auto card = scene->cardModel->addCard(run().leftTeam->equip_cards, "f1", json{{"id", 3}, {"position", 1}});
    EXPECT_TRUE(card && card->active_skill.is_object());
    if (!card) return nullptr;
    card->active_skill["power"] = jf::numAt(card->active_skill, "energyCost", 100) * share;
    ui->refreshTeamSkillUI();
    return card;
  }
  static tw::Vec2 centreOf(tw::ui::Widget* w) {
    const tw::Size s = w->getContentSize() * w->getScale();
    const tw::Vec2 a = w->getAnchorPoint();
    return w->getPosition() + tw::Vec2{(0.5f - a.x) * s.width, (0.5f - a.y) * s.height};
  }
  /// A screen point over the middle of the tile (counted from 0).
  tw::Vec2 over(TilePos t) const {
    return scene->mazeLayer->getPosition() + tileToPosition(t) +
           tw::Vec2{TILE_WIDTH / 2.f, TILE_HEIGHT / 2.f + TILE_FLOOR_THICKNESS};
  }
  /// The first tile (counted from 0) whose cell passes `pick`.
  static std::optional<TilePos> find(const std::function<bool(const MapCell&)>& pick) {
    for (int x = 1; x <= 50; ++x)
      for (int y = 1; y <= 50; ++y)
        if (pick(grid().at(GridPos{x, y}))) return toTile(GridPos{x, y});
    return std::nullopt;
  }
  void touch(tw::InputEvent::Type type, tw::Vec2 p) { director()->dispatch(tw::InputEvent::touch(type, 0, p)); }

  MapScene* scene = nullptr;
  MapUILayer* ui = nullptr;
};

TEST_F(MapDisplayTest, TheDragMarkerShowsOnFloorOnly) {
  equipFire(1);
  const tw::Vec2 icon = centreOf(ui->skillArray[1]);
  ASSERT_TRUE(ui->skillTouchBegan(icon));
  ASSERT_TRUE(ui->armature);
  EXPECT_EQ(ui->armature->getParent(), scene->mazeLayer.get());
  EXPECT_EQ(ui->skillType, SKILL_FIRE);
  const auto floor = find([](const MapCell& c) { return c.background.value != TILE_UNUSED && c.foreground.value == 0; });
  const auto wall = find([](const MapCell& c) { return c.foreground.value != 0; });
  // The tutorial map has no void cell: one floor cell beside the found one becomes void.
  auto voidCell = find([](const MapCell& c) { return c.background.value == TILE_UNUSED; });
  if (!voidCell) {
    for (int x = 50; x >= 1 && !voidCell; --x)
      for (int y = 50; y >= 1 && !voidCell; --y) {
        MapCell& c = grid().at(GridPos{x, y});
        if (c.background.value != TILE_UNUSED && c.foreground.value == 0 && toTile(GridPos{x, y}) != *floor) {
          c.background.value = TILE_UNUSED;
          voidCell = toTile(GridPos{x, y});
        }
      }
  }
  ASSERT_TRUE(floor);
  ASSERT_TRUE(wall);
  ASSERT_TRUE(voidCell);
  const tw::Size bottom = ui->pnl_bottom->getContentSize();
  const tw::Vec2 overBottom = ui->pnl_bottom->getPosition() +
                              tw::Vec2{(0.5f - ui->pnl_bottom->getAnchorPoint().x) * bottom.width,
                                       (0.5f - ui->pnl_bottom->getAnchorPoint().y) * bottom.height};
  struct Case {
    const char* label;
    tw::Vec2 p;
    bool shown;
  };
  const Case cases[] = {
      {"floor", over(*floor), true},
      {"over pnl_bottom", overBottom, false},
      {"wall or furniture", over(*wall), false},
      {"void", over(*voidCell), false},
      {"off the map, left", over(TilePos{-1, 3}), false},
      {"off the map, past 50", over(TilePos{3, 50}), false},
      {"floor again", over(*floor), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (std::string(c.label) != "over pnl_bottom" && std::string(c.label).rfind("off", 0) != 0) {
      const TilePos want = std::string(c.label) == "void" ? *voidCell : std::string(c.label) == "wall or furniture" ? *wall : *floor;
      ASSERT_EQ(ui->tileUnder(c.p), want);
    }
    ui->skillTouchMoved(c.p);
    EXPECT_EQ(ui->armature->isVisible(), c.shown);
    if (c.shown) {
      EXPECT_EQ(ui->armature->getPosition(), (tileToPosition(*floor) + tw::Vec2{0, float(TILE_FLOOR_THICKNESS)}));
    }
  }
  ui->skillTouchEnded(overBottom);
  EXPECT_FALSE(ui->armature) << "removed at the release";
  EXPECT_EQ(scene->mazeLayer->getChildByName("tile_mark"), nullptr);
}

TEST_F(MapDisplayTest, ADragTakesOnlyAChargedIconInsideItsBox) {
  // Uncharged: not taken, no marker; in battle: not taken.
  auto card = equipFire(0.5);
  const tw::Vec2 icon = centreOf(ui->skillArray[1]);
  EXPECT_FALSE(ui->skillTouchBegan(icon));
  EXPECT_FALSE(ui->armature);
  card->active_skill["power"] = card->active_skill["energyCost"];
  scene->isInBattle = true;
  EXPECT_FALSE(ui->skillTouchBegan(icon));
  scene->isInBattle = false;
  // The hit box is the icon's width by its height: a wide icon is hit beside its centre, a
  // point above it within its width is not.
  auto* fire = ui->skillArray[1];
  fire->ignoreContentAdaptWithSize(false);
  fire->setContentSize(tw::Size{120, 40});
  const tw::Vec2 c = centreOf(fire);
  EXPECT_TRUE(ui->skillTouchBegan(c + tw::Vec2{55, 0}));
  ui->skillTouchEnded(c);
  EXPECT_FALSE(ui->skillTouchBegan(c + tw::Vec2{0, 30}));
  EXPECT_FALSE(ui->skillTouchBegan(c + tw::Vec2{65, 0}));
}

TEST_F(MapDisplayTest, ReleasingOnATileCastsThroughTheMapWorldAndOverTheBottomCastsNothing) {
  auto card = equipFire(1);
  // A recording world in place of the scene's cast (the scene's own grid kept).
  auto keep = MAPRANDOM;
  const TilePos squadAt = ROLEPOSITION;
  auto world = std::make_unique<maptest::FakeMapWorld>();
  MAPRANDOM = keep;
  ROLEPOSITION = squadAt;
  MapWorld::setCurrent(world.get());
  step(0.1f, 30);  // the revealed floor has dropped into place
  // A floor tile on the screen, away from the squad's quadrant lines.
  std::optional<TilePos> floor;
  for (int dx = -2; dx <= 2 && !floor; ++dx)
    for (int dy = -2; dy <= 2 && !floor; ++dy) {
      const TilePos t{ROLEPOSITION.x + dx, ROLEPOSITION.y + dy};
      const tw::Vec2 p = over(t);
      if ((dx || dy) && p.y > 200 && p.y < 500 && std::abs(p.x - 667) > 100 && ui->markerTile(p)) floor = t;
    }
  ASSERT_TRUE(floor);
  // Through the director, as a mouse drag arrives on the desktop; the map takes no step.
  const TilePos here = ROLEPOSITION;
  const int round = scene->round;
  touch(tw::InputEvent::Type::TouchBegan, centreOf(ui->skillArray[1]));
  touch(tw::InputEvent::Type::TouchMoved, over(*floor));
  EXPECT_TRUE(ui->armature && ui->armature->isVisible());
  touch(tw::InputEvent::Type::TouchEnded, over(*floor));
  ASSERT_EQ(world->calls.size(), 1u);
  EXPECT_EQ(world->calls[0].rfind("damage 2 " + maptest::cellText(*floor), 0), 0u) << world->calls[0];
  EXPECT_EQ(card->active_skill["side"], "left");
  EXPECT_FALSE(ui->armature);
  step(1.f / 60, 30);
  EXPECT_EQ(ROLEPOSITION, here);
  EXPECT_EQ(scene->round, round);
  EXPECT_FALSE(scene->isInAnimAct);
  // Over the bottom panel: put back.
  world->calls.clear();
  ASSERT_TRUE(ui->skillTouchBegan(centreOf(ui->skillArray[1])));
  ui->skillTouchEnded(centreOf(ui->pnl_bottom));
  EXPECT_TRUE(world->calls.empty());
  // The layer's own useSkill does nothing.
  ui->useSkill(SKILL_FIRE);
  EXPECT_TRUE(world->calls.empty());
  MapWorld::setCurrent(scene);
  world.reset();
  MAPRANDOM = keep;
}

TEST_F(MapDisplayTest, GiveUpAcceptedOpensTheHubAndRefusedLeavesTheRun) {
  IS_GUIDE = true;
  ui->giveUp();
  EXPECT_FALSE(ui->giveUpDialog.lock()) << "not offered during the tutorial";
  IS_GUIDE = false;
  // Refused: the run goes on.
  server->refuse("pass.PassFail", 3, "no");
  ui->giveUp();
  auto dialog = std::dynamic_pointer_cast<CommonAlertDialogLayer>(ui->giveUpDialog.lock());
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->getParent(), scene);
  EXPECT_EQ(dialog->title_text, MapUILayer::kGiveUpTitle);
  EXPECT_EQ(dialog->content, MapUILayer::kGiveUpText);
  dialog->confirm_callback();
  ASSERT_TRUE(pumpUntil([&] { return server->requests("pass.PassFail").size() == 1 && !IS_COMMUNICATION_SERVER; }));
  step(1.f / 60, 3);
  EXPECT_EQ(director()->getRunningScene(), scene);
  // Accepted: the pokedex fields taken, the hub opens.
  server->setReply("pass.PassFail", json{{"status", 0}, {"monsterPokedex", {{"m1", 1}}}, {"cardsPokedex", {{"c1", 1}}},
                                         {"rolePokedex", {{"r1", 1}}}});
  ui->confirmGiveUp();
  ASSERT_TRUE(pumpUntil([&] { return server->requests("pass.PassFail").size() == 2 && !IS_COMMUNICATION_SERVER; }));
  step(1.f / 60, 3);
  EXPECT_NE(dynamic_cast<MainScene*>(director()->getRunningScene()), nullptr);
  auto player = data().getPlayer();
  EXPECT_EQ(player->monsterPokedex, (json{{"m1", 1}}));
  EXPECT_EQ(player->cardsPokedex, (json{{"c1", 1}}));
  EXPECT_EQ(player->rolePokedex, (json{{"r1", 1}}));
}

TEST_F(MapDisplayTest, HelpPagesAndTheBagButtonsGates) {
  std::vector<std::string> pages;
  MapUILayer::storyOpener = [&](MapScene* s, const std::vector<std::string>& p) {
    EXPECT_EQ(s, scene);
    pages = p;
  };
  ui->showHelp();
  EXPECT_EQ(pages, (std::vector<std::string>{"ui/tutorial/help_1.png", "ui/tutorial/help_2.png", "ui/tutorial/help_3.png"}));
  for (const auto& page : pages) EXPECT_TRUE(tw::Files::instance().exists(page)) << page;

  // The bag was made hidden with the display, its close callback run once.
  auto bag = ui->card_main_layer;
  ASSERT_TRUE(bag);
  EXPECT_EQ(bag->getParent(), scene);
  EXPECT_EQ(bag->getName(), "CardMainLayer");
  EXPECT_FALSE(bag->isVisible());
  EXPECT_EQ(bag->closedCount, 1);
  struct Gate {
    const char* label;
    bool guide;
    long long guideStep;
    bool anim, inFlight, opens;
  };
  auto guide = data().getGuide();
  ASSERT_TRUE(guide);
  const Gate gates[] = {
      {"a step animates", false, 0, true, false, false},
      {"a request in flight", false, 0, false, true, false},
      {"open", false, 0, false, false, true},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.label);
    bag->exit(false);
    IS_GUIDE = g.guide;
    scene->isInAnimAct = g.anim;
    IS_COMMUNICATION_SERVER = g.inFlight;
    ui->bagReleased();
    EXPECT_EQ(bag->isVisible(), g.opens);
    scene->isInAnimAct = false;
    IS_COMMUNICATION_SERVER = false;
    IS_GUIDE = false;
  }
  // A guide step below 5 keeps it shut; from 5 on it opens.
  for (const auto& [id, row] : guide->guideList) {
    if (id >= 5 || guide->guideList.count(id) == 0) continue;
    bag->exit(false);
    guide->guideId = id;
    IS_GUIDE = true;
    ui->bagReleased();
    EXPECT_FALSE(bag->isVisible()) << id;
    break;
  }
  IS_GUIDE = false;
  // A second press shows the same layer, the backpack re-sorted from the team's cards.
  bag->exit(false);
  scene->cardModel->addCard(run().leftTeam->depot_cards, "n1", json{{"id", 2}, {"position", 3}});
  ui->bagReleased();
  EXPECT_EQ(ui->card_main_layer, bag);
  EXPECT_TRUE(bag->isVisible());
  EXPECT_TRUE(bag->depotCards.count("n1"));
  // Reopening packs the backpack into slots 1 to n.
  const size_t carried = run().leftTeam->depot_cards.size();
  ASSERT_EQ(bag->panel_depot.nodes.card.size(), carried);
  ASSERT_TRUE(bag->panel_depot.nodes.card.count(static_cast<int>(carried)));
  EXPECT_EQ(bag->panel_depot.nodes.card.at(static_cast<int>(carried)).card->sid, "n1");
  // The tutorial's next page when the bag opens on the step "Click_PropertyArea".
  int pagesShown = 0;
  MapUILayer::taskShower = [&](MapScene* s) {
    EXPECT_EQ(s, scene);
    ++pagesShown;
  };
  ui->createCardMainLayer();
  EXPECT_EQ(pagesShown, 0) << "outside the tutorial";
  for (const auto& [id, row] : guide->guideList)
    if (jf::textAt(row, "name") == "Click_PropertyArea") guide->guideId = id;
  IS_GUIDE = true;
  ui->createCardMainLayer();
  IS_GUIDE = false;
  EXPECT_EQ(pagesShown, 1);
  MapUILayer::taskShower = nullptr;
}

TEST_F(MapDisplayTest, ScreenshotOfAChargedSkillAndTheMarker) {
  equipFire(1);
  step(0.1f, 30);  // the revealed floor has dropped into place
  ASSERT_EQ(ui->skillCounts[1]->getString(), "1");
  ASSERT_TRUE(ui->skillCounts[1]->isVisible());
  // The bar shows the power itself as a percentage.
  EXPECT_FLOAT_EQ(ui->skillBars[1]->getPercent(),
                  static_cast<float>(jf::numAt(run().leftTeam->equip_cards.at("f1")->active_skill, "power")));
  // The marker next to the squad.
  std::optional<TilePos> near;
  for (int dx = -2; dx <= 2 && !near; ++dx)
    for (int dy = -2; dy <= 2 && !near; ++dy) {
      const TilePos t{ROLEPOSITION.x + dx, ROLEPOSITION.y + dy};
      const tw::Vec2 p = over(t);
      if ((dx || dy) && p.y > 200 && p.y < 500 && ui->markerTile(p)) near = t;
    }
  ASSERT_TRUE(near);
  ASSERT_TRUE(ui->skillTouchBegan(centreOf(ui->skillArray[1])));
  ui->skillTouchMoved(over(*near));
  ASSERT_TRUE(ui->armature->isVisible());
  tw::RenderQueue q;
  director()->setClearColor(tw::Color4F{0, 0, 0, 1});
  director()->render(q, gl());
  maybeShot(gl().readPixels(), "map_display_drag");
  ui->skillTouchEnded(centreOf(ui->pnl_bottom));
}

}  // namespace

namespace {

TEST_F(MapDisplayTest, TheCardBagMovesSumsAndSavesTheCards) {
  Team& team = *run().leftTeam;
  team.depot_cards.clear();
  auto& cards = *scene->cardModel;
  cards.addCard(team.equip_cards, "a1", json{{"id", 1}, {"value", 3}, {"position", 1}});
  cards.addCard(team.equip_cards, "d1", json{{"id", 2}, {"value", 4}, {"position", 2}});
  cards.addCard(team.equip_cards, "s1", json{{"id", 14}, {"position", 3}});
  auto own = cards.addCard(team.equip_cards, MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID, json{{"id", 1}, {"value", 1}});
  ASSERT_TRUE(own);
  own->index = MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX;
  cards.addCard(team.depot_cards, "b1", json{{"id", 4}, {"value", 6}, {"position", 1}});
  auto bag = ui->card_main_layer;
  ASSERT_TRUE(bag);
  bag->reDisplay();
  EXPECT_TRUE(bag->isVisible());
  EXPECT_FALSE(bag->panel_equip.nodes.card.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX)) << "not shown";
  ASSERT_TRUE(bag->panel_depot.nodes.card.count(1));

  // The grid's sums.
  bag->updateAllCardsAdditiveAttribute();
  EXPECT_EQ(team.pAtkCardAdd, 3);
  EXPECT_EQ(team.defCardAdd, 4);
  const double strong = jf::numAt(team.equip_cards.at("s1")->passive_skill, "defaultValue");
  EXPECT_EQ(team.hpMaxCardAdd, team.equip_cards.at("s1")->passiveName() == "Strong" ? strong : 0);
  EXPECT_EQ(bag->valueLabels.at("a1")->getString(), "3");
  {
    tw::RenderQueue q;
    director()->render(q, gl());
    maybeShot(gl().readPixels(), "map_card_bag");
  }

  // A backpack card dropped on the grid; a card on an occupied slot changes places.
  bag->pickUp(CardMainLayer::kDepotPanel, 1, nullptr, tw::Vec2{400, 300});
  ASSERT_TRUE(bag->dragging_card.active());
  EXPECT_EQ(bag->dragging_card.card.card->sid, "b1");
  bag->putDown(CardMainLayer::kEquipPanel, 1, bag->dragging_card.card.card);
  EXPECT_FALSE(bag->dragging_card.active());
  EXPECT_EQ(bag->equipCards.at("b1")->index, 1);
  ASSERT_TRUE(bag->depotCards.count("a1"));
  EXPECT_EQ(bag->depotCards.at("a1")->index, 1);
  EXPECT_EQ(team.pAtkCardAdd, 6) << "the new attack card counts";
  EXPECT_TRUE(team.equip_cards.count("a1")) << "the team's tables wait for the save";

  // A refused save keeps the team's tables and the bag open; an accepted one replaces them
  // (the main role's own card kept), calls the close callback and hides the bag.
  server->refuse("pass.EquipmentCard", 3, "no");
  const int closed = bag->closedCount;
  bag->exit(true);
  ASSERT_TRUE(pumpUntil([&] { return server->requests("pass.EquipmentCard").size() == 1 && !IS_COMMUNICATION_SERVER; }));
  EXPECT_TRUE(bag->isVisible());
  EXPECT_TRUE(team.equip_cards.count("a1"));
  bag->exit(true);
  ASSERT_TRUE(pumpUntil([&] { return server->requests("pass.EquipmentCard").size() == 2 && !IS_COMMUNICATION_SERVER; }));
  const json body = server->requests("pass.EquipmentCard").back().body;
  EXPECT_EQ(body["cards"], (json{{"b1", 1}, {"d1", 2}, {"s1", 3}}));
  EXPECT_EQ(body["bagCards"], (json{{"a1", 1}}));
  EXPECT_FALSE(bag->isVisible());
  EXPECT_EQ(bag->closedCount, closed + 1);
  EXPECT_TRUE(team.equip_cards.count("b1"));
  EXPECT_TRUE(team.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
  EXPECT_FALSE(team.equip_cards.count("a1"));
  EXPECT_TRUE(team.depot_cards.count("a1"));
  // The full-screen card.
  bag->fullScene(team.depot_cards.at("a1"));
  EXPECT_TRUE(bag->is_in_full_scene);
  EXPECT_TRUE(bag->panel_full_scene.all->isVisible());
}

}  // namespace
