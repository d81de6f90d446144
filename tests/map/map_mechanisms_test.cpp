// The rules of the map's mechanisms on a grid of their own: the spring's cells, the organ
// switch's door cell and its door (fogged or not), mines, the firecracker, the fragile floor,
// the plates' arming and timing, and the transformation's save and rounds.
#include <gtest/gtest.h>

#include <fstream>

#include "../data/data_test_util.h"
#include "../support/headless_gl.h"
#include "core/global_vars.h"
#include "map/model/card_data.h"
#include "map/model/map_mechanisms.h"
#include "map/model/world_tick_rules.h"

namespace {

using json = nlohmann::json;
using namespace mechanisms;

// Rows are keyed by tile id as text. activeEffect may be a number, a number as text (2132 leads to
// 2147) or an empty string, which names no next tile.
const json kTiles = {{"2015", {{"activeEffect", 2018}}},
                     {"2018", {{"activeEffect", ""}}},
                     {"2120", {{"activeEffect", 2152}}},
                     {"2132", {{"activeEffect", "2147"}}},
                     {"2121", {{"activeEffect", ""}}}};

// The cell shares the returned point, and the tile is written both to the point and to the cell's
// event value. The rules change both places, so the tests start with them equal.
MapPointPtr pointAt(MapGrid& grid, GridPos g, int type, int tile, json value = nullptr) {
  auto p = std::make_shared<MapPoint>();
  p->partType = type;
  p->x = g.x;
  p->y = g.y;
  p->EventTile = tile;
  p->itemValue = std::move(value);
  p->isEnable = true;
  grid.at(g).point = p;
  grid.at(g).event.value = tile;
  return p;
}

TEST(SpringRule, ThrowsOnInTheDirectionOfTheLastStepFarthestFirst) {
  // The direction is the current cell minus the previous one. From (9, 10) to (10, 10) it is (1,
  // 0), so the candidates lie 4, 3, 2 and 1 cells on: x = 14, 13, 12, 11. Comparing vectors checks
  // that order too.
  const TilePos at{10, 10};
  struct Case {
    const char* what;
    std::optional<TilePos> previous;
    std::vector<TilePos> cells;
  } cases[] = {
      {"toward larger x", TilePos{9, 10}, {{14, 10}, {13, 10}, {12, 10}, {11, 10}}},
      {"toward smaller x", TilePos{11, 10}, {{6, 10}, {7, 10}, {8, 10}, {9, 10}}},
      {"toward larger y", TilePos{10, 9}, {{10, 14}, {10, 13}, {10, 12}, {10, 11}}},
      {"toward smaller y", TilePos{10, 11}, {{10, 6}, {10, 7}, {10, 8}, {10, 9}}},
      {"no step (same cell)", TilePos{10, 10}, {}},
      {"no history", std::nullopt, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(springCandidates(at, c.previous), c.cells) << c.what;
}

// Each coordinate must lie in 0 to 49, so 49 passes and 50 or -1 does not. 99999999999 doesn't fit
// a 32-bit int and must give no cell rather than throw or wrap. A value that isn't text, such as
// 34 or null, names no cell either.
TEST(OrganSwitchRule, TheDoorCellMustBeTwoNumbersOnTheMap) {
  struct Case {
    json value;
    std::optional<TilePos> cell;
  } cases[] = {
      {"3,4", TilePos{3, 4}},   {"0,49", TilePos{0, 49}}, {"49,0", TilePos{49, 0}}, {"50,4", std::nullopt},
      {"3,50", std::nullopt},   {"3,-1", std::nullopt},   {"-3,4", std::nullopt},  {"a,4", std::nullopt},
      {"3,b", std::nullopt},    {"34", std::nullopt},     {",4", std::nullopt},    {"3,", std::nullopt},
      {"99999999999,1", std::nullopt}, {"1,99999999999", std::nullopt}, {34, std::nullopt}, {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    MapPoint sw;
    sw.itemValue = c.value;
    EXPECT_EQ(organDoorCell(sw), c.cell) << c.value.dump();
  }
}

TEST(OrganSwitchRule, OpensTheDoorFoggedOrNotAndIsUsedEitherWay) {
  for (bool fogged : {false, true}) {
    SCOPED_TRACE(fogged);
    MapGrid grid;
    // The switch names its door in tile coordinates, one less than grid coordinates on both axes:
    // "5,6" is the door at grid (6, 7).
    auto sw = pointAt(grid, {3, 3}, MAP_POINT_TYPE_ORGANSWITCH, 2119, "5,6");
    auto door = pointAt(grid, {6, 7}, MAP_POINT_TYPE_ORGANDOOR, 2120);
    door->pointVariety = MAP_POINT_VARIETY_ADJACENT;
    grid.at(6, 7).islock = fogged;
    EXPECT_TRUE(doorNotice(*door).has_value());
    const DoorOpening o = useOrganSwitch(grid, *sw, kTiles);
    EXPECT_TRUE(o.opened);
    EXPECT_EQ(o.fogged, fogged);
    // The new tile comes from the row of the door's old tile, 2120. The result, the cell and the
    // point must agree on it.
    EXPECT_EQ(o.newTile, 2152);
    EXPECT_EQ(grid.at(6, 7).event.value, 2152);
    EXPECT_EQ(door->EventTile, 2152);
    EXPECT_EQ(door->pointVariety, MAP_POINT_VARIETY_STEP_ON);
    EXPECT_TRUE(door->isOpenDoor.value_or(false));
    // isEnable is optional, and value_or(true) makes an unset flag fail, so the switch has to be
    // turned off explicitly.
    EXPECT_FALSE(sw->isEnable.value_or(true));
    EXPECT_FALSE(doorNotice(*door).has_value());  // an open door says nothing
  }
  // A switch naming a cell without an organ door (or off the map) opens nothing and is used.
  for (const char* value : {"7,7", "80,1"}) {
    // "7,7" leads to grid (8, 8), which holds a monster instead of a door, and "80,1" is beyond
    // 49. The monster's tile must stay as it was.
    MapGrid grid;
    auto sw = pointAt(grid, {3, 3}, MAP_POINT_TYPE_ORGANSWITCH, 2119, value);
    pointAt(grid, {8, 8}, MAP_POINT_TYPE_MONSTER, 3004);
    EXPECT_FALSE(useOrganSwitch(grid, *sw, kTiles).opened) << value;
    EXPECT_FALSE(sw->isEnable.value_or(true));
    EXPECT_EQ(grid.at(8, 8).event.value, 3004);
  }
}

TEST(DoorNoticeRule, WoodenIronAndShutOrganDoorsSpeakOpenOnesDoNot) {
  struct Case {
    int type;
    std::optional<bool> enabled, open;
    std::optional<std::string> text;
  } cases[] = {
      {MAP_POINT_TYPE_BEFIRE_WALL, true, std::nullopt, std::string(kWoodenDoorText)},
      {MAP_POINT_TYPE_BEELECTRIC_WALL, true, std::nullopt, std::string(kIronDoorText)},
      {MAP_POINT_TYPE_ORGANDOOR, true, std::nullopt, std::string(kOrganDoorText)},
      {MAP_POINT_TYPE_ORGANDOOR, true, true, std::nullopt},
      {MAP_POINT_TYPE_ORGANDOOR, false, std::nullopt, std::nullopt},
      {MAP_POINT_TYPE_SPRING, true, std::nullopt, std::nullopt},
  };
  // An unset isOpenDoor counts as shut. A disabled organ door is as silent as an open one.
  for (const Case& c : cases) {
    MapPoint p;
    p.partType = c.type;
    p.isEnable = c.enabled;
    p.isOpenDoor = c.open;
    EXPECT_EQ(doorNotice(p), c.text) << c.type;
  }
}

TEST(MineRule, AValueOfZeroDoesNothing) {
  struct Case {
    json value;
    bool goesOff;
  } cases[] = {{0, false}, {"0", false}, {"", false}, {nullptr, false}, {10, true}, {"8", true}, {-5, true}};
  // Any nonzero value sets the mine off, even -5. Text is read as a number, and an empty or null
  // value counts as zero.
  for (const Case& c : cases) {
    MapPoint mine;
    mine.partType = MAP_POINT_TYPE_NORMALMINE;
    mine.itemValue = c.value;
    EXPECT_EQ(mineGoesOff(mine), c.goesOff) << c.value.dump();
  }
  MapPoint mine;
  mine.itemValue = 12;
  EXPECT_EQ(mineSkill(mine), (json{{"name", "none"}, {"skillName", "bombFire"}, {"defaultValue", 12.0}}));
  // The pending bomb of the cell goes with the mine, the others stay.
  std::vector<MapMonsterInfo> pending;
  for (GridPos g : {GridPos{4, 4}, GridPos{5, 5}, GridPos{4, 4}}) {
    auto p = std::make_shared<MapPoint>();
    p->x = g.x;
    p->y = g.y;
    pending.push_back({p, Team::create("normalMine"), nullptr});
  }
  // Two bombs wait at (4, 4), but one call drops just the first: three entries become two, and (5,
  // 5) moves to the front.
  EXPECT_TRUE(dropPendingBombAt(pending, {4, 4}));
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].point->x, 5);
  EXPECT_FALSE(dropPendingBombAt(pending, {9, 9}));
}

TEST(FirecrackerRule, LightsOnceIntoAPendingBomb) {
  MapGrid grid;
  auto p = pointAt(grid, {4, 4}, MAP_POINT_TYPE_TAUNT_FIRECRACKER, TILE_FIRECRACKER, 25);
  // Lighting changes the cell's tile and returns a bomb that shares the point. The item value 25
  // becomes the damage, and the countdown of 3 is set on both the point and the bomb's team.
  auto bomb = lightFirecracker(p, grid.at(4, 4), kTiles);
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->point, p);
  EXPECT_EQ(grid.at(4, 4).event.value, TILE_LIHGTED_FIRECRACKER);
  EXPECT_EQ(p->countToDisapear, 3);
  EXPECT_EQ(bomb->team->countToDisapear, 3);
  EXPECT_DOUBLE_EQ(bomb->team->ExploreDamage, 25);
  EXPECT_EQ(bomb->team->bombScope, 3);
  EXPECT_EQ(bomb->team->element, "fire");
  EXPECT_EQ(bomb->team->side, "trap");
  EXPECT_FALSE(bomb->team->isCanMove);
  EXPECT_FALSE(lightFirecracker(p, grid.at(4, 4), kTiles)) << "a lit firecracker does nothing";
}

TEST(FragileFloorRule, TurnsIntoANormalMineWithItsValue) {
  MapGrid grid;
  auto p = pointAt(grid, {4, 4}, MAP_POINT_TYPE_FRAGILE_FLOOR, 2132, 8);
  // The text "2147" must arrive as a number in both the point and the cell. The value 8 stays in
  // place, which is why the new mine goes off.
  ASSERT_TRUE(breakFragileFloor(*p, grid.at(4, 4), kTiles));
  EXPECT_EQ(p->partType, MAP_POINT_TYPE_NORMALMINE);
  EXPECT_EQ(p->EventTile, 2147);
  EXPECT_EQ(grid.at(4, 4).event.value, 2147);
  EXPECT_EQ(p->bombScope, 1);
  EXPECT_TRUE(mineGoesOff(*p));
  // Tile 2121 has an empty activeEffect, so there is nothing to turn into: the call returns false
  // and the type stays.
  auto plain = pointAt(grid, {5, 5}, MAP_POINT_TYPE_FRAGILE_FLOOR, 2121, 8);
  EXPECT_FALSE(breakFragileFloor(*plain, grid.at(5, 5), kTiles));
  EXPECT_EQ(plain->partType, MAP_POINT_TYPE_FRAGILE_FLOOR);
}

TEST(PressurePlateRule, ArmedPlatesWaitAndTheirTrapsStrikeAtTheThirdTick) {
  MapPoint plate;
  plate.partType = MAP_POINT_TYPE_STEPON_FIRE_FLOOR;
  plate.x = 1;  // on the map's edge: the cells off the map get no trap
  plate.y = 5;
  plate.itemValue = 6;
  auto traps = pressurePlateTraps(plate);
  EXPECT_EQ(traps.size(), 5u);
  for (auto& t : traps) {
    EXPECT_EQ(t.skill_type, SKILL_FIRE);
    EXPECT_DOUBLE_EQ(t.damage, 6);
    // These calls aren't repeats: each is one tick that changes the trap's state. Two ticks wait
    // and the third strikes.
    EXPECT_FALSE(trapCountsDown(t));
    EXPECT_FALSE(trapCountsDown(t));
    EXPECT_TRUE(trapCountsDown(t));
    EXPECT_FALSE(trapRearms(t));
  }
  std::vector<GridPos> labels;
  // A plate is armed when a label lies on its own cell, here (1, 5). A label on the neighbour (2,
  // 5) doesn't count.
  EXPECT_FALSE(plateArmed(plate, labels));
  labels.push_back({1, 5});
  EXPECT_TRUE(plateArmed(plate, labels));
  labels = {{2, 5}};
  EXPECT_FALSE(plateArmed(plate, labels));
}

class TransformationRule : public datatest::GameDataTest {};

TEST_F(TransformationRule, ASecondTransformationKeepsTheFirstSaveAndRestartsTheRounds) {
  std::ifstream f(testsupport::resDir() + "/conf/HunterAttribute.json");
  const json roles = json::parse(f);
  std::ifstream g(testsupport::resDir() + "/conf/AllCards.json");
  const json cards = json::parse(g);
  ASSERT_TRUE(roles.contains("201"));
  const json factor = {{"factorHp", 1.2}, {"factorAtk", 1.1}, {"factorDef", 1.5}};
  Team squad("left");
  squad.hp = 300;
  squad.hpMax = 400;
  squad.pAtk = 40;
  squad.def = 10;
  squad.mAtk = 5;
  squad.hitRateTime = 3;
  // Without a role row the call fails and leaves the squad unswitched.
  EXPECT_FALSE(transformSquad(squad, nullptr, &factor, nullptr));
  EXPECT_FALSE(squad.isSwitch);

  ASSERT_TRUE(transformSquad(squad, &roles["201"], &factor, &cards["19"]));
  EXPECT_TRUE(squad.isSwitch);
  EXPECT_EQ(squad.switch_info["reamin_rounds"], 10);
  // The role's own attributes times the factor replace the squad's: hpMax becomes 1500 * 1.2 =
  // 1800, whatever the 400 before.
  EXPECT_DOUBLE_EQ(squad.hpMax, 1500 * 1.2);
  EXPECT_DOUBLE_EQ(squad.pAtk, 150 * 1.1);
  EXPECT_DOUBLE_EQ(squad.def, 30 * 1.5);
  ASSERT_TRUE(squad.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID));
  EXPECT_EQ(squad.equip_cards[MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID]->index,
            MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_INDEX);

  // Seven rounds on, the squad steps on another switch.
  squad.switch_info["reamin_rounds"] = 3;
  ASSERT_TRUE(transformSquad(squad, &roles["201"], &factor, &cards["19"]));
  EXPECT_EQ(squad.switch_info["reamin_rounds"], 10);
  // The values from before the first transformation come back. Had the second call saved again,
  // hpMax would return as 1800 instead of 400.
  squad.restoreAttributes();
  EXPECT_DOUBLE_EQ(squad.hp, 300);
  EXPECT_DOUBLE_EQ(squad.hpMax, 400);
  EXPECT_DOUBLE_EQ(squad.pAtk, 40);
  EXPECT_DOUBLE_EQ(squad.def, 10);
  EXPECT_EQ(squad.equip_cards.count(MAIN_ROLE_EXCLUSIVE_PASSIVE_SKILL_CARD_SID), 0u);
  // The key is the third character of the id, so "10" is too short and gives an empty one.
  EXPECT_EQ(transferFactorKey("10301"), "3");
  EXPECT_EQ(transferFactorKey("10"), "");
}

}  // namespace
