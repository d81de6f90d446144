/*
 * Carries out the passives a monster runs on the map, each a processor entered by name in a table
 * at the end. A processor reads its parameters from the skill record; those that work on target
 * cells first drop the ones off the grid. It then changes cells, points, teams and the world's
 * lists, and asks the world to draw, move or hit. MAPRANDOM supplies the grid and ROLEPOSITION the
 * squad's cell, counted from 0, while targets count from 1. The result is a flag, a flag with an
 * amount, or an empty list.
 */
#include "map/model/monster_skills.h"

#include <cmath>
#include <memory>

#include "core/global_vars.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/map_world.h"
#include "map/model/team.h"

using nlohmann::json;
using Results = CardPassiveSkill::Results;
using MapCall = CardPassiveSkill::MapCall;

namespace {

// ---- Reading the skill record ----

// const[1]: the first parameter of the list, or null.
json firstConst(const json& skill) {
  auto it = skill.find("const");
  if (it == skill.end() || !it->is_array() || it->empty()) return nullptr;
  return (*it)[0];
}

// An absent key, null and empty text all count as no value; the number 0 and false do count as
// one.
bool hasValue(const json& skill, const char* key) {
  auto it = skill.find(key);
  if (it == skill.end() || it->is_null()) return false;
  if (it->is_string()) return !it->get<std::string>().empty();
  return true;
}

json fieldOr(const json& skill, const char* key) {
  auto it = skill.find(key);
  return it == skill.end() ? json(nullptr) : *it;
}

// The fraction is dropped, so 2.9 gives 2. The finite check must come first, because converting an
// infinity or NaN to int is undefined.
std::optional<int> optionalWhole(const json& v) {
  if (!jf::isNum(v)) return std::nullopt;
  const double d = jf::num(v);
  if (!std::isfinite(d)) return std::nullopt;
  return static_cast<int>(d);
}

// An id as a table key text ("" for none).
std::string idText(const json& v) {
  if (v.is_null()) return {};
  return ConfId(v).key();
}

// ---- Tables ----

const json* rowOf(AbstractConf& table, const ConfId& id) {
  // Loads the table on demand; a failed load and an absent row both end in null. The callers keep
  // the table object in scope while they read the row.
  if (!table.isLoaded() && !table.load()) return nullptr;
  if (!table.dictionary() || !table.has(id)) return nullptr;
  return table.get(id);
}

std::optional<int> pointVarietyOf(int pointType) {
  // Static, so a table once loaded serves later calls too.
  static EventPointTreeConf table;
  const json* row = rowOf(table, ConfId(pointType));
  if (!row) return std::nullopt;
  return optionalWhole(jf::get(*row, "pointVariety"));
}

// ---- The grid ----

MapCell* cellAt(GridPos p) { return MAPRANDOM ? MAPRANDOM->find(p) : nullptr; }

GridPos pointCell(const MapPoint& p) { return {p.x, p.y}; }

// The first entry of the list standing on the cell.
MapMonsterInfo* entryOn(std::vector<MapMonsterInfo>& list, GridPos cell) {
  // The pointer leads into the list itself, so adding to or erasing from that list may invalidate
  // it.
  for (auto& e : list)
    if (e.point && pointCell(*e.point) == cell) return &e;
  return nullptr;
}

// Target cells that lie on the grid, in order.
std::vector<GridPos> onGrid(const std::vector<GridPos>& cells) {
  std::vector<GridPos> out;
  for (const GridPos& c : cells)
    if (MapGrid::inBounds(c)) out.push_back(c);
  return out;
}

int randomFreeDirection(const std::vector<int>& free) {
  // The list must not be empty. The roll counts from 1 and the index from 0: with three free
  // directions a roll of 3 takes index 2.
  return free[static_cast<std::size_t>(standardRandom(1, static_cast<long long>(free.size())) - 1)];
}

void stepOnce(MapWorld& world, GridPos mover, int direction) {
  // A single step is described by its direction alone, so to_pos stays empty. It runs at 0.2
  // seconds instead of the default 0.3.
  MapMoveParams params;
  params.from_pos = toTile(mover);
  params.direction = direction;
  params.time = 0.2;
  world.CommonMove("right", mover, MOVE_TYPE_STEP, params);
}

void pathMove(MapWorld& world, GridPos mover, int direction, std::vector<TilePos> to) {
  // The order of the target cells matters, since the mover goes to the first one it may enter.
  MapMoveParams params;
  params.from_pos = toTile(mover);
  params.direction = direction;
  params.to_pos = std::move(to);
  params.time = 0.2;
  world.CommonMove("right", mover, MOVE_TYPE_PATH, params);
}

Results yes() { return {json(true)}; }
Results no() { return {json(false)}; }
Results answer(bool flag, json amount) { return {json(flag), std::move(amount)}; }

// ---- Bombs and mines ----

// The point a bomb or mine skill lays on a cell; the cell shows its event tile and holds it.
MapPointPtr layPoint(MapWorld& world, const json& skill, GridPos cell) {
  // Without a cell record nothing has been changed yet, and the callers skip the target.
  MapCell* c = cellAt(cell);
  if (!c) return nullptr;
  auto p = std::make_shared<MapPoint>();
  p->partType = optionalWhole(fieldOr(skill, "eventType"));
  p->countToDisapear = optionalWhole(fieldOr(skill, "counter"));
  p->itemValue = fieldOr(skill, "value");
  p->x = cell.x;
  p->y = cell.y;
  p->bombScope = optionalWhole(firstConst(skill)).value_or(25);
  p->side = "right";
  p->isEnable = true;
  if (p->partType) p->pointVariety = pointVarietyOf(*p->partType);
  p->EventTile = static_cast<int>(jf::wholeAt(skill, "eventTile"));
  // The code must be stored before the redraw below, which draws the node of the cell's current
  // code.
  c->event.value = p->EventTile;
  c->point = p;
  world.createTileToMazeLayer(MapLayerName::event, toTile(cell), false);
  return p;
}

std::string bombElement(std::optional<int> type) {
  if (type == MAP_POINT_TYPE_FIRECRACKER) return "fire";
  if (type == MAP_POINT_TYPE_ICECRACKER) return "ice";
  if (type == MAP_POINT_TYPE_ELECTRICMINE) return "electric";
  return "none";
}

std::string mineElement(std::optional<int> type) {
  if (type == MAP_POINT_TYPE_ICEMINE) return "ice";
  if (type == MAP_POINT_TYPE_ELECTRICMINE) return "electric";
  return "none";
}

// A value that is no number falls back to 25; a numeric 0 is kept as 0.
double explodeDamageOf(const MapPoint& p) { return jf::isNum(p.itemValue) ? jf::num(p.itemValue) : 25; }

// Each bomb is both a point on its cell and an entry in taunt_info, where the world tick counts it
// down. The default count of 3 goes to the team only; the point's own count stays unset.
Results putCrossBoom(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    MapPointPtr p = layPoint(c.world, c.skill, cell);
    if (!p) continue;
    auto team = Team::create("bomb");
    // Bombs share their list with decoys. This flag makes pullingTaunt pass over them, so no
    // monster walks toward a bomb.
    team->isTaunt = false;
    team->countToDisapear = p->countToDisapear.value_or(3);
    team->ExploreDamage = explodeDamageOf(*p);
    team->isCanMove = false;
    team->tauntScope = p->bombScope.value_or(1);
    team->element = bombElement(p->partType);
    team->side = "trap";
    c.world.taunt_info.push_back({p, team, nullptr});
  }
  return yes();
}

Results putTrap(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    if (c.monster) c.world.drawThrowingTrajectory(*c.monster, cell, c.skill);
    MapPointPtr p = layPoint(c.world, c.skill, cell);
    if (!p) continue;
    // layPoint has just drawn the event node visibly, so hiding it has to come afterwards.
    c.world.hideEventNode(toTile(cell));
    auto team = Team::create("normalMine");
    team->isTaunt = false;
    // Without a counter in the skill the team keeps the countdown it was created with.
    if (p->countToDisapear) team->countToDisapear = *p->countToDisapear;
    team->ExploreDamage = explodeDamageOf(*p);
    team->bombScope = p->bombScope;
    team->isCanMove = false;
    team->element = mineElement(p->partType);
    team->side = p->side;
    // The thrower's point is stored so that the mine can be removed along with its thrower.
    c.world.taunt_info.push_back({p, team, c.monster ? c.monster->point : nullptr});
  }
  return yes();
}

// ---- Summoning ----

MapCellEffect effect(const char* name, const char* animation, GridPos cell, double raise = 0) {
  return {std::string("anim/") + name + ".json", std::string("anim/") + name + ".atlas", animation, cell, raise};
}

// Splits the acting monster onto the target cells. Each new point takes over the actor's type and
// item value, but its team comes from the skill's value and its level from the first parameter.
Results summonUnit(CardPassiveSkill&, const MapCall& c) {
  if (!c.monster || !c.monster->point) return yes();
  const MapPoint& actor = *c.monster->point;
  const GridPos from = pointCell(actor);
  c.world.playCellEffect(effect("fenlie", "disappear", from), {});
  const MapCell* fromCell = cellAt(from);
  MapWorld* world = &c.world;
  for (const GridPos& cell : onGrid(c.targets)) {
    MapCell* target = cellAt(cell);
    if (!target) continue;
    auto p = std::make_shared<MapPoint>();
    p->partType = actor.partType;
    p->partMonsterTeam = idText(fieldOr(c.skill, "value"));
    p->x = cell.x;
    p->y = cell.y;
    p->isEnable = true;
    p->lv = firstConst(c.skill);
    p->pointVariety = 2;
    p->itemValue = actor.itemValue;
    // The new cell takes the event code of the summoner's cell, with TILE_MONSTER as the fallback
    // when that cell has no record.
    target->event.value = fromCell ? fromCell->event.value : TILE_MONSTER;
    target->point = p;
    // The point occupies its cell at once, but its figure and its entry in monster_info wait for
    // the end of the effect. The callback holds the point by shared pointer and the world by plain
    // pointer, so the world must still exist when it runs.
    c.world.playCellEffect(effect("fenlie", "appear", cell), [world, p] { world->createMonsterPoint(p, true); });
  }
  return yes();
}

// Summons one monster, on the first target that lies on the grid. The charging effect plays before
// the target is checked, so it shows even when the answer is no.
Results summonTemporaryUnit(CardPassiveSkill&, const MapCall& c) {
  if (c.monster && c.monster->point)
    c.world.playCellEffect(effect("xuli", "animation", pointCell(*c.monster->point), 50), {});
  const std::vector<GridPos> cells = onGrid(c.targets);
  if (cells.empty() || !cellAt(cells.front())) return no();
  const GridPos cell = cells.front();
  auto p = std::make_shared<MapPoint>();
  p->partType = MAP_POINT_TYPE_MONSTER;
  p->partMonsterTeam = idText(fieldOr(c.skill, "value"));
  p->x = cell.x;
  p->y = cell.y;
  p->countToDisapear = optionalWhole(fieldOr(c.skill, "counter"));
  p->isEnable = true;
  p->lv = firstConst(c.skill);
  p->pointVariety = 2;
  MapCell* target = cellAt(cell);
  target->event.value = TILE_MONSTER;
  target->point = p;
  // The monster is registered before the effect starts, because the callback below gives a turn to
  // the monster found on this cell. A world that shows nothing runs that callback at once.
  c.world.createMonsterPoint(p, true);
  MapWorld* world = &c.world;
  c.world.playCellEffect(effect("chongsheng", "appear", cell), [world, cell] { world->monstersMove(cell); });
  return yes();
}

// ---- Changing monsters ----

bool isMonsterPoint(const MapPoint& p) {
  // An unset isEnable counts as disabled here.
  return p.isEnable.value_or(false) &&
         (p.partType == MAP_POINT_TYPE_MONSTER || p.partType == MAP_POINT_TYPE_BOSS);
}

Results addAroundValue(CardPassiveSkill&, const MapCall& c) {
  const double value = jf::numAt(c.skill, "value");
  for (const GridPos& cell : onGrid(c.targets)) {
    const MapCell* mc = cellAt(cell);
    if (!mc || !mc->hasPoint() || !isMonsterPoint(*mc->point)) continue;
    MapMonsterInfo* e = entryOn(c.world.monster_info, cell);
    if (!e || !e->team) continue;
    c.world.playCellEffect(effect("fenlie", "disappear", cell), {});
    // Maximum and current points rise by the same amount, so the damage taken is kept: 30 of 50
    // with a value of 10 becomes 40 of 60.
    e->team->hpMax += value;
    e->team->hp += value;
    c.world.showMonsterHp(cell, e->team->hp);
  }
  return yes();
}

// Sets a monster's bonus from the number of registered monsters of the summoned team. The bonus is
// computed afresh from hpBase, so repeated runs do not add up and it shrinks when summoned
// monsters leave the list.
Results addSummonerValue(CardPassiveSkill&, const MapCall& c) {
  const double value = jf::numAt(c.skill, "value");
  const std::string summoned = idText(firstConst(c.skill));
  for (const GridPos& cell : onGrid(c.targets)) {
    MapMonsterInfo* e = entryOn(c.world.monster_info, cell);
    if (!e || !e->team) continue;
    int count = 0;
    for (const auto& m : c.world.monster_info)
      if (m.point && !summoned.empty() && m.point->partMonsterTeam == summoned) ++count;
    Team& t = *e->team;
    // The damage taken carries over to the new maximum. With base 100, value 20, three summoned
    // and 90 of 120 left, 30 is lost, the maximum becomes 160 and the current points 130.
    const double lost = t.hpMax - t.hp;
    t.hpBuff = value * count;
    t.hpMax = t.hpBase + t.hpBuff;
    t.hp = t.hpMax - lost;
    c.world.showMonsterHp(cell, t.hp);
  }
  return no();
}

Results switchBody(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    MapMonsterInfo* e = entryOn(c.world.monster_info, cell);
    if (!e || !e->team || !e->point) continue;
    const std::vector<int> free = freeDirections(c.world, cell);
    // This is tested before the form changes, so a monster with no way out keeps its form. It also
    // ends the whole call, leaving later targets untouched.
    if (free.empty()) return no();
    const int d = randomFreeDirection(free);
    Team& t = *e->team;
    t.isSwitch = !t.isSwitch;
    // The flag alternates between two teams: the one in the skill's value, and the point's own
    // team on the way back.
    const json teamId = t.isSwitch ? fieldOr(c.skill, "value") : json(e->point->partMonsterTeam);
    auto teams = MonsterTeamConf::create(teamId);
    const json* teamRow = rowOf(*teams, ConfId(teamId));
    if (!teamRow || !hasValue(*teamRow, "monster1")) continue;
    const json monsterId = (*teamRow)["monster1"];
    auto monsters = MonstersConf::create(monsterId);
    const json* monster = rowOf(*monsters, ConfId(monsterId));
    if (!monster) continue;
    const double hpMax = jf::numAt(*monster, "hpMax");
    const auto [skeleton, atlas] = monsterSkeletonFiles(jf::textAt(*monster, "spineName"));
    c.world.replaceMonsterFigure(cell, skeleton, atlas, d);
    // The new form starts with full hit points; damage taken in the old form is not carried over.
    t.hp = hpMax;
    t.hpMax = hpMax;
    c.world.showMonsterHp(cell, hpMax);
    stepOnce(c.world, cell, d);
  }
  return yes();
}

// ---- Moving ----

Results transferWalk(CardPassiveSkill&, const MapCall& c) {
  const std::vector<GridPos> cells = onGrid(c.targets);
  if (cells.empty()) return {};
  const GridPos from = cells.front();
  const int d = static_cast<int>(standardRandom(1, 4));
  const long long reach = jf::wholeAt(c.skill, "value");
  std::vector<TilePos> to;
  // Candidates run from the farthest to the nearest. From (5,5) with value 3 and direction 3 they
  // are (8,5), (7,5) and (6,5), as far as they lie on the grid, handed over counted from 0. A
  // value below 1 gives no candidate and no move.
  for (long long k = reach; k >= 1; --k) {
    GridPos p = from;
    for (long long i = 0; i < k; ++i) p = stepFrom(p, d);
    if (MapGrid::inBounds(p)) to.push_back(toTile(p));
  }
  if (!to.empty()) pathMove(c.world, from, d, std::move(to));
  return yes();
}

bool isFloorCode(const json& v) {
  if (!jf::isNum(v)) return false;
  // Only whole numbers within the floor range pass, both ends included.
  const double d = jf::num(v);
  return d == std::floor(d) && d >= TILE_FLOOR_START && d <= TILE_FLOOR_END;
}

Results iceWalker(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    const std::vector<int> free = freeDirections(c.world, cell);
    if (free.empty()) return no();
    const int d = randomFreeDirection(free);
    const json value = fieldOr(c.skill, "value");
    MapCell* mc = cellAt(cell);
    // The floor changes under the monster before it steps away. A value that is no floor code
    // leaves the floor alone, but the step still follows.
    if (mc && hasValue(c.skill, "value") && isFloorCode(value)) {
      mc->background.value = static_cast<int>(jf::num(value));
      // Passing the lock state keeps the new floor hidden while the cell is still under fog.
      c.world.createTileToMazeLayer(MapLayerName::background, toTile(cell), mc->islock);
    }
    stepOnce(c.world, cell, d);
  }
  return yes();
}

Results fireWalker(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    const std::vector<int> free = freeDirections(c.world, cell);
    if (free.empty()) return no();
    const int d = randomFreeDirection(free);
    MapFireRecord fire;
    fire.pos = toTile(cell);
    fire.burnCount = 4;
    // The fire keeps its own copy, so the two fields set below do not alter the skill record of
    // the caller.
    fire.skill_data = deepcopy(c.skill);
    fire.skill_data["defaultValue"] = 1;
    fire.skill_data["name"] = "Flame";
    c.world.fireArray.push_back(fire);
    c.world.playFloorBurn(fire.pos);
    stepOnce(c.world, cell, d);
  }
  return yes();
}

Results followUpMove(CardPassiveSkill&, const MapCall& c) {
  // The squad's cell counts from 0 and the targets from 1, so it is converted before the two are
  // compared.
  const GridPos squad = toGrid(ROLEPOSITION);
  const int px = squad.x, py = squad.y;
  for (const GridPos& cell : onGrid(c.targets)) {
    const int x = cell.x, y = cell.y;
    std::optional<GridPos> to;
    // A monster two cells away on one axis and one on the other goes to the cell beside the squad
    // on its own side of the longer axis. With the squad at (5,5), a monster at (3,4) goes to
    // (4,5). At other offsets it stays.
    if (std::abs(py - y) == 1 && px - x == 2) to = GridPos{px - 1, py};
    else if (std::abs(py - y) == 1 && px - x == -2) to = GridPos{px + 1, py};
    else if (py - y == -2 && std::abs(px - x) == 1) to = GridPos{px, py + 1};
    else if (py - y == 2 && std::abs(px - x) == 1) to = GridPos{px, py - 1};
    if (!to || !MapGrid::inBounds(*to)) continue;
    // Direction 0 names no step; the single target cell determines this move.
    pathMove(c.world, cell, 0, {toTile(*to)});
  }
  return {};
}

Results lockNightField(CardPassiveSkill&, const MapCall& c) {
  for (const GridPos& cell : onGrid(c.targets)) {
    MapCell* mc = cellAt(cell);
    if (mc && mc->hasPoint()) mc->point->isLockNightField = true;
  }
  return yes();
}

// ---- Hitting ----

json hitRecord(const char* side, const json& value, const char* name) {
  return {{"energyCost", 0}, {"max_power", 100}, {"power", 100}, {"side", side},
          {"defaultValue", value}, {"name", name}};
}

Results normalDmg(CardPassiveSkill&, const MapCall& c) {
  // The explosion shows only when the acting monster has no hit points left; the hits below are
  // dealt either way.
  if (c.monster && c.monster->point && c.monster->team && c.monster->team->hp <= 0)
    c.world.playCellEffect(effect("baozhanormal", "animation", pointCell(*c.monster->point)), {});
  const json record = hitRecord("trap", fieldOr(c.skill, "value"), "Lightning");
  for (const GridPos& cell : onGrid(c.targets)) {
    json hit = record;  // each cell's cast writes its own working fields
    // The last argument keeps these hits from passing a round, however many cells are struck.
    c.world.damageOnPoint(SKILL_NORMAL_DMG, toTile(cell), hit, true);
  }
  return {};
}

Results reboundElementSkill(CardPassiveSkill&, const MapCall& c) {
  const int kind = static_cast<int>(jf::wholeAt(c.skill, "skillType"));
  const char* name = kind == SKILL_FIRE ? "Flame" : kind == SKILL_ICE ? "Frozen" : kind == SKILL_ELECTRIC ? "Lightning" : "";
  json hit = hitRecord("right", fieldOr(c.skill, "value"), name);
  // The hit goes back with the kind of the incoming skill. ROLEPOSITION already counts from 0, as
  // damageOnPoint expects, so it needs no conversion.
  c.world.damageOnPoint(kind, ROLEPOSITION, hit, true);
  return {};
}

// ---- Resisting and immunities ----

bool kindIn(const MapCall& c, std::initializer_list<int> kinds) {
  const long long kind = jf::wholeAt(c.skill, "skillType");
  for (int k : kinds)
    if (k == kind) return true;
  return false;
}

CardPassiveSkill::MapProcessor resist(std::initializer_list<int> kinds) {
  // The kinds are copied into a vector because the array behind an initializer_list ends with the
  // call, while the returned processor lives on in the table.
  std::vector<int> list(kinds);
  return [list](CardPassiveSkill&, const MapCall& c) {
    const long long kind = jf::wholeAt(c.skill, "skillType");
    // The flag is true in both cases, so the amount makes the difference: 0 for a listed kind,
    // null for another.
    for (int k : list)
      if (k == kind) return answer(true, 0);
    return answer(true, nullptr);
  };
}

void markTeams(const MapCall& c, bool frozen, bool paralysis) {
  for (const GridPos& cell : onGrid(c.targets)) {
    TeamPtr team = c.world.getMonsterTeamData(cell);
    if (!team) continue;
    // The flags are only set here, never cleared, so a call for one immunity leaves the other as
    // it was.
    if (frozen) team->isCannotFrozen = true;
    if (paralysis) team->isCannotParalysis = true;
  }
}

}  // namespace

// The result may lie off the grid, so callers check the bounds before using it. An unknown
// direction returns the cell unchanged.
GridPos stepFrom(GridPos cell, int direction) {
  if (direction == DIRECTION.LEFT_UP) return {cell.x - 1, cell.y};
  if (direction == DIRECTION.RIGHT_UP) return {cell.x, cell.y - 1};
  if (direction == DIRECTION.RIGHT_DOWN) return {cell.x + 1, cell.y};
  if (direction == DIRECTION.LEFT_DOWN) return {cell.x, cell.y + 1};
  return cell;
}

std::vector<int> freeDirections(const MapWorld& world, GridPos cell) {
  std::vector<int> free;
  // The loop relies on the DIRECTION values being consecutive from LEFT_UP to LEFT_DOWN. The
  // bounds are tested first, so gridIsCanGo is asked only about cells on the grid.
  for (int d = DIRECTION.LEFT_UP; d <= DIRECTION.LEFT_DOWN; ++d) {
    const GridPos n = stepFrom(cell, d);
    if (MapGrid::inBounds(n) && world.gridIsCanGo(n, "right")) free.push_back(d);
  }
  return free;
}

std::pair<std::string, std::string> monsterSkeletonFiles(const std::string& spineName) {
  // The folder is added only when it is not there yet, so "wolf" and "anim/wolf" both give
  // "anim/wolf.json" and "anim/wolf.atlas".
  const std::string base = spineName.rfind("anim/", 0) == 0 ? spineName : "anim/" + spineName;
  return {base + ".json", base + ".atlas"};
}

// Assigning by name replaces a processor already entered under the same name, so the order in
// which tables are filled matters.
void addMonsterSkillProcessors(std::map<std::string, CardPassiveSkill::MapProcessor>& t) {
  t["PutCrossBoom"] = putCrossBoom;
  t["PutTrap"] = putTrap;
  t["SummonUnit"] = summonUnit;
  t["SummonTemporaryUnit"] = summonTemporaryUnit;
  t["AddAroundValue"] = addAroundValue;
  t["SwitchBody"] = switchBody;
  t["TransferWalk"] = transferWalk;
  t["AddSummonerValue"] = addSummonerValue;
  t["IceWalker"] = iceWalker;
  t["FireWalker"] = fireWalker;
  t["NormalDmg"] = normalDmg;
  // These names have an entry that does nothing and returns an empty list.
  for (const char* n : {"IceDmg", "FireDmg", "ElectricDmg"})
    t[n] = [](CardPassiveSkill&, const MapCall&) { return Results{}; };
  t["ReboundElementSkill"] = reboundElementSkill;
  t["IceDmgResist"] = resist({SKILL_ICE});
  t["ElectricDmgResist"] = resist({SKILL_ELECTRIC, SKILL_CONDUCTIVE_ELECTRIC});
  t["ElementDmgResist"] = resist({SKILL_ELECTRIC, SKILL_CONDUCTIVE_ELECTRIC, SKILL_FIRE, SKILL_BOMB, SKILL_BURN, SKILL_ICE});
  // FireResist is the card passive's processor (it answers for a monster too).
  t["CannotFrozen"] = [](CardPassiveSkill&, const MapCall& c) {
    // The team is marked only when the skill at hand is of the ice kind, but the answer is yes for
    // other kinds too.
    if (kindIn(c, {SKILL_ICE})) markTeams(c, true, false);
    return yes();
  };
  t["CannotParalysis"] = [](CardPassiveSkill&, const MapCall& c) {
    if (kindIn(c, {SKILL_ELECTRIC, SKILL_CONDUCTIVE_ELECTRIC})) markTeams(c, false, true);
    return Results{};
  };
  t["CannotBeControl"] = [](CardPassiveSkill&, const MapCall& c) {
    // Any one of these kinds sets both immunities at once, so an ice skill also brings the one
    // against paralysis.
    if (kindIn(c, {SKILL_ELECTRIC, SKILL_CONDUCTIVE_ELECTRIC, SKILL_ICE})) markTeams(c, true, true);
    return Results{};
  };
  t["FollowUpMove"] = followUpMove;
  t["LockNightField"] = lockNightField;
  t["CannotMove"] = [](CardPassiveSkill&, const MapCall&) { return yes(); };
}
