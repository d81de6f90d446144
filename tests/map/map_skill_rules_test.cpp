// Where a map skill lands (cell contents x skill types x sides -> kind or refusal), which hits
// spend a charge, the tech modifiers and the heal on the squad, freeze and paralysis by roll and
// tech, the transfer's jump check, blows, puppets, lit firecrackers and the hits in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/utils.h"
#include "map/model/map_skill_rules.h"

using nlohmann::json;

namespace {

// Floors: 1 plain, 2 burns into 1, 4 conducts electricity, 3 freezes into 9.
const json kFloors = {
    {"1", {{"activeElement", ""}, {"activeEffect", ""}}},
    {"2", {{"activeElement", 2}, {"activeEffect", 1}}},
    {"3", {{"activeElement", 1}, {"activeEffect", 9}}},
    {"4", {{"activeElement", "3"}, {"activeEffect", ""}}},
    {"9", {{"activeElement", 2}, {"activeEffect", 1}}},
};
// Event tiles: 2015 the firecracker (fire), 2023 a fuse box (electricity), 2002 a chest.
const json kEvents = {
    {"2015", {{"activeElement", 2}, {"activeEffect", 2018}}},
    {"2023", {{"activeElement", 3}, {"activeEffect", 2024}}},
    {"2002", {{"activeElement", ""}, {"activeEffect", ""}}},
};

// Each call makes its own point, so no two cells share one. The variety stays unset unless a
// caller passes it, as with the monsters and bosses below.
MapPointPtr point(int type, int tile = 0, bool enabled = true, std::optional<int> variety = std::nullopt) {
  auto p = std::make_shared<MapPoint>();
  p->partType = type;
  p->EventTile = tile;
  p->isEnable = enabled;
  p->pointVariety = variety;
  return p;
}

// Holds one small world for the landing cases: the grid, and an environment that points into it.
// The environment keeps raw pointers, so the fixture's shared_ptr is what keeps the grid alive,
// and the two tables can be pointed at directly because they are file-scope constants.
class SkillLandingTest : public ::testing::Test {
 protected:
  // gtest runs this once before the test, and the case loop calls it again for each row. It
  // therefore has to rebuild everything a row's setup may have changed, in the grid as well as in
  // the environment.
  void SetUp() override {
    grid = std::make_shared<MapGrid>();
    for (int x = 1; x <= 20; ++x)
      for (int y = 1; y <= 20; ++y) {
        // Plain floor and no lock are the starting point for each cell from 1 to 20 on both axes.
        // A case then differs from that state only by what its own setup writes.
        grid->at(x, y).background.value = 1;
        grid->at(x, y).islock = false;
      }
    // Starting from a fresh value drops the inBattle or squadFireResist flag that an earlier row
    // may have set.
    env = SkillLandingEnv{};
    // This has to follow the make_shared above. When a new grid replaces the old one, the old one
    // is released, and a pointer kept from the previous row would dangle.
    env.grid = grid.get();
    // The landing test repeats this position as its constant "squad". The two must stay equal, or
    // the rows meant to hit the squad would aim at an empty cell.
    env.squad = {5, 5};
    env.floorTable = &kFloors;
    env.eventTable = &kEvents;
  }
  // Returns a reference into the current grid, so it is good only until the next SetUp. There is
  // no bounds check here; the case loop makes one before calling.
  MapCell& cell(TilePos t) { return grid->atTile(t); }
  std::shared_ptr<MapGrid> grid;
  SkillLandingEnv env;
};

// Builds an accepted landing of kind k. The last flag follows from the kind and is true only for a
// miss: kind(SKILL_TARGET_MISS) gives {true, MISS, false, true}, while kind(SKILL_TARGET_UNIT,
// true) gives {true, UNIT, true, false}. In the table only hits on a monster or a boss set the
// mark.
SkillLanding kind(int k, bool mark = false) { return {true, k, mark, k == SKILL_TARGET_MISS}; }
// Accepted, yet with no kind at all. This is a different answer from skillRefused() and from a
// miss, which does carry a kind, so the rows must not mix the three.
const SkillLanding kNothing{true, std::nullopt, false, false};

struct LandingCase {
  const char* what;
  int type;
  const char* side;
  TilePos cell;
  // Receives the target cell and the environment, already reset to the plain world. It is not
  // called for a target outside the map, since there is no cell to hand over.
  std::function<void(MapCell&, SkillLandingEnv&)> setup;
  SkillLanding expected;
};

// Each row changes the plain world in one small way and compares the whole answer of landSkill.
// Many rows come in pairs that differ in a single input, such as the side or FireResist, so a
// failing row points at the rule that moved.
TEST_F(SkillLandingTest, CellContentsTimesSkillTypesTimesSides) {
  const TilePos squad{5, 5}, free{8, 8};
  auto none = [](MapCell&, SkillLandingEnv&) {};
  auto wall = [](MapCell& c, SkillLandingEnv&) { c.foreground.value = TILE_WALL_START; };
  auto fog = [](MapCell& c, SkillLandingEnv&) { c.islock = true; };
  auto monster = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_MONSTER, 0); };
  auto boss = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_BOSS, 0); };
  // The point is there but disabled, so the landing has to be decided as if the cell held no
  // point: ice on it is a miss and not a unit hit.
  auto hidden = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_MONSTER, 0, false); };
  auto cracker = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_TAUNT_FIRECRACKER, 2015); };
  auto fuse = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_SWITCH, 2023); };
  // Tile 2999 has no row in kEvents. The lookup has to cope with that, and the hit ends as a plain
  // miss.
  auto unknownTile = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_SWITCH, 2999); };
  auto chest = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_QUALITYBOX1, 2002, true, 3); };
  // The chest itself does not react to fire, so the hit goes on to the floor beneath. Floor 2 has
  // active element 2 and reacts, giving a floor hit, where the same chest on floor 1 gives a miss.
  auto chestOnGrass = [](MapCell& c, SkillLandingEnv&) {
    c.point = point(MAP_POINT_TYPE_QUALITYBOX1, 2002, true, 3);
    c.background.value = 2;
  };
  auto grass = [](MapCell& c, SkillLandingEnv&) { c.background.value = 2; };
  auto metal = [](MapCell& c, SkillLandingEnv&) { c.background.value = 4; };
  auto loot = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_LOOT_CARD, 0, true, 2); };
  auto stepOn = [](MapCell& c, SkillLandingEnv&) { c.point = point(MAP_POINT_TYPE_BLESS, 2011, true, 1); };
  // The same point as stepOn, but background 1001 is not among the floors in kFloors. That alone
  // turns a transfer from a unit hit into an accepted landing with no kind.
  auto stepOnNoFloor = [](MapCell& c, SkillLandingEnv&) {
    c.point = point(MAP_POINT_TYPE_BLESS, 2011, true, 1);
    c.background.value = 1001;
  };
  auto resist = [](MapCell&, SkillLandingEnv& e) { e.squadFireResist = true; };
  // FireResist together with an enabled point under the squad. Trap ice still counts as a unit hit
  // here, although the same hit on a bare cell is swallowed, so the resist must not be applied
  // ahead of the point's own rules.
  auto resistStepOn = [](MapCell& c, SkillLandingEnv& e) {
    e.squadFireResist = true;
    c.point = point(MAP_POINT_TYPE_STEPON_FIRE_FLOOR, 0, true, 1);
  };
  // A hit is already being resolved. The squad's own skill is refused outright, while a trap's
  // skill is still carried through and, on a free cell, ends as a miss.
  auto battle = [](MapCell&, SkillLandingEnv& e) { e.inBattle = true; };
  auto voidCell = [](MapCell& c, SkillLandingEnv&) { c.background.value = TILE_UNUSED; };

  const std::vector<LandingCase> cases = {
      // The map's edge, void cells, a hit being resolved.
      {"outside the map", SKILL_FIRE, "left", {-1, 3}, none, skillRefused()},
      {"outside the map (far side)", SKILL_LASER, "trap", {50, 3}, none, skillRefused()},
      {"void cell", SKILL_ICE, "trap", free, voidCell, skillRefused()},
      {"squad skill during a hit", SKILL_FIRE, "left", free, battle, skillRefused()},
      {"trap skill during a hit", SKILL_FIRE, "trap", free, battle, kind(SKILL_TARGET_MISS)},
      // The squad's own elements on itself.
      {"squad fire on itself", SKILL_FIRE, "left", squad, none, skillRefused()},
      {"squad ice on itself", SKILL_ICE, "left", squad, none, skillRefused()},
      {"squad lightning on itself", SKILL_ELECTRIC, "left", squad, none, skillRefused()},
      // Walls: the trap's elements, plain damage and the laser pass them.
      {"squad fire at a wall", SKILL_FIRE, "left", free, wall, skillRefused()},
      {"trap fire at a wall", SKILL_FIRE, "trap", free, wall, kind(SKILL_TARGET_MISS)},
      {"trap blow at a wall", SKILL_BLOW, "trap", free, wall, skillRefused()},
      {"laser at a wall", SKILL_LASER, "trap", free, wall, kind(SKILL_TARGET_MISS)},
      {"rebound at a wall", SKILL_FIRE, "right", free, wall, skillRefused()},
      {"bomb-made plain damage at a wall", SKILL_NORMAL_DMG, "trap", free, wall, kind(SKILL_TARGET_MISS)},
      // Fog takes nothing and answers true.
      {"fogged cell", SKILL_FIRE, "left", free, fog, kNothing},
      {"fogged wall stops a beam all the same", SKILL_ICE, "left", free,
       [](MapCell& c, SkillLandingEnv&) {
         // The cell is both locked and walled. If fog were looked at first the answer would be
         // kNothing; the expected refusal fixes the order, with the wall tested before the fog.
         c.islock = true;
         c.foreground.value = TILE_FURNITURE_START;
       },
       skillRefused()},
      // An enabled point.
      {"fire on a monster", SKILL_FIRE, "left", free, monster, kind(SKILL_TARGET_UNIT, true)},
      {"laser on a boss", SKILL_LASER, "trap", free, boss, kind(SKILL_TARGET_UNIT, true)},
      {"blow on a monster", SKILL_BLOW, "trap", free, monster, kind(SKILL_TARGET_UNIT, true)},
      {"fire on the firecracker", SKILL_FIRE, "left", free, cracker, kind(SKILL_TARGET_EVENT_TILE)},
      {"ice on the firecracker", SKILL_ICE, "left", free, cracker, kind(SKILL_TARGET_MISS)},
      {"lightning on the fuse box", SKILL_ELECTRIC, "trap", free, fuse, kind(SKILL_TARGET_EVENT_TILE)},
      {"an event tile without a row", SKILL_FIRE, "left", free, unknownTile, kind(SKILL_TARGET_MISS)},
      {"fire on a chest on grass", SKILL_FIRE, "left", free, chestOnGrass, kind(SKILL_TARGET_FLOOR_TILE)},
      {"fire on a chest", SKILL_FIRE, "left", free, chest, kind(SKILL_TARGET_MISS)},
      {"trap ice on the squad on a plate", SKILL_ICE, "trap", squad, resistStepOn, kind(SKILL_TARGET_UNIT)},
      {"rebound on the squad on a point", SKILL_ICE, "right", squad, stepOn, kind(SKILL_TARGET_MISS)},
      {"heal on a point off the squad", SKILL_HEAL, "left", free, chest, kNothing},
      {"heal on the squad on a point", SKILL_HEAL, "left", squad, stepOn, kind(SKILL_TARGET_UNIT)},
      {"plain damage on the squad on a point", SKILL_NORMAL_DMG, "trap", squad, stepOn, kind(SKILL_TARGET_UNIT)},
      {"plain damage on a monster", SKILL_NORMAL_DMG, "trap", free, monster, kind(SKILL_TARGET_MISS)},
      {"transfer onto a loot card", SKILL_TRANSFER, "left", free, loot, kind(SKILL_TARGET_UNIT)},
      {"transfer onto a step-on point", SKILL_TRANSFER, "left", free, stepOn, kind(SKILL_TARGET_UNIT)},
      {"transfer onto a step-on point without floor", SKILL_TRANSFER, "left", free, stepOnNoFloor, kNothing},
      {"transfer onto a monster", SKILL_TRANSFER, "left", free, monster, kNothing},
      {"transfer onto a chest", SKILL_TRANSFER, "left", free, chest, kNothing},
      {"taunt on a point", SKILL_TAUNT, "left", free, chest, skillRefused()},
      // No enabled point (a hidden monster counts as none).
      {"heal on the squad", SKILL_HEAL, "left", squad, none, kind(SKILL_TARGET_UNIT)},
      {"heal off the squad", SKILL_HEAL, "left", free, none, skillRefused()},
      {"transfer onto the squad", SKILL_TRANSFER, "left", squad, none, skillRefused()},
      {"transfer onto a free cell", SKILL_TRANSFER, "left", free, none, kind(SKILL_TARGET_UNIT)},
      {"taunt on the squad", SKILL_TAUNT, "left", squad, none, skillRefused()},
      {"taunt on a free cell", SKILL_TAUNT, "left", free, none, kind(SKILL_TARGET_UNIT)},
      {"trap fire on the squad", SKILL_FIRE, "trap", squad, none, kind(SKILL_TARGET_UNIT)},
      {"trap fire on the squad with FireResist", SKILL_FIRE, "trap", squad, resist, kNothing},
      {"trap ice on the squad with FireResist", SKILL_ICE, "trap", squad, resist, kNothing},
      {"trap lightning on the squad with FireResist", SKILL_ELECTRIC, "trap", squad, resist, kNothing},
      {"trap blow on the squad with FireResist", SKILL_BLOW, "trap", squad, resist, kNothing},
      {"rebound fire on the squad", SKILL_FIRE, "right", squad, none, kind(SKILL_TARGET_UNIT)},
      {"laser on the squad with FireResist", SKILL_LASER, "trap", squad, resist, kind(SKILL_TARGET_UNIT)},
      {"fire on grass", SKILL_FIRE, "left", free, grass, kind(SKILL_TARGET_FLOOR_TILE)},
      {"ice on grass", SKILL_ICE, "left", free, grass, kind(SKILL_TARGET_MISS)},
      {"lightning on a metal floor", SKILL_ELECTRIC, "left", free, metal, kind(SKILL_TARGET_FLOOR_TILE)},
      {"fire on a hidden monster on grass", SKILL_FIRE, "left", free,
       [](MapCell& c, SkillLandingEnv&) {
         // A disabled monster must not shield the floor. Were it counted, fire would give a marked
         // unit hit; instead the grass underneath takes it.
         c.point = point(MAP_POINT_TYPE_MONSTER, 0, false);
         c.background.value = 2;
       },
       kind(SKILL_TARGET_FLOOR_TILE)},
      {"ice on a hidden monster", SKILL_ICE, "left", free, hidden, kind(SKILL_TARGET_MISS)},
      {"laser on plain floor", SKILL_LASER, "trap", free, none, kind(SKILL_TARGET_MISS)},
      {"plain damage on the squad", SKILL_NORMAL_DMG, "trap", squad, none, kind(SKILL_TARGET_UNIT)},
      {"a burn handed here does nothing", SKILL_BURN, "", free, none, kNothing},
  };
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset a wall, a lock or a flag from one row would leak into the next, as many
    // rows aim at the same free cell.
    SetUp();
    // Two rows aim outside the map, at {-1, 3} and {50, 3}. Taking a cell reference there would be
    // out of range, so the setup is skipped and landSkill gets the raw position to refuse.
    if (MapGrid::inBounds(c.cell)) c.setup(cell(c.cell), env);
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    EXPECT_EQ(landSkill(env, c.type, c.side, c.cell), c.expected);
  }
}

TEST(SkillCharges, OnlyAUnitHitATransferAndATauntSpendTheCharge) {
  // The loop relies on the skill ids from SKILL_ICE to SKILL_NORMAL_DMG being consecutive. A skill
  // numbered outside that range is not covered here.
  for (int t = SKILL_ICE; t <= SKILL_NORMAL_DMG; ++t) {
    SCOPED_TRACE(t);
    for (int k : {SKILL_TARGET_EVENT_TILE, SKILL_TARGET_FLOOR_TILE, SKILL_TARGET_MISS}) {
      // The last argument is true on purpose: even a hit that took effect spends nothing when its
      // kind is an event tile, a floor tile or a miss.
      EXPECT_FALSE(spendsCharge(t, k, true));
    }
    EXPECT_TRUE(spendsCharge(t, SKILL_TARGET_UNIT, true));
    // A unit hit that finds nobody spends nothing; a transfer whose jump is refused neither.
    EXPECT_EQ(spendsCharge(t, SKILL_TARGET_UNIT, false), t == SKILL_TAUNT);
  }
}

// The jump check runs first and its answer goes into spendsCharge, so a refused transfer can be
// turned down while the charge is still there.
TEST(SkillCharges, ARefusedJumpIsKnownBeforeTheChargeIsSpent) {
  std::vector<GridPos> asked;
  auto refuse = [&](GridPos g) {
    asked.push_back(g);
    return false;
  };
  EXPECT_FALSE(transferCanJump({7, 3}, refuse));
  // Tile {7, 3} reaches the callback as grid position {8, 4}, one higher on both axes. Comparing
  // the whole list also proves that it was asked exactly once.
  EXPECT_EQ(asked, (std::vector<GridPos>{{8, 4}}));
  EXPECT_FALSE(spendsCharge(SKILL_TRANSFER, SKILL_TARGET_UNIT, transferCanJump({7, 3}, refuse)));
  EXPECT_TRUE(transferCanJump({7, 3}, [](GridPos) { return true; }));
  // The callback would agree to anything, so the refusal comes from transferCanJump itself: a tile
  // off the map is never a place to jump to.
  EXPECT_FALSE(transferCanJump({-1, 3}, [](GridPos) { return true; }));
}

TEST(SkillAnimation, DueWithinSixStepsOfTheSquad) {
  // The steps are added over both axes: from {5, 5} to {8, 8} is 3 + 3 = 6 and still due, to {8,
  // 9} is 3 + 4 = 7 and too far.
  EXPECT_TRUE(skillAnimationDue({8, 8}, {5, 5}));
  EXPECT_FALSE(skillAnimationDue({8, 9}, {5, 5}));
  // With the third argument true nothing is due, even at distance 0.
  EXPECT_FALSE(skillAnimationDue({5, 5}, {5, 5}, true));
}

// Stands in for the squad's learned techs and writes down each name it is asked for, so a test can
// check the order of the questions as well as the values.
struct Techs {
  std::map<std::string, double> learned;
  std::vector<std::string> asked;
  TechLookup lookup() {
    // The lambda captures this and not a copy. The Techs object must outlive the lookup, and
    // changes to learned between calls are seen by the next lookup.
    return [this](const std::string& n) -> std::optional<double> {
      // Recorded before the search, so a tech that is not learned shows up in the list too. The
      // heal check depends on that for ExtraHealRecover.
      asked.push_back(n);
      auto it = learned.find(n);
      if (it == learned.end()) return std::nullopt;
      return it->second;
    };
  }
};

TEST(SkillModifiersTest, SquadSkillsTakeTheirTechsInOrder) {
  Techs t;
  t.learned = {{"AddFireDmg", 4}, {"UltimateFire", 1}, {"AddHeal", 3}, {"ProbExtraHeal", 2},
               {"ExtraHealCharge", 20}, {"AddIceDmg", 1}};
  const SkillModifiers fire = skillModifiers(SKILL_FIRE, "left", 10, t.lookup());
  // The flat bonus goes in before the factor. The other order would give 10 x 1.5 + 4 = 19.
  EXPECT_DOUBLE_EQ(fire.damage, 21);  // (10 + 4) x 1.5
  EXPECT_TRUE(fire.ultimateFire);
  EXPECT_EQ(t.asked, (std::vector<std::string>{"AddFireDmg", "UltimateFire"}));

  t.asked.clear();
  const SkillModifiers heal = skillModifiers(SKILL_HEAL, "left", 10, t.lookup());
  // Both heal techs add flat amounts: 10 + 3 + 2 = 15.
  EXPECT_DOUBLE_EQ(heal.damage, 15);
  EXPECT_EQ(heal.extraHealCharge, 20);
  // Asked for but not learned, so it stays unset instead of becoming 0.
  EXPECT_EQ(heal.extraHealRecover, std::nullopt);
  EXPECT_EQ(t.asked, (std::vector<std::string>{"AddHeal", "ProbExtraHeal", "ExtraHealCharge", "ExtraHealRecover"}));

  // Without ProbExtraHeal the two extras are not asked.
  t.learned.erase("ProbExtraHeal");
  t.asked.clear();
  // Only AddHeal is left, so 10 + 3 = 13, even though ExtraHealCharge is still in the learned map.
  EXPECT_DOUBLE_EQ(skillModifiers(SKILL_HEAL, "left", 10, t.lookup()).damage, 13);
  EXPECT_EQ(t.asked, (std::vector<std::string>{"AddHeal", "ProbExtraHeal"}));

  // Traps, rebounds and bombs take no techs.
  t.asked.clear();
  // AddIceDmg 1 is learned, so a trap that wrongly took techs would show 11 here.
  EXPECT_DOUBLE_EQ(skillModifiers(SKILL_ICE, "trap", 10, t.lookup()).damage, 10);
  EXPECT_DOUBLE_EQ(skillModifiers(SKILL_FIRE, "right", 10, t.lookup()).damage, 10);
  EXPECT_TRUE(t.asked.empty());
}

// Chains skillModifiers into squadHitAmount, which takes the type, the modified amount and the
// record's own amount, and picks one of the two by type. For the heal it is the modified 15, for
// ice and bombs the record's amount.
TEST(SkillModifiersTest, AHealOnTheSquadKeepsWhatTheHealTechsAdd) {
  Techs t;
  t.learned = {{"AddHeal", 3}, {"ProbExtraHeal", 2}, {"AddIceDmg", 5}};
  const double heal = skillModifiers(SKILL_HEAL, "left", 10, t.lookup()).damage;
  EXPECT_DOUBLE_EQ(squadHitAmount(SKILL_HEAL, heal, 10), 15);
  // Damage on the squad goes back to the record's own amount.
  const double ice = skillModifiers(SKILL_ICE, "left", 10, t.lookup()).damage;
  EXPECT_DOUBLE_EQ(ice, 15);
  EXPECT_DOUBLE_EQ(squadHitAmount(SKILL_ICE, ice, 10), 10);
  EXPECT_DOUBLE_EQ(squadHitAmount(SKILL_BOMB, 30, 25), 25);
}

TEST(StatusRulesTest, MonstersFreezeAndParalyseByTech) {
  StatusRules rules;
  // Freeze and paralysis get different lengths, 5 and 4, so mixing up the two fields would be
  // noticed.
  rules.freezeRound = 5;  // 3 + AddFrozenTurn 2
  rules.paralysisRound = 4;
  struct Case {
    const char* what;
    int type;
    double amount;
    bool frozenTech, electricTech, cannotFrozen, cannotParalysis;
    int freezeBefore, paralysisBefore;
    // Reads as freeze rounds, paralysis rounds and the skill that caused them; {} means that
    // nothing changed.
    StatusChange expected;
  };
  const std::vector<Case> cases = {
      {"ice without the tech only hurts", SKILL_ICE, 5, false, false, false, false, 0, 0, {}},
      {"ice with the tech freezes", SKILL_ICE, 5, true, false, false, false, 0, 0, {5, 0, SKILL_ICE}},
      {"not again while frozen", SKILL_ICE, 5, true, false, false, false, 2, 0, {}},
      {"never an unfreezable team", SKILL_ICE, 5, true, false, true, false, 0, 0, {}},
      {"an amount of 0 freezes nothing", SKILL_ICE, 0, true, false, false, false, 0, 0, {}},
      {"lightning needs UltimateElectric", SKILL_ELECTRIC, 5, true, false, false, false, 0, 0, {}},
      {"lightning with it paralyses", SKILL_ELECTRIC, 5, false, true, false, false, 0, 0, {0, 4, SKILL_ELECTRIC}},
      {"a conductive hit paralyses without a tech", SKILL_CONDUCTIVE_ELECTRIC, 1, false, false, false, false, 0, 0,
       {0, 4, SKILL_CONDUCTIVE_ELECTRIC}},
      {"a resisted conductive hit (0) does not", SKILL_CONDUCTIVE_ELECTRIC, 0, false, false, false, false, 0, 0, {}},
      {"immune to paralysis", SKILL_CONDUCTIVE_ELECTRIC, 1, false, false, false, true, 0, 0, {}},
      {"already paralysed", SKILL_CONDUCTIVE_ELECTRIC, 1, false, false, false, false, 0, 1, {}},
      {"fire freezes nothing", SKILL_FIRE, 9, true, true, false, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new team for each row, because applyMonsterStatus writes the rounds onto it and a frozen
    // team would block the next row.
    Team team("right");
    team.isCannotFrozen = c.cannotFrozen;
    team.isCannotParalysis = c.cannotParalysis;
    team.freezeRemainRound = c.freezeBefore;
    team.paralysisRemainRound = c.paralysisBefore;
    // The rules object is shared by all rows, so both tech flags are set again each time.
    rules.frozenTurnLearned = c.frozenTech;
    rules.ultimateElectricLearned = c.electricTech;
    EXPECT_EQ(applyMonsterStatus(c.type, c.amount, team, rules), c.expected);
    // The returned change and the team's own counter have to agree. This is checked only where a
    // freeze is expected, so rows expecting none rest on the returned value alone.
    if (c.expected.freezeRounds) {
      EXPECT_EQ(team.freezeRemainRound, c.expected.freezeRounds);
    }
    if (c.expected.paralysisRounds) {
      EXPECT_EQ(team.paralysisRemainRound, c.expected.paralysisRounds);
    }
  }
}

TEST(StatusRulesTest, TheSquadFreezesAndIsParalysedByRoll) {
  StatusRules rules;
  rules.freezeRound = 3;
  rules.paralysisRound = 4;
  struct Case {
    const char* what;
    int type;
    json skill;
    // The number the fake roll returns. An effect comes when the roll is below the chance: with a
    // chance of 50, 49 freezes and 50 does not.
    int roll;
    double frozenProb, paralysisProb, otherProb;
    int freezeBefore;
    StatusChange expected;
  };
  // The trap and the rebound share the name and differ only in the side, so the base chance in the
  // ice rows must come from the side. The name matters for bombs, where it selects freeze or
  // paralysis.
  const json trap = {{"side", "trap"}, {"name", "Frozen"}};
  const json rebound = {{"side", "right"}, {"name", "Frozen"}};
  // The bomb rows use a roll of 100 to show that luck plays no part for them, and their 2 rounds
  // do not come from the rules, which say 3 and 4. Their change names the ice or electric skill,
  // not the bomb.
  const std::vector<Case> cases = {
      {"a trap's ice at 19 freezes", SKILL_ICE, trap, 19, 0, 0, 0, 0, {3, 0, SKILL_ICE}},
      {"a trap's ice at 20 does not", SKILL_ICE, trap, 20, 0, 0, 0, 0, {}},
      {"a rebound's ice needs the tech", SKILL_ICE, rebound, 1, 0, 0, 0, 0, {}},
      {"AddFrozenProb 50 at 49", SKILL_ICE, rebound, 49, 50, 0, 0, 0, {3, 0, SKILL_ICE}},
      {"AddFrozenProb 50 at 50", SKILL_ICE, rebound, 50, 50, 0, 0, 0, {}},
      {"not while frozen", SKILL_ICE, trap, 1, 0, 0, 0, 1, {}},
      {"a trap's lightning at 5", SKILL_ELECTRIC, {{"side", "trap"}}, 5, 0, 0, 0, 0, {0, 4, SKILL_ELECTRIC}},
      {"AddParalysisProb", SKILL_ELECTRIC, rebound, 30, 0, 31, 0, 0, {0, 4, SKILL_ELECTRIC}},
      {"AddOtherParalysisProb for a conductive hit", SKILL_CONDUCTIVE_ELECTRIC, {{"side", "left"}}, 30, 0, 99, 31, 0,
       {0, 4, SKILL_CONDUCTIVE_ELECTRIC}},
      {"an ice bomb freezes for 2", SKILL_BOMB, {{"name", "Frozen"}}, 100, 0, 0, 0, 0, {2, 0, SKILL_ICE}},
      {"an electric bomb paralyses for 2", SKILL_BOMB, {{"name", "Lightning"}}, 100, 0, 0, 0, 0, {0, 2, SKILL_ELECTRIC}},
      {"a mine freezes nothing", SKILL_BOMB, {{"name", "none"}}, 1, 0, 0, 0, 0, {}},
      {"an ice bomb on a frozen squad", SKILL_BOMB, {{"name", "Frozen"}}, 1, 0, 0, 0, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Team squad("left");
    squad.freezeRemainRound = c.freezeBefore;
    rules.addFrozenProb = c.frozenProb;
    rules.addParalysisProb = c.paralysisProb;
    rules.addOtherParalysisProb = c.otherProb;
    // Counted per row, because even a mine or a hit on a frozen squad must use up one roll. A
    // seeded sequence thus moves on by one for each squad hit, whatever the outcome.
    int draws = 0;
    auto roll = [&](int lo, int hi) {
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 100);
      ++draws;
      return c.roll;
    };
    EXPECT_EQ(applySquadStatus(c.type, c.skill, squad, rules, roll), c.expected);
    EXPECT_EQ(draws, 1);  // one roll per squad hit, whatever decides
  }
}

TEST(StatusRulesTest, AFixedSeedReplaysTheSquadsRolls) {
  // Left at its defaults. The count below looks for the value 3, so it depends on the default
  // freeze length being 3 rounds.
  StatusRules rules;
  auto run = [&] {
    // Seeding inside run() makes both runs start at the same place. Seeded only once, the second
    // run would carry on with the sequence and the comparison would not hold.
    seedStandardRandom(2026);
    std::vector<int> frozen;
    for (int i = 0; i < 200; ++i) {
      // A fresh squad for each hit; a frozen one cannot be frozen again, so reusing it would
      // suppress later freezes.
      Team squad("left");
      const StatusChange s = applySquadStatus(SKILL_ICE, {{"side", "trap"}}, squad, rules,
                                              [](int lo, int hi) { return static_cast<int>(standardRandom(lo, hi)); });
      frozen.push_back(s.freezeRounds);
    }
    return frozen;
  };
  const auto a = run();
  EXPECT_EQ(run(), a);
  const auto hits = std::count(a.begin(), a.end(), 3);
  // A trap's ice freezes on rolls 1 to 19, so about 200 x 0.19 = 38 hits are expected. The wide
  // bounds only catch a chance that is badly off.
  EXPECT_GT(hits, 10);  // about 19 in 100
  EXPECT_LT(hits, 80);
}

// blowRole lists the cells passed with the farthest first, so the front entry is where the blow
// ends, and an empty list means no movement.
TEST(BlowRoleTest, TheFarthestFreeCellBeforeTheFirstObstacle) {
  const TilePos from{10, 10};
  std::set<std::pair<int, int>> blocked;
  // The callback gets grid positions, one higher than tiles, and subtracts 1 so that the blocked
  // set can be written in tile positions. It holds the set by reference, so obstacles inserted
  // later count at once.
  auto canGo = [&](GridPos g) { return !blocked.count({g.x - 1, g.y - 1}); };
  EXPECT_EQ(blowRole(from, DIRECTION.LEFT_DOWN, 3, canGo), (std::vector<TilePos>{{10, 13}, {10, 12}, {10, 11}}));
  EXPECT_EQ(blowRole(from, DIRECTION.LEFT_UP, 2, canGo), (std::vector<TilePos>{{8, 10}, {9, 10}}));
  EXPECT_EQ(blowRole(from, DIRECTION.RIGHT_UP, 1, canGo), (std::vector<TilePos>{{10, 9}}));
  blocked.insert({13, 10});
  // A push of 5 would reach x = 15, but the obstacle at 13 ends it at 12.
  EXPECT_EQ(blowRole(from, DIRECTION.RIGHT_DOWN, 5, canGo), (std::vector<TilePos>{{12, 10}, {11, 10}}));
  blocked.insert({11, 10});
  // Cell 12 is still free, but the path stops at the first obstacle and does not look past it.
  EXPECT_TRUE(blowRole(from, DIRECTION.RIGHT_DOWN, 5, canGo).empty());  // an obstacle next to it
  // Neither 0 nor 7 is a direction, and both give an empty path instead of a default one.
  EXPECT_TRUE(blowRole(from, 0, 5, canGo).empty());
  EXPECT_TRUE(blowRole(from, 7, 5, canGo).empty());
  // The callback would allow the cell at x = -1, since it is not in the blocked set. blowRole has
  // to stop at the edge on its own.
  EXPECT_TRUE(blowRole({0, 0}, DIRECTION.LEFT_UP, 3, canGo).empty());  // the map's edge
}

TEST(PuppetsAndCrackers, TheTeamsTheyBecome) {
  // The arguments are the rounds until it disappears, the taunt scope and whether it explodes.
  // That last flag decides the damage, 0 or 25, and puppetTile takes the same choice for the tile.
  const TeamPtr puppet = makeTauntPuppet(5, 3, false);
  EXPECT_EQ(puppet->side, "taunt");
  EXPECT_TRUE(puppet->isTaunt);
  EXPECT_EQ(puppet->countToDisapear, 5);
  EXPECT_EQ(puppet->tauntScope, 3);
  EXPECT_FALSE(puppet->isCanMove);
  EXPECT_EQ(puppet->ExploreDamage, 0);
  EXPECT_EQ(makeTauntPuppet(3, 3, true)->ExploreDamage, 25);
  EXPECT_EQ(puppetTile(false), TILE_PUPPET);
  EXPECT_EQ(puppetTile(true), TILE_PUPPET_BOMB);

  MapPoint cracker;
  cracker.partType = MAP_POINT_TYPE_TAUNT_FIRECRACKER;
  // The point is changed as well as read: a countdown that was not set is filled in, so point and
  // bomb agree on the 3 rounds.
  const TeamPtr bomb = makeFirecrackerBomb(cracker);
  EXPECT_EQ(cracker.countToDisapear, 3);  // the default is stored on the point
  EXPECT_EQ(bomb->countToDisapear, 3);
  EXPECT_EQ(bomb->ExploreDamage, 25);
  EXPECT_EQ(bomb->bombScope, 3);
  EXPECT_EQ(bomb->element, "fire");
  EXPECT_EQ(bomb->side, "trap");
  MapPoint strong;
  strong.countToDisapear = 5;
  strong.itemValue = 40;
  // Values set on the point win over the defaults, 5 rounds over 3 and damage 40 over 25. The part
  // type is not set here and the bomb is built all the same.
  const TeamPtr b2 = makeFirecrackerBomb(strong);
  EXPECT_EQ(b2->countToDisapear, 5);
  EXPECT_EQ(b2->ExploreDamage, 40);
}

// Each begin() hands out its own ticket and end() takes that ticket back, returning whether it was
// still open. The object reads as true while at least one ticket is open, in whatever order they
// end.
TEST(HitsInFlightTest, ClearsOnlyWhenTheLastHitEnds) {
  HitsInFlight f;
  EXPECT_FALSE(f);
  // An electric spread: the first target and two conducted hits start together.
  const auto a = f.begin(), b = f.begin(), c = f.begin();
  EXPECT_TRUE(f.end(b));
  EXPECT_TRUE(f);  // a tap would slip in here with a plain flag
  // With a bare counter this second end for b would take away another hit's place, and the end of
  // a would then clear the state while c is still running.
  EXPECT_FALSE(f.end(b));  // ending twice changes nothing
  EXPECT_TRUE(f);
  EXPECT_TRUE(f.end(a));
  EXPECT_TRUE(f.active());
  EXPECT_TRUE(f.end(c));
  EXPECT_FALSE(f);
  // A ticket that was never handed out is turned down in the same way, and the state stays empty.
  EXPECT_FALSE(f.end(12345));
}

TEST(HitsInFlightTest, ARefusedKillReportGivesItsHitBack) {
  HitsInFlight f;
  const auto kill = f.begin();
  const auto other = f.begin();
  // The server refuses the report (or the retry is cancelled): the kill's stage ends there.
  f.end(kill);
  // Only the kill's own ticket is gone. The other hit keeps the state busy until it ends by
  // itself.
  EXPECT_EQ(f.count(), 1u);
  f.end(other);
  EXPECT_FALSE(f);
  f.begin();
  // Drops open hits without their tickets, for a hit whose ticket nobody kept, as with the begin()
  // just above.
  f.clear();
  EXPECT_FALSE(f);
}

// Both readers look up the row by the tile number and return an optional. A row with no usable
// number, a missing row and a null table all come back as nullopt, so callers need no checks of
// their own before asking.
TEST(TileTables, ActiveElementAndEffectReadNumbersAndDigitTexts) {
  EXPECT_EQ(tileActiveElement(&kFloors, 2), 2);
  EXPECT_EQ(tileActiveElement(&kFloors, 4), 3);  // "3"
  EXPECT_EQ(tileActiveElement(&kFloors, 1), std::nullopt);
  EXPECT_EQ(tileActiveElement(&kFloors, 77), std::nullopt);
  EXPECT_EQ(tileActiveElement(nullptr, 2), std::nullopt);
  EXPECT_EQ(tileActiveEffect(&kFloors, 3), 9);
  EXPECT_EQ(tileActiveEffect(&kFloors, 4), std::nullopt);
  // The same reader serves the event table, since its rows have the same two fields as the floors.
  EXPECT_EQ(tileActiveEffect(&kEvents, 2015), 2018);
}

}  // namespace
