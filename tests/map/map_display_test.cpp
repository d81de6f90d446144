// The head-up display on a running map scene (tutorial map, fixed seeds, local server on
// loopback): the skill drag (hit box, charged cards, the tile marker over the bottom panel,
// walls, void and off the map, the cast on release through the map world), the give-up
// accepted and refused, the help pages, the bag button's gates and the bag made once. Casts
// played as input scripts: the charge spent on the card's own record, cards charged only by
// the squad's steps, the bag keeping the spent charge, and fights started again by a monster
// walking up once a triggered step's round is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../ui/kit_loopback.h"
#include "../support/input_script.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "fake_map_world.h"
#include "hub/main_scene.h"
#include "map/model/card_model.h"
#include "map/model/map_step_rules.h"
#include "map/model/team.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "map_scene_support.h"
#include "platform/render/sprite.h"
#include "platform/scene/render_queue.h"
#include "platform/ui/ui.h"
#include "run/card_main_layer.h"
#include "run/small_card_layer.h"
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

  // Reopening recomputes: the grid's sums hold at once.
  EXPECT_EQ(team.pAtkCardAdd, 3);
  EXPECT_EQ(team.defCardAdd, 4);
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

// ---- Casts from the display, played as input scripts ----

namespace {

class MapDisplayCastTest : public MapDisplayTest {
 protected:
  /// A plain, revealed, empty cell (counted from 0), drawn anew.
  void clearCell(TilePos t) {
    MapCell& c = grid().atTile(t);
    c.background.value = 1;
    c.foreground.value = 0;
    c.event.value = TILE_UNUSED;
    c.point.reset();
    c.islock = false;
    for (auto layer : {MapLayerName::background, MapLayerName::foreground, MapLayerName::event})
      scene->createTileToMazeLayer(layer, t, false);
  }
  /// A registered monster of the map moved, record and node, to `t`, with `hp`.
  MapPointPtr placeMonster(TilePos t, double hp) {
    for (const auto& p : run().getCurrentSceneData()->mapPart) {
      if (!p || p->partType != MAP_POINT_TYPE_MONSTER || !p->isEnable.value_or(false)) continue;
      const GridPos from{p->x, p->y};
      if (!MapGrid::inBounds(from) || grid().at(from).point != p) continue;
      scene->refreshOneFieldMask(grid().at(from), from.x, from.y);
      const TeamPtr team = scene->getMonsterTeamData(from);
      if (!team) continue;
      MapCell& a = grid().at(from);
      MapCell& b = grid().atTile(t);
      b.point = a.point;
      b.event.value = a.event.value;
      b.islock = false;
      a.point.reset();
      a.event.value = TILE_UNUSED;
      p->x = t.x + 1;
      p->y = t.y + 1;
      scene->nodesAt(t).event = scene->nodesAt(toTile(from)).event;
      scene->nodesAt(toTile(from)).event.reset();
      team->hp = hp;
      team->hpMax = std::max(team->hpMax, hp);
      return p;
    }
    return nullptr;
  }
  /// An equipped card of the card row, its active skill at `power`.
  CardPtr equip(const std::string& sid, int row, int slot, double power) {
    auto card = scene->cardModel->addCard(run().leftTeam->equip_cards, sid, json{{"id", row}, {"position", slot}});
    EXPECT_TRUE(card && card->active_skill.is_object()) << row;
    if (!card) return nullptr;
    card->active_skill["power"] = power;
    return card;
  }
  static double power(const CardPtr& c) { return jf::numAt(c->active_skill, "power"); }
  static double cost(const CardPtr& c) { return jf::numAt(c->active_skill, "energyCost"); }
  /// The script of a drag from the icon of the skill kind (1..6) to the tile.
  std::string dragScript(int type, TilePos to) const {
    const tw::Vec2 a = centreOf(ui->skillArray[static_cast<std::size_t>(type - 1)]);
    const tw::Vec2 b = over(to);
    char line[160];
    std::snprintf(line, sizeof line, "drag %.1f %.1f %.1f %.1f 0.2\nwait 0.1", a.x, a.y, b.x, b.y);
    return line;
  }
  /// Plays the script, then frames until the map takes taps again.
  void play(const std::string& script) {
    ASSERT_NO_FATAL_FAILURE(testsupport::playInputScriptUntil(
        script, [this](int ms) { client->wait(ms); }, [this] {
          return !scene->isInBattle && !scene->isInAnimAct && !scene->isPlaySkillAnimation &&
                 scene->moveMonstersTable.empty() && !scene->hitsInFlight.active() && !IS_COMMUNICATION_SERVER;
        }));
  }
  std::string countOf(int type) const { return ui->skillCounts[static_cast<std::size_t>(type - 1)]->getString(); }
};

TEST_F(MapDisplayCastTest, ACastFromTheDisplaySpendsTheCardsOwnChargeAndOnlyASquadStepCharges) {
  struct Case {
    const char* what;
    int type;
    int row;             // the cast card's row: 3 Flame, 23 Heal, 24 Summon
    TilePos offset;      // the target from the squad
    double monsterHp;    // a monster on the target when above 0
  } cases[] = {{"fire on a monster it leaves alive", SKILL_FIRE, 3, TilePos{2, 1}, 5000},
               {"fire on a monster it kills", SKILL_FIRE, 3, TilePos{2, 1}, 1},
               {"heal on the squad", SKILL_HEAL, 23, TilePos{0, 0}, 0},
               {"taunt on the floor", SKILL_TAUNT, 24, TilePos{1, 2}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    step(0.1f, 30);  // the revealed floor has dropped into place
    Team& squad = *run().leftTeam;
    squad.equip_cards.clear();
    const TilePos at = ROLEPOSITION;
    const TilePos target{at.x + c.offset.x, at.y + c.offset.y};
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        if (dx || dy) clearCell(TilePos{at.x + dx, at.y + dy});
    MapPointPtr monster;
    if (c.monsterHp > 0) {
      ASSERT_TRUE((monster = placeMonster(target, c.monsterHp)));
    }
    squad.hp = squad.getHpMax() - 100;  // room for the heal
    const double hpBefore = squad.hp;
    auto cast = equip("c1", c.row, 1, 0);
    ASSERT_TRUE(cast);
    cast->active_skill["power"] = cost(cast);  // one charge
    auto watch = equip("w1", 21, 2, 0);        // a Frozen card, empty
    ASSERT_TRUE(watch);
    ui->refreshTeamSkillUI();
    ASSERT_EQ(countOf(c.type), "1");
    ASSERT_EQ(ui->tileUnder(over(target)), target);
    const int round = scene->round;

    play(dragScript(c.type, target));
    EXPECT_EQ(scene->round, round + 1) << "the cast's round";
    EXPECT_EQ(ROLEPOSITION, at) << "a cast is no step";
    EXPECT_EQ(power(cast), 0) << "one charge of its cost spent on the card's own record";
    EXPECT_EQ(countOf(c.type), "0");
    EXPECT_EQ(power(watch), 0) << "no squad step: no card charges";
    if (c.type == SKILL_HEAL) {
      EXPECT_GT(squad.hp, hpBefore);
      EXPECT_LE(squad.hp, squad.hpMax + squad.hpMaxCardAdd);
    }

    // A second drag is not taken: nothing is cast, no round passes by it.
    const double left = power(cast);
    const auto fights = server->requests("pass.FightComplete").size();
    EXPECT_FALSE(ui->skillTouchBegan(centreOf(ui->skillArray[static_cast<std::size_t>(c.type - 1)])));
    ui->skillTouchEnded(over(target));
    EXPECT_EQ(power(cast), left);
    EXPECT_FALSE(scene->hitsInFlight.active());
    EXPECT_EQ(server->requests("pass.FightComplete").size(), fights);
    // The same drag through the director, from the spent icon: the display keeps it from the
    // map's tap, so the squad takes no step (no bump fight) and no round passes.
    const int roundNow = scene->round;
    play(dragScript(c.type, target));
    EXPECT_EQ(ROLEPOSITION, at) << "a drag from a spent icon stepped the squad";
    EXPECT_EQ(scene->round, roundNow);
    EXPECT_EQ(server->requests("pass.FightComplete").size(), fights);
    EXPECT_EQ(power(cast), left);
    // A survivor leaves the map before the next case.
    if (monster && scene->getMonsterTeamData(GridPos{monster->x, monster->y})) {
      scene->removeMonsterPoint(GridPos{monster->x, monster->y});
      scene->refreshToUnsuedPoint(GridPos{monster->x, monster->y});
    }
  }
}

TEST_F(MapDisplayCastTest, TheBagClosedAfterACastKeepsTheSpentChargeAndShowsItWhenReopened) {
  step(0.1f, 30);
  const TilePos at = ROLEPOSITION;
  for (int dx = -3; dx <= 3; ++dx)
    for (int dy = -3; dy <= 3; ++dy)
      if (dx || dy) clearCell(TilePos{at.x + dx, at.y + dy});
  const TilePos target{at.x + 2, at.y + 1};
  ASSERT_TRUE(placeMonster(target, 1));
  auto fire = equip("f1", 3, 1, 0);
  ASSERT_TRUE(fire);
  fire->active_skill["power"] = cost(fire);
  ui->refreshTeamSkillUI();
  auto bag = ui->card_main_layer;
  ASSERT_TRUE(bag);
  auto bagFire = [&]() -> CardPtr {
    for (const auto& [slot, item] : bag->panel_equip.nodes.card)
      if (item.card && item.card->sid == "f1") return item.card;
    return nullptr;
  };
  auto bar = [&]() {
    auto* big = dynamic_cast<BigCardLayer*>(bag->panel_equip.nodes.card.at(bagFire()->index).node);
    return big ? big->progress->getPercent() : -1.f;
  };
  // The bag made as the display makes it, over the squad's cards while the card is charged:
  // shown once and closed without saving, it holds copies of the squad's records.
  bag->reDisplay();
  ASSERT_TRUE(bagFire());
  ASSERT_NE(bagFire(), fire);
  EXPECT_FLOAT_EQ(bar(), BigCardLayer::powerPercent(fire->active_skill));
  bag->exit(false);
  ASSERT_FALSE(bag->isVisible());

  // The cast spends the squad's charge; the bag reopened shows it and closing keeps it.
  play(dragScript(SKILL_FIRE, target));
  const double spent = power(fire);
  ASSERT_LT(spent, cost(fire));
  play("tap @btn_bag\nwait 0.3");
  ASSERT_TRUE(bag->isVisible());
  EXPECT_EQ(power(bagFire()), spent);
  EXPECT_FLOAT_EQ(bar(), BigCardLayer::powerPercent(bagFire()->active_skill)) << "redrawn on reopening";
  play("tap @Button_close\nwait 0.3");
  ASSERT_FALSE(bag->isVisible());
  EXPECT_EQ(power(run().leftTeam->equip_cards.at("f1")), spent) << "no free recharge";
  EXPECT_EQ(countOf(SKILL_FIRE), "0");
  EXPECT_FALSE(ui->skillTouchBegan(centreOf(ui->skillArray[1])));
}

TEST_F(MapDisplayCastTest, AfterAStepThatTriggersAPointAMonsterWalkingUpStartsAFightAgainFromTheNextStep) {
  step(0.1f, 30);
  const TilePos start = ROLEPOSITION;
  for (int dx = -4; dx <= 4; ++dx)
    for (int dy = -4; dy <= 4; ++dy)
      if (dx || dy) clearCell(TilePos{start.x + dx, start.y + dy});
  auto& squad = *run().leftTeam;
  squad.pAtk = 1e7;
  squad.def = 1e7;
  squad.hp = squad.hpMax = 1e7;
  auto tapToward = [](int d) {
    return std::string(d == 1 ? "tap 300 600" : d == 2 ? "tap 1000 600" : d == 3 ? "tap 1000 150" : "tap 300 150");
  };
  auto opposite = [](int d) {
    const auto off = directionOffset(d);
    for (int e = 1; e <= 4; ++e)
      if (directionOffset(e) == std::make_pair(-off.first, -off.second)) return e;
    return 0;
  };
  // A monster two cells off toward `d` walks one cell up to the squad.
  auto walkUp = [&](int d) -> MapPointPtr {
    const auto off = directionOffset(d);
    const TilePos from{ROLEPOSITION.x + 2 * off.first, ROLEPOSITION.y + 2 * off.second};
    MapPointPtr m = placeMonster(from, 1);
    if (!m) return nullptr;
    MapMoveParams walk;
    walk.from_pos = from;
    walk.direction = opposite(d);
    walk.time = 0.2;
    EXPECT_TRUE(scene->CommonMove("right", toGrid(from), MOVE_TYPE_DIRECTED, walk));
    return m;
  };
  // A step onto a point (a mine that does not go off): that round no monster starts a fight.
  auto mine = std::make_shared<MapPoint>();
  const auto off2 = directionOffset(2);
  mine->partType = MAP_POINT_TYPE_NORMALMINE;
  mine->pointVariety = MAP_POINT_VARIETY_STEP_ON;
  mine->itemValue = 0;
  mine->isEnable = true;
  mine->x = start.x + off2.first + 1;
  mine->y = start.y + off2.second + 1;
  grid().at(GridPos{mine->x, mine->y}).point = mine;
  grid().at(GridPos{mine->x, mine->y}).event.value = 2147;
  play(tapToward(2));
  ASSERT_EQ(ROLEPOSITION, (TilePos{start.x + off2.first, start.y + off2.second}));
  ASSERT_TRUE(scene->curRoundisTrigger);
  MapPointPtr first = walkUp(4);
  ASSERT_TRUE(first);
  ASSERT_NO_FATAL_FAILURE(play("wait 0.5"));
  EXPECT_FALSE(scene->mainRoleBeAttack) << "the round of a triggered point";
  EXPECT_TRUE(server->requests("pass.FightComplete").empty());
  scene->removeMonsterPoint(GridPos{first->x, first->y});
  scene->refreshToUnsuedPoint(GridPos{first->x, first->y});
  scene->refreshToUnsuedPoint(GridPos{mine->x, mine->y});

  // The next step triggers nothing: a monster walking up starts the fight.
  play(tapToward(1));
  EXPECT_FALSE(scene->curRoundisTrigger);
  MapPointPtr second = walkUp(3);
  ASSERT_TRUE(second);
  bool fought = false;
  for (int i = 0; i < 120 && !fought; ++i) {
    client->wait(1);
    step(1.f / 60);
    fought = scene->mainRoleBeAttack;
  }
  EXPECT_TRUE(fought);
  play("wait 0.1");
  EXPECT_FALSE(scene->getMonsterTeamData(GridPos{second->x, second->y})) << "the fight was won";
}

}  // namespace
