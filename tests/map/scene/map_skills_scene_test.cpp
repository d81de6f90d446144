// The map skills and the world tick on the running map scene, on the manual clock, against the
// local server on loopback: fire on a flammable floor burning and spreading, a kill by skill and
// its one report with the loot or the exit, parallel hits holding taps off until the last ends,
// the transfer with a refused jump, a bomb's blast and a jet's beam ending their flags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../ui/kit_loopback.h"
#include "../map_scene_support.h"
#include "map/model/map_skill_rules.h"
#include "map/model/map_step_rules.h"
#include "map/model/world_tick_rules.h"
#include "map/scene/map_scene.h"
#include "platform/render/label.h"
#include "platform/scene/render_queue.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

using scenetest::json;

class MapSkillsSceneTest : public kittest::WithLoopbackServer<scenetest::MapSceneTest> {
 protected:
  void SetUp() override {
    kittest::WithLoopbackServer<scenetest::MapSceneTest>::SetUp();
    startServer();
    setGuideSwitch(false);  // the server's start set the globals' defaults, the guide's on among them
  }

  /// Frames (1/60 s) until `done` holds, pumping the client when `pump`.
  bool frames(const std::function<bool()>& done, int limit = 1200, bool pump = true) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      if (pump) client->wait(1);
      step(1.f / 60);
    }
    return done();
  }

  /// A plain, revealed, empty cell (counted from 0) of the floor `floor`, drawn anew.
  static void clearCell(MapScene& scene, TilePos t, int floor = 1) {
    MapCell& c = grid().atTile(t);
    c.background.value = floor;
    c.foreground.value = 0;
    c.event.value = TILE_UNUSED;
    c.point.reset();
    c.islock = false;
    scene.createTileToMazeLayer(MapLayerName::background, t, false);
    scene.createTileToMazeLayer(MapLayerName::foreground, t, false);
    scene.createTileToMazeLayer(MapLayerName::event, t, false);
  }

  /// Stands the squad on `t` (counted from 0).
  static void placeSquad(MapScene& scene, TilePos t) {
    ROLEPOSITION = t;
    tw::Vec2 at = tileToPosition(t);
    at.y += TILE_FLOOR_THICKNESS;
    scene.MainRole->setPosition(at);
  }

  /// A monster point registered on the scene at `t` (a plain cell), with `hp`.
  MapPointPtr placeMonster(MapScene& scene, TilePos t, double hp, int type = MAP_POINT_TYPE_MONSTER) {
    MapPointPtr src;
    TeamPtr team;
    std::vector<MapPointPtr> candidates;
    if (type == MAP_POINT_TYPE_BOSS) candidates.push_back(scene.BossPoint);
    else
      for (const auto& p : run().getCurrentSceneData()->mapPart)
        if (p && p->partType == type && p->isEnable.value_or(false) && !p->isTellServerBattleFinish) candidates.push_back(p);
    for (const auto& p : candidates) {
      if (!p || !MapGrid::inBounds(GridPos{p->x, p->y}) || grid().at(p->x, p->y).point != p) continue;
      scene.refreshOneFieldMask(grid().at(p->x, p->y), p->x, p->y);
      if ((team = scene.getMonsterTeamData(GridPos{p->x, p->y}))) {
        src = p;
        break;
      }
    }
    if (!src) return nullptr;
    const GridPos from{src->x, src->y};
    // Moved, record and node, to the cell.
    MapCell& a = grid().at(from);
    MapCell& b = grid().atTile(t);
    b.point = a.point;
    b.event.value = a.event.value;
    b.islock = false;
    a.point.reset();
    a.event.value = TILE_UNUSED;
    src->x = t.x + 1;
    src->y = t.y + 1;
    src->isEnable = true;
    scene.nodesAt(t).event = scene.nodesAt(toTile(from)).event;
    scene.nodesAt(toTile(from)).event.reset();
    team->hp = hp;
    return src;
  }

  /// Taps are taken again once the monsters' walks are over.
  bool tapsTaken(MapScene& scene) {
    frames([&] { return scene.moveMonstersTable.empty() && !scene.isInAnimAct && !scene.isPlaySkillAnimation; }, 600, false);
    const bool ok = scene.tapBegan();
    if (!ok)
      ADD_FAILURE() << "refused: battle " << scene.isInBattle << " anim " << scene.isInAnimAct << " calc " << scene.isCalc
                    << " skillAnim " << scene.isPlaySkillAnimation << " walking " << scene.moveMonstersTable.size();
    return ok;
  }

  static json squadSkill(const std::string& name, double value) {
    return json{{"name", name}, {"defaultValue", value}, {"side", "left"}, {"power", 100}, {"energyCost", 40}};
  }

  /// A free patch around the squad: the squad at (20,20), plain floor within 4 cells.
  MapScene* openOnPatch() {
    MapScene* scene = open();
    if (!scene) return nullptr;
    for (int x = 16; x <= 24; ++x)
      for (int y = 16; y <= 24; ++y) clearCell(*scene, TilePos{x, y});
    placeSquad(*scene, TilePos{20, 20});
    return scene;
  }
};

TEST_F(MapSkillsSceneTest, AFireSkillOnAFlammableFloorBurnsTwoRoundsAndSpreads) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{22, 20}, nb{22, 21}, far{22, 22};
  grid().atTile(c).background.value = 6;
  grid().atTile(nb).background.value = 6;
  grid().atTile(far).background.value = 6;
  json skill = squadSkill("Flame", 5);
  ASSERT_TRUE(scene->damageOnPoint(SKILL_FIRE, c, skill, false));
  // The floor changed and burns; no charge and no round.
  EXPECT_EQ(grid().atTile(c).background.value, 7);
  ASSERT_EQ(scene->fireArray.size(), 1u);
  EXPECT_EQ(scene->fireArray[0].burnCount, 2);
  EXPECT_EQ(scene->fireArray[0].skill_data.value("name", ""), "Flame");
  EXPECT_EQ(skill["power"], 100);
  EXPECT_EQ(scene->round, 1);
  EXPECT_TRUE(scene->cellNode(c, MapLayerName::background));
  ASSERT_EQ(scene->fireNodes.count(c.x * 50 + c.y), 1u);
  // The burning stands in the middle of the floor's top face.
  EXPECT_FLOAT_EQ(scene->fireNodes[c.x * 50 + c.y]->getPosition().y,
                  tileToPosition(c).y + TILE_FLOOR_THICKNESS + TILE_HEIGHT / 2.f);
  EXPECT_FALSE(scene->isInBattle);

  // The first round spreads to the flammable neighbour (which does not burn on).
  scene->triggerMapBuff();
  EXPECT_EQ(grid().atTile(nb).background.value, 7);
  EXPECT_EQ(grid().atTile(far).background.value, 6);
  ASSERT_EQ(scene->fireArray.size(), 1u);
  EXPECT_EQ(scene->fireArray[0].burnCount, 1);
  // The second burns it out.
  scene->triggerMapBuff();
  EXPECT_TRUE(scene->fireArray.empty());
  EXPECT_TRUE(scene->fireNodes.empty());
  EXPECT_EQ(grid().atTile(far).background.value, 6);
  EXPECT_FALSE(scene->isInTriggerMapBuff);
}

TEST_F(MapSkillsSceneTest, TheSquadStandingOnTheBurningCellIsBurntUnlessProtected) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  auto& squad = *run().leftTeam;
  squad.hp = squad.hpMax = 100;
  scene->fireArray.push_back(MapFireRecord{ROLEPOSITION, 2, burningSkillData(json{{"name", "Flame"}, {"defaultValue", 9}})});
  scene->triggerMapBuff();
  EXPECT_EQ(squad.hp, 99);  // the burning copy deals 1
  EXPECT_TRUE(scene->isInBattle);
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
  EXPECT_EQ(scene->round, 1);  // the tick passes no round
}

TEST_F(MapSkillsSceneTest, AKillBySkillSendsOneReportAndLaysTheLootOrAnEmptyCell) {
  for (const bool withLoot : {true, false}) {
    SCOPED_TRACE(withLoot);
    server->clearRequests();
    if (!withLoot) server->queueReply("pass.FightComplete", json{{"status", 0}});
    MapScene* scene = openOnPatch();
    ASSERT_NE(scene, nullptr);
    const TilePos c{21, 22};
    MapPointPtr monster = placeMonster(*scene, c, 3);
    ASSERT_TRUE(monster);
    json skill = squadSkill("Frozen", 50);
    ASSERT_TRUE(scene->damageOnPoint(SKILL_ICE, c, skill, false));
    EXPECT_EQ(skill["power"], 60);  // the unit hit spent the charge
    EXPECT_TRUE(scene->isInBattle);
    EXPECT_FALSE(scene->tapBegan());
    // A second hit on the dead monster in the same moment reports nothing more.
    json again = json{{"name", "Frozen"}, {"defaultValue", 1}, {"side", "trap"}};
    scene->useSkill(SKILL_ICE, again, c, SKILL_TARGET_UNIT, true, false);
    ASSERT_TRUE(frames([&] { return !scene->isInBattle && !scene->getMonsterTeamData(toGrid(c)); }));
    EXPECT_EQ(server->requests("pass.FightComplete").size(), 1u);
    const MapCell& cell = grid().atTile(c);
    if (withLoot) {
      ASSERT_TRUE(cell.point);
      EXPECT_EQ(cell.point->partType, MAP_POINT_TYPE_LOOT_CARD);
    } else {
      EXPECT_FALSE(cell.point);
      EXPECT_EQ(cell.event.value, TILE_UNUSED);
    }
    EXPECT_EQ(scene->round, 2);  // the kill's round
    EXPECT_TRUE(tapsTaken(*scene));
  }
}

TEST_F(MapSkillsSceneTest, ABossKilledBySkillLeavesTheExit) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{22, 22};
  MapPointPtr boss = placeMonster(*scene, c, 1, MAP_POINT_TYPE_BOSS);
  ASSERT_TRUE(boss);
  json skill = json{{"name", "Laser"}, {"defaultValue", 10}, {"side", "trap"}};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_LASER, c, skill, true));
  ASSERT_TRUE(frames([&] { return !scene->isInBattle && !scene->getMonsterTeamData(toGrid(c)); }));
  EXPECT_EQ(server->requests("pass.FightComplete").size(), 1u);
  // The first free neighbour, (0,+1), holds the exit.
  const MapCell& exit = grid().atTile(TilePos{22, 23});
  ASSERT_TRUE(exit.point);
  EXPECT_EQ(exit.point->partType, MAP_POINT_TYPE_EXIT);
  EXPECT_EQ(exit.event.value, TILE_EXIT);
  EXPECT_EQ(scene->round, 1);  // no round asked
}

TEST_F(MapSkillsSceneTest, ARefusedKillReportClearsTheFightStateAndTheNextTickRemovesTheMonster) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{21, 22};
  ASSERT_TRUE(placeMonster(*scene, c, 1));
  server->refuse("pass.FightComplete", 1, "refused");
  json skill = squadSkill("Flame", 50);
  ASSERT_TRUE(scene->damageOnPoint(SKILL_FIRE, c, skill, false));
  ASSERT_TRUE(frames([&] { return server->requests("pass.FightComplete").size() == 1 && !scene->isInBattle; }));
  EXPECT_FALSE(scene->hitsInFlight.active());
  EXPECT_TRUE(scene->getMonsterTeamData(toGrid(c)));  // dead, still registered
  scene->triggerMapBuff();
  EXPECT_FALSE(scene->getMonsterTeamData(toGrid(c)));
  EXPECT_FALSE(grid().atTile(c).point);
  EXPECT_TRUE(tapsTaken(*scene));
}

TEST_F(MapSkillsSceneTest, ParallelHitsKeepTapsOutUntilTheLastEnds) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos dies{19, 22}, lives{22, 19};
  ASSERT_TRUE(placeMonster(*scene, dies, 1));
  // A second monster from the table's teams on the other cell.
  MapPointPtr other = std::make_shared<MapPoint>(*grid().atTile(dies).point);
  other->x = lives.x + 1;
  other->y = lives.y + 1;
  other->isTellServerBattleFinish.reset();
  grid().atTile(lives).point = other;
  grid().atTile(lives).event.value = TILE_MONSTER;
  auto team = std::make_shared<Team>(*scene->getMonsterTeamData(toGrid(dies)));
  team->hp = 1000;
  scene->monster_info.push_back(MapMonsterInfo{other, team, nullptr});
  scene->createTileToMazeLayer(MapLayerName::event, lives, false);

  json a = json{{"name", "Laser"}, {"defaultValue", 10}, {"side", "trap"}};
  json b = a;
  ASSERT_TRUE(scene->damageOnPoint(SKILL_LASER, dies, a, true));
  ASSERT_TRUE(scene->damageOnPoint(SKILL_LASER, lives, b, true));
  EXPECT_EQ(scene->hitsInFlight.count(), 2u);
  // The survivor's text ends; the kill still waits for its reply (the client is not pumped).
  ASSERT_TRUE(frames([&] { return scene->hitsInFlight.count() == 1; }, 600, false));
  EXPECT_TRUE(scene->isInBattle);
  EXPECT_FALSE(scene->tapBegan());
  ASSERT_TRUE(frames([&] { return !scene->hitsInFlight.active(); }));
  EXPECT_FALSE(scene->isInBattle);
  EXPECT_TRUE(tapsTaken(*scene));
  EXPECT_EQ(team->hp, 990);
}

TEST_F(MapSkillsSceneTest, ARefusedTransferLeavesTheSquadSeenAndCharged) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos start = ROLEPOSITION;
  auto* ren = scene->MainRole->getChildByName("ren");
  ASSERT_NE(ren, nullptr);
  // A floor the squad may not walk on: the jump is refused before anything is spent.
  const TilePos wet{22, 20};
  grid().atTile(wet).background.value = 3;
  json skill = squadSkill("Transfer", 0);
  EXPECT_TRUE(scene->damageOnPoint(SKILL_TRANSFER, wet, skill, false));
  EXPECT_EQ(skill["power"], 100);
  EXPECT_FALSE(scene->isInBattle);
  step(1.f / 60, 30);
  EXPECT_EQ(ROLEPOSITION, start);
  EXPECT_EQ(ren->getOpacity(), 255);
  EXPECT_TRUE(tapsTaken(*scene));

  // A jump refused after the fade-out (the cell changed meanwhile) fades the squad back in.
  const TilePos dry{20, 22};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_TRANSFER, dry, skill, false));
  EXPECT_EQ(skill["power"], 60);
  EXPECT_TRUE(scene->isInBattle);
  grid().atTile(dry).background.value = 3;
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }, 600, false));
  step(1.f / 60, 30);
  EXPECT_EQ(ROLEPOSITION, start);
  EXPECT_EQ(ren->getOpacity(), 255);

  // A free cell: the squad goes there, seen again, and the jump costs a round.
  grid().atTile(dry).background.value = 1;
  ASSERT_TRUE(scene->damageOnPoint(SKILL_TRANSFER, dry, skill, false));
  ASSERT_TRUE(frames([&] { return ROLEPOSITION == dry && !scene->isInBattle && !scene->isInAnimAct; }, 600, false));
  step(1.f / 60, 40);
  EXPECT_EQ(ren->getOpacity(), 255);
  EXPECT_EQ(skill["power"], 20);
  EXPECT_EQ(scene->round, 2);
}

TEST_F(MapSkillsSceneTest, ATauntPutsAPuppetThatTheTickCountsDown) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{21, 21};
  json skill = squadSkill("Summon", 0);
  EXPECT_FALSE(scene->damageOnPoint(SKILL_TAUNT, ROLEPOSITION, skill, false));  // not on the squad
  ASSERT_TRUE(scene->damageOnPoint(SKILL_TAUNT, c, skill, false));
  EXPECT_EQ(skill["power"], 60);
  EXPECT_EQ(grid().atTile(c).event.value, TILE_PUPPET);
  ASSERT_EQ(scene->taunt_info.size(), 1u);
  EXPECT_TRUE(scene->taunt_info[0].team->isTaunt);
  EXPECT_EQ(scene->round, 2);
  EXPECT_TRUE(scene->cellNode(c, MapLayerName::event));
  for (int i = 0; i < scene->TAUNTTURN; ++i) scene->triggerMapBuff();
  EXPECT_TRUE(scene->taunt_info.empty());
  EXPECT_EQ(grid().atTile(c).event.value, TILE_UNUSED);
}

TEST_F(MapSkillsSceneTest, ABombBlastPlaysItsEffectHitsItsCrossAndEndsItsFlags) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos b{22, 22};
  const TilePos monsterCell{22, 23};
  ASSERT_TRUE(placeMonster(*scene, monsterCell, 500));
  grid().atTile(TilePos{21, 22}).background.value = 6;  // flammable, in the blast
  auto bomb = std::make_shared<MapPoint>();
  bomb->x = b.x + 1;
  bomb->y = b.y + 1;
  bomb->bombScope = 1;
  grid().atTile(b).point = bomb;
  auto team = Team::create("bomb");
  team->countToDisapear = 1;
  team->ExploreDamage = 10;
  team->element = "fire";
  scene->taunt_info.push_back(MapMonsterInfo{bomb, team, nullptr});
  const std::size_t before = scene->mazeLayer->getChildren().size();
  scene->triggerMapBuff();
  EXPECT_TRUE(scene->isPlaySkillAnimation);
  EXPECT_TRUE(scene->isInBattle);
  bool effect = false;
  for (const auto& n : scene->mazeLayer->getChildren())
    effect = effect || dynamic_cast<tw::SkeletonAnimation*>(n.get()) != nullptr;
  EXPECT_TRUE(effect);
  EXPECT_GT(scene->mazeLayer->getChildren().size(), before);
  EXPECT_EQ(grid().atTile(TilePos{21, 22}).background.value, 7);
  EXPECT_TRUE(scene->taunt_info.empty());
  EXPECT_FALSE(grid().atTile(b).point);
  EXPECT_EQ(scene->getMonsterTeamData(toGrid(monsterCell))->hp, 490);
  EXPECT_FALSE(scene->tapBegan());
  ASSERT_TRUE(frames([&] { return !scene->isInBattle && !scene->isPlaySkillAnimation; }));
  EXPECT_FALSE(scene->hitsInFlight.active());
  EXPECT_TRUE(tapsTaken(*scene));
}

TEST_F(MapSkillsSceneTest, AJetsBeamPlaysAlongItsCellsAndEndsItsFlags) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  // A flame jet at (18,18) firing toward LEFT_DOWN (0,+1): a flammable floor, a monster, a wall.
  const TilePos jet{18, 18};
  grid().atTile(TilePos{18, 19}).background.value = 6;
  ASSERT_TRUE(placeMonster(*scene, TilePos{18, 20}, 500));
  grid().atTile(TilePos{18, 21}).foreground.value = TILE_WALL_START;
  auto point = std::make_shared<MapPoint>();
  point->x = jet.x + 1;
  point->y = jet.y + 1;
  point->partType = 22;
  point->activeItem = DIRECTION.LEFT_DOWN;
  point->itemValue = 7;
  auto trap = makeTrapFor(point);
  ASSERT_TRUE(trap);
  scene->traps.push_back(*trap);
  scene->triggerMapBuff();
  EXPECT_EQ(grid().atTile(TilePos{18, 19}).background.value, 7);
  EXPECT_EQ(scene->fireArray.size(), 1u);
  EXPECT_EQ(scene->getMonsterTeamData(GridPos{19, 21})->hp, 493);
  EXPECT_TRUE(scene->isInBattle);
  ASSERT_EQ(scene->traps.size(), 1u);  // a jet repeats
  ASSERT_TRUE(frames([&] { return !scene->isInBattle && !scene->isPlaySkillAnimation; }));
  EXPECT_TRUE(tapsTaken(*scene));
  EXPECT_EQ(scene->round, 1);
}

TEST_F(MapSkillsSceneTest, AnElectricHitSpreadsOverTheElectricFloorToEveryJoinedMonster) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos first{22, 18}, joined{22, 20};
  ASSERT_TRUE(placeMonster(*scene, first, 500));
  grid().atTile(TilePos{22, 19}).background.value = 4;  // electric floor between them
  MapPointPtr other = std::make_shared<MapPoint>(*grid().atTile(first).point);
  other->x = joined.x + 1;
  other->y = joined.y + 1;
  grid().atTile(joined).point = other;
  grid().atTile(joined).event.value = TILE_MONSTER;
  grid().atTile(joined).background.value = 4;
  auto team = std::make_shared<Team>(*scene->getMonsterTeamData(toGrid(first)));
  team->hp = 100;
  team->paralysisRemainRound = 0;
  team->isCannotParalysis = false;
  scene->monster_info.push_back(MapMonsterInfo{other, team, nullptr});
  scene->createTileToMazeLayer(MapLayerName::event, joined, false);
  json skill = json{{"name", "Lightning"}, {"defaultValue", 20}, {"side", "trap"}};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_ELECTRIC, first, skill, true));
  EXPECT_EQ(team->hp, 99);  // the conductive hit deals 1
  EXPECT_EQ(team->paralysisRemainRound, scene->PARALYSIS_ROUND);
  EXPECT_EQ(scene->getMonsterTeamData(toGrid(first))->hp, 480);
  EXPECT_EQ(scene->hitsInFlight.count(), 2u);
  EXPECT_EQ(scene->electricResult.size(), 3u);
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
  EXPECT_EQ(scene->round, 2);  // the conductive hit passes its own round
}

TEST_F(MapSkillsSceneTest, SquadIceRollsReplayFromTheSeed) {
  std::vector<int> frozen;
  for (int run = 0; run < 2; ++run) {
    MapScene* scene = openOnPatch();
    ASSERT_NE(scene, nullptr);
    random_init("424242");
    auto& squad = *this->run().leftTeam;
    squad.hp = squad.hpMax = 1e6;
    int count = 0;
    for (int i = 0; i < 40; ++i) {
      squad.freezeRemainRound = 0;
      json skill = json{{"name", "Frozen"}, {"defaultValue", 1}, {"side", "trap"}};
      scene->useSkill(SKILL_ICE, skill, ROLEPOSITION, SKILL_TARGET_UNIT, true, true);
      count += squad.freezeRemainRound > 0;
    }
    frozen.push_back(count);
    ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
  }
  EXPECT_EQ(frozen[0], frozen[1]);
  EXPECT_GT(frozen[0], 0);
  EXPECT_LT(frozen[0], 40);
}

}  // namespace

namespace {

TEST_F(MapSkillsSceneTest, ArrowsAndTrapLabelsCountDownOnTheirNodes) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos thrower{22, 22};
  MapPointPtr monster = placeMonster(*scene, thrower, 50);
  ASSERT_TRUE(monster);
  TeamPtr team = scene->getMonsterTeamData(toGrid(thrower));
  scene->drawThrowingTrajectory(MapMonsterInfo{monster, team, nullptr}, GridPos{20, 20},
                                json{{"eventType", MAP_POINT_TYPE_ICEMINE}});
  ASSERT_EQ(scene->autoDispearNodes.size(), 1u);
  tw::Node* arrow = scene->autoDispearNodes[0].get();
  EXPECT_EQ(arrow->getParent(), scene->mazeLayer.get());
  EXPECT_EQ(arrow->getChildren().size(), 2u);  // the line and the head
  // A label over a plate's cell: 3, then 2 and 1, gone in the third round.
  const TilePos plate{19, 19};
  auto point = std::make_shared<MapPoint>();
  point->x = plate.x + 1;
  point->y = plate.y + 1;
  point->partType = 33;
  grid().atTile(plate).point = point;
  grid().atTile(plate).event.value = 2001;
  scene->createTileToMazeLayer(MapLayerName::event, plate, false);
  tw::Node* node = scene->cellNode(plate, MapLayerName::event);
  ASSERT_NE(node, nullptr);
  scene->createtrapCountdown(node, *point, 3);
  auto label = [&]() -> std::string {
    auto* l = node->getChildByName<tw::BitmapLabel>("TrapCountdown");
    return l ? l->getString() : "";
  };
  EXPECT_EQ(label(), "3");
  scene->triggerMapBuff();
  EXPECT_EQ(label(), "2");
  EXPECT_EQ(scene->autoDispearNodes.size(), 1u);
  scene->triggerMapBuff();
  EXPECT_EQ(label(), "1");
  EXPECT_TRUE(scene->autoDispearNodes.empty());  // the second tick after it was drawn
  EXPECT_TRUE(scene->arrowCounts.empty());
  scene->triggerMapBuff();
  EXPECT_EQ(label(), "");
  EXPECT_TRUE(scene->trapCountdownPoint.empty());
}

TEST_F(MapSkillsSceneTest, ARotatingBladeWalksItsPathWithItsNodeAndStrikesTheSquad) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  auto& squad = *run().leftTeam;
  squad.hp = squad.hpMax = 100;
  // A blade at (19,20), beside the squad, stepping (+1,0) onto it and back.
  const TilePos at{19, 20};
  auto blade = std::make_shared<MapPoint>();
  blade->x = at.x + 1;
  blade->y = at.y + 1;
  blade->partType = 36;
  blade->itemValue = 6;
  blade->path = {MapStep{1, 0}, MapStep{-1, 0}};
  grid().atTile(at).point = blade;
  grid().atTile(at).event.value = 2001;
  // The path's other cell holds the blade's record too, as generation lays it.
  auto pathCell = std::make_shared<MapPoint>(*blade);
  pathCell->x = ROLEPOSITION.x + 1;
  pathCell->path.clear();
  grid().atTile(ROLEPOSITION).point = pathCell;
  scene->createTileToMazeLayer(MapLayerName::event, at, false);
  ASSERT_EQ(scene->traps.size(), 1u);  // drawn, it registers
  std::shared_ptr<tw::Node> node = scene->nodesAt(at).event;
  ASSERT_TRUE(node);
  const tw::Vec2 from = node->getPosition();
  scene->triggerMapBuff();
  EXPECT_EQ(scene->nodesAt(ROLEPOSITION).event, node);  // the node goes with the trap
  EXPECT_FALSE(scene->nodesAt(at).event);
  EXPECT_EQ(squad.hp, 94);
  step(1.f / 60, 20);
  const tw::Vec2 a = tileToPosition(at), b = tileToPosition(ROLEPOSITION);
  EXPECT_NEAR(node->getPosition().x, from.x + b.x - a.x, 0.5);
  EXPECT_NEAR(node->getPosition().y, from.y + b.y - a.y, 0.5);
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
  // Back again; no strike off the squad's cell.
  scene->triggerMapBuff();
  EXPECT_EQ(scene->nodesAt(at).event, node);
  EXPECT_EQ(squad.hp, 94);
  EXPECT_EQ(scene->traps.size(), 1u);
}

TEST_F(MapSkillsSceneTest, ABlowerPushesTheMonsterToTheFarthestFreeCell) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{22, 18};
  MapPointPtr monster = placeMonster(*scene, c, 500);
  ASSERT_TRUE(monster);
  TeamPtr team = scene->getMonsterTeamData(toGrid(c));
  grid().atTile(TilePos{24, 18}).foreground.value = TILE_WALL_START;  // two cells on: a wall
  json skill = json{{"name", "Blow"}, {"defaultValue", 0}, {"side", "trap"}, {"direction", DIRECTION.RIGHT_DOWN},
                    {"max_shift", 3}};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_BLOW, c, skill, true));
  ASSERT_TRUE(frames([&] { return !scene->isInBattle && scene->moveMonstersTable.empty() && scene->walkingNodes.empty(); }));
  EXPECT_EQ(scene->getMonsterTeamData(GridPos{24, 19}), team);  // (23,18), before the wall
  EXPECT_FALSE(grid().atTile(c).point);
}

TEST_F(MapSkillsSceneTest, AChangedFloorDrawnAsASkeletonFindsItsFilesUnderAnim) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  const TilePos c{21, 19};
  grid().atTile(c).background.value = 4;  // electric floor; it turns into the charged skeleton floor
  json skill = json{{"name", "Lightning"}, {"defaultValue", 5}, {"side", "trap"}};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_ELECTRIC, c, skill, true));
  EXPECT_EQ(grid().atTile(c).background.value, 8);
  tw::Node* floor = scene->cellNode(c, MapLayerName::background);
  ASSERT_NE(floor, nullptr);
  EXPECT_NE(dynamic_cast<tw::SkeletonAnimation*>(floor->getChildByName("spine")), nullptr);
  EXPECT_TRUE(scene->refusedPaths.empty());
  EXPECT_FALSE(scene->isInBattle);
  EXPECT_FALSE(scene->isPlaySkillAnimation);

  // An opened door whose new tile is a skeleton finds it the same way.
  json events = *scene->EventTileTable;
  events["2999"] = json{{"id", 2999}, {"image", "tile/firecracker.png"}, {"isSpine", 1}, {"spineName", "floor_charged"}};
  scene->EventTileTable = std::make_shared<const json>(events);
  const TilePos door{19, 21};
  scene->drawOpenedDoor(door, 2999);
  EXPECT_EQ(grid().atTile(door).event.value, 2999);
  tw::Node* opened = scene->cellNode(door, MapLayerName::event);
  ASSERT_NE(opened, nullptr);
  EXPECT_NE(dynamic_cast<tw::SkeletonAnimation*>(opened->getChildByName("spine")), nullptr);
  EXPECT_FLOAT_EQ(opened->getPosition().y, tileToPosition(door).y + TILE_FLOOR_THICKNESS);
}

}  // namespace

namespace {

// Draws the running scene and writes it as DIR/NAME.png, DIR from TW_SHOTS.
void writeShot(const std::string& name) {
  const char* dir = std::getenv("TW_SHOTS");
  if (!dir) return;
  tw::GLBackend& b = scenetest::MapSceneTest::gl();
  tw::RenderQueue q;
  tw::Director::getInstance()->setClearColor(tw::Color4F{0, 0, 0, 1});
  tw::Director::getInstance()->render(q, b);
  std::string err;
  EXPECT_TRUE(b.saveScreenshot(std::string(dir) + "/" + name + ".png", &err)) << err;
}

TEST_F(MapSkillsSceneTest, PicturesOfABurningFloorABombBlastAndAJetsBeamWhenAsked) {
  if (!std::getenv("TW_SHOTS")) GTEST_SKIP() << "TW_SHOTS not set";
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  scene->setViewpointCenter(scene->MainRole->getPosition());
  step(1.f / 60, 2);

  // A burning floor: a fire skill on a patch of flammable boards beside the squad.
  for (int x = 21; x <= 23; ++x)
    for (int y = 18; y <= 20; ++y) {
      grid().atTile(TilePos{x, y}).background.value = 6;
      scene->createTileToMazeLayer(MapLayerName::background, TilePos{x, y}, false);
    }
  json fire = json{{"name", "Flame"}, {"defaultValue", 5}, {"side", "trap"}};
  ASSERT_TRUE(scene->damageOnPoint(SKILL_FIRE, TilePos{22, 19}, fire, true));
  scene->triggerMapBuff();
  step(1.f / 60, 20);
  writeShot("skills_burning_floor");

  // A bomb blast of range 2 below the squad.
  auto bomb = std::make_shared<MapPoint>();
  bomb->x = 19;
  bomb->y = 23;
  bomb->bombScope = 2;
  grid().at(19, 23).point = bomb;
  auto team = Team::create("bomb");
  team->countToDisapear = 1;
  team->ExploreDamage = 10;
  team->element = "none";
  scene->taunt_info.push_back(MapMonsterInfo{bomb, team, nullptr});
  scene->triggerMapBuff();
  step(1.f / 60, 12);
  writeShot("skills_bomb_blast");
  frames([&] { return !scene->isInBattle && !scene->isPlaySkillAnimation; }, 600, false);

  // An ice jet's beam across the patch toward RIGHT_DOWN (+1,0).
  auto jet = std::make_shared<MapPoint>();
  jet->x = 17;
  jet->y = 22;
  jet->partType = 22;
  jet->activeItem = DIRECTION.RIGHT_DOWN;
  jet->itemValue = 3;
  auto trap = makeTrapFor(jet);
  ASSERT_TRUE(trap);
  trap->skill_type = SKILL_ICE;
  scene->traps.push_back(*trap);
  scene->triggerMapBuff();
  step(1.f / 60, 10);
  writeShot("skills_jet_beam");
}

}  // namespace

namespace {

TEST_F(MapSkillsSceneTest, ABladeOutOnAPathCellAsGenerationLaysItHurtsTheSquad) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  auto& squad = *run().leftTeam;
  squad.hp = squad.hpMax = 100;
  const TilePos at{19, 20};
  auto blade = std::make_shared<MapPoint>();
  blade->x = at.x + 1;
  blade->y = at.y + 1;
  blade->partType = MAP_POINT_TYPE_ROTATE_CUT;
  blade->isEnable = true;
  blade->itemValue = 6;
  blade->path = {MapStep{1, 0}, MapStep{-1, 0}};
  grid().atTile(at).point = blade;
  grid().atTile(at).event.value = 2001;
  // The path cell under the squad holds the blade's copy under the path type, event tile 0.
  auto road = std::make_shared<MapPoint>(*blade);
  road->partType = MAP_POINT_TYPE_MOVEROAD;
  road->EventTile = 0;
  road->x = ROLEPOSITION.x + 1;
  road->y = ROLEPOSITION.y + 1;
  grid().atTile(ROLEPOSITION).point = road;
  scene->createTileToMazeLayer(MapLayerName::event, at, false);
  ASSERT_EQ(scene->traps.size(), 1u);
  scene->triggerMapBuff();
  EXPECT_EQ(squad.hp, 94);
  ASSERT_TRUE(frames([&] { return !scene->isInBattle; }));
}

}  // namespace

namespace {

TEST_F(MapSkillsSceneTest, MissesAndTileHitsKeepNoPresenterBehind) {
  MapScene* scene = openOnPatch();
  ASSERT_NE(scene, nullptr);
  // A trap's ice on plain floor beside the squad, round after round: only the animation plays.
  json skill = json{{"name", "Frozen"}, {"defaultValue", 5}, {"side", "trap"}};
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(scene->damageOnPoint(SKILL_ICE, TilePos{21, 20}, skill, true));
  EXPECT_TRUE(scene->isPlaySkillAnimation);
  EXPECT_TRUE(scene->skillPresenters.empty());
  ASSERT_TRUE(frames([&] { return !scene->isPlaySkillAnimation; }));
  EXPECT_FALSE(scene->isInBattle);
}

}  // namespace
