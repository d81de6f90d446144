/*
 * Starts a game, changes its heroes and draws its random parts. A new game seeds the generator,
 * rolls the board and then adds two heroes. Enemy teams are built ahead into the board cells by
 * the same join and skill functions as the player's roster, so those functions take the roster as
 * an argument. A hero's record is stored under its own id as text, and the code moves between that
 * key and the record's id field, so the two must agree. Draws check that a candidate exists before
 * they retry until they hit one.
 */
#include "devtools/roguelike/rl_data.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/fighter.h"
#include "map/model/team.h"

namespace {

using json = nlohmann::json;

std::string key(long long v) { return std::to_string(v); }

long long skillClassOf(const json& row) { return jf::wholeAt(row, "skillClass"); }

// Copies out the object rows by key. A table with no file bound, or one that fails to load, gives
// an empty object, which skillRows takes as its sign to try the class band.
json tableRows(AbstractConf& t) {
  json out = json::object();
  if (t.baseFiles().empty() && t.files().empty()) return out;
  if (!t.load()) return out;
  if (auto d = t.dictionary())
    for (const auto& [k, row] : d->items())
      if (row.is_object()) out[k] = row;
  return out;
}

std::size_t skillCount(const json& hero) {
  const json s = jf::get(hero, "acquiredSkills", json::object());
  return s.is_object() ? s.size() : 0;
}

// Skills are keyed by id as text; the key's presence counts, not the 1 stored under it.
bool holds(const json& hero, long long skill) {
  const json s = jf::get(hero, "acquiredSkills", json::object());
  return s.is_object() && s.contains(key(skill));
}

std::vector<long long> ownedIds(const json& roster) {
  std::vector<long long> ids;
  if (roster.is_object())
    for (const auto& [k, r] : roster.items())
      if (r.is_object()) ids.push_back(jf::wholeAt(r, "id"));
  return ids;
}

}  // namespace

// The lambda runs once, on first use. init must not call getInstance, because that would re-enter
// the static's own initialisation.
RLData& RLData::getInstance() {
  static RLData* data = [] {
    auto* d = new RLData();
    d->init();
    return d;
  }();
  return *data;
}

void RLData::init() {
  // A call while a game is on does nothing; purge resets the state first so that its own call gets
  // through.
  if (gameState != GAME_STATE_NONE) return;
  seedStandardRandom(static_cast<std::uint32_t>(seedClockSeconds()));
  roles = json::object();
  formation = json::object();
  map_random();
  for (int n = 0; n < 2; ++n) {
    const auto id = random_newRole(roles);
    if (!id) break;
    role_join(roles, *id);
    // The second draw sees the first skill already in the record, so the two always differ.
    for (int s = 0; s < 2; ++s)
      if (const auto skill = random_newSkillByRole(roles, *id, 0)) role_addNewSkill(roles, *id, *skill);
  }
  gameState = GAME_STATE_START;
}

void RLData::purge() {
  gameState = GAME_STATE_NONE;
  bossFight = false;
  roles = json::object();
  formation = json::object();
  map = json::object();
  init();
}

// Starts from the role's row of initial attributes, or from an empty record when there is none,
// and sets the demo's fields over it. A hero already stored under that id is replaced.
json& RLData::role_join(json& roster, long long roleId) {
  if (!roster.is_object()) roster = json::object();
  json record = json::object();
  auto& attrs = RoleInitAttrsConf::shared();
  if (attrs.load()) {
    if (const json* row = attrs.get(ConfId(roleId)); row && row->is_object()) record = *row;
  }
  record["lv"] = 1;
  record["starLv"] = 1;
  record["id"] = roleId;
  record["acquiredSkills"] = json::object();
  record["selectedWeaponSkills"] = json::object();
  roster[key(roleId)] = record;
  // role_lvUp finds the hero by key, so the record has to be stored before this call. The local
  // copy stays at level 1 and is not used again.
  role_lvUp(roster, roleId, 40);
  json& hero = roster[key(roleId)];
  const std::pair<const char*, const char*> pieces[] = {{"weapon", "initialWeapon"},   {"helmet", "initialHelmet"},
                                                        {"cloth", "initialCloth"},     {"trouser", "initialTrouser"},
                                                        {"amulet", "initialAmulet"}};
  for (const auto& [field, type] : pieces) hero[field] = {{"lv", 1}, {"rareLv", 1}, {"type", jf::get(hero, type)}};
  hero["acquiredTalents"] = json::object();
  return hero;
}

// Adds the growth row once per level to the numeric fields that both the row and the hero have.
// With a growth of 3, a field at 100 stands at 220 after 40 levels. The level itself rises even
// when no growth row is found.
void RLData::role_lvUp(json& roster, long long roleId, int levels) {
  if (!roster.is_object() || !roster.contains(key(roleId))) return;
  json& hero = roster[key(roleId)];
  auto& growth = HunterDevelopConf::shared();
  const json* row = nullptr;
  const json clazz = jf::get(hero, "clazz", json(roleId));
  if (growth.load() && growth.has(ConfId(clazz))) row = growth.get(ConfId(clazz));
  static const std::set<std::string> fixed = {"id", "name", "speed", "nickName", "clazz", "spineName", "desc", "photo"};
  for (int n = 0; n < levels; ++n) {
    hero["lv"] = jf::wholeAt(hero, "lv") + 1;
    if (!row || !row->is_object()) continue;
    for (const auto& [field, add] : row->items()) {
      if (fixed.count(field) || !jf::isNum(add) || !hero.contains(field) || !jf::isNum(hero[field])) continue;
      hero[field] = jf::number(jf::num(hero[field]) + jf::num(add));
    }
  }
}

void RLData::role_addNewSkill(json& roster, long long roleId, long long skillId) {
  if (!roster.is_object() || !roster.contains(key(roleId))) return;
  json& hero = roster[key(roleId)];
  if (!hero["acquiredSkills"].is_object()) hero["acquiredSkills"] = json::object();
  hero["acquiredSkills"][key(skillId)] = 1;
}

// Draws until an id is free. The check before the loop lets it end, since with all eight taken no
// draw could succeed.
std::optional<long long> RLData::random_newRole(const json& roster) {
  const auto owned = ownedIds(roster);
  bool anyFree = false;
  for (long long id = 1; id <= 8; ++id) anyFree = anyFree || std::find(owned.begin(), owned.end(), id) == owned.end();
  if (!anyFree) return std::nullopt;
  for (;;) {
    const long long id = standardRandom(1, 8);
    if (!roster.is_object() || !roster.contains(key(id))) return id;
  }
}

json RLData::skillRows(long long roleId) {
  auto own = WeaponsSkillConf::create(json(roleId));
  json rows = tableRows(*own);
  if (!rows.empty() || roleId < 1 || roleId > 8) return rows;
  // Role 3, for example, falls back to the table found through skill 60000 + 100 * 2 + 1 = 60201.
  auto band = WeaponsSkillConf::createBySkillId(json(60000 + 100 * (roleId - 1) + 1));
  return tableRows(*band);
}

bool RLData::isUltimate(const json& row) {
  const long long c = skillClassOf(row);
  return c == 8 || c == 9;
}

bool RLData::isOrdinary(const json& row) {
  const long long c = skillClassOf(row);
  return c == 4 || c == 5;
}

// Kind 1 takes classes 4 and 5, kind 2 takes 8 and 9, and other kinds take everything but class 2.
// Ids that are multiples of 100 are left out whatever the kind.
std::vector<long long> RLData::candidates(long long roleId, int kind) const {
  std::vector<long long> out;
  const json rows = skillRows(roleId);
  for (const auto& [k, row] : rows.items()) {
    const long long id = jf::wholeAt(row, "id", jf::whole(json(k)));
    if (id % 100 == 0) continue;
    const bool fits = kind == 1 ? isOrdinary(row) : kind == 2 ? isUltimate(row) : skillClassOf(row) != 2;
    if (fits) out.push_back(id);
  }
  // Rows arrive in the text order of their keys, where "10" precedes "9"; sorting makes a drawn
  // index stand for a place in numeric order.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<long long> RLData::random_newSkillByRole(const json& roster, long long roleId, int kind) {
  if (!roster.is_object() || !roster.contains(key(roleId))) return std::nullopt;
  const json& hero = roster[key(roleId)];
  const auto list = candidates(roleId, kind);
  // Also true for an empty list, which would otherwise give the draw below the range 0 to -1. With
  // every candidate held, the loop would never end.
  if (std::none_of(list.begin(), list.end(), [&](long long s) { return !holds(hero, s); })) return std::nullopt;
  for (;;) {
    const long long s = list[static_cast<std::size_t>(standardRandom(0, static_cast<long long>(list.size()) - 1))];
    if (!holds(hero, s)) return s;
  }
}

// Gives 1, 2, 3, 4, 3, 2, 1 for columns 1 to 7, a diamond.
int RLData::cellsIn(int column) { return column < 4 ? column : 8 - column; }

std::vector<std::pair<int, int>> RLData::neighbours(int a, int c) {
  std::vector<std::pair<int, int>> out;
  if (a < 1 || a > kColumns || c < 1 || c > cellsIn(a)) return out;
  auto add = [&](int col, int cell) {
    if (col >= 1 && col <= kColumns && cell >= 1 && cell <= cellsIn(col)) out.emplace_back(col, cell);
  };
  add(a, c - 1);
  add(a, c + 1);
  for (int col : {a - 1, a + 1}) {
    if (col < 1 || col > kColumns) continue;
    // Beside a longer column a cell touches cells c and c + 1, beside a shorter one c - 1 and c;
    // `add` drops whatever is off the board. Cell 2 of column 3 meets cells 1 and 2 of column 2
    // and cells 2 and 3 of column 4.
    if (cellsIn(col) > cellsIn(a)) {
      add(col, c);
      add(col, c + 1);
    } else {
      add(col, c - 1);
      add(col, c);
    }
  }
  return out;
}

// Columns and cells count from 1 but are stored from index 0. Type 1 marks a cell with an enemy
// team; the single cell of column 1 is type 0, as the squad starts there.
void RLData::map_random() {
  json columns = json::array();
  for (int a = 1; a <= kColumns; ++a) {
    json column = json::array();
    for (int c = 1; c <= cellsIn(a); ++c) {
      if (a == 1) column.push_back({{"type", 0}, {"enermy", nullptr}});
      else column.push_back({{"type", 1}, {"enermy", map_randomEnermy(a)}});
    }
    columns.push_back(std::move(column));
  }
  map = {{"map", std::move(columns)}, {"role", json::array({1, 1})}, {"round", kStartRound}};
}

json RLData::map_randomEnermy(int column) {
  json team = {{"roles", json::object()}, {"formation", json::array({0, 0, 0, 0})}};
  json& roster = team["roles"];
  const int heroes = std::min(column, 4);
  for (int pad = 1; pad <= heroes; ++pad) {
    const auto id = random_newRole(roster);
    if (!id) break;
    json& hero = role_join(roster, *id);
    team["formation"][static_cast<std::size_t>(pad - 1)] = *id;
    hero["selectedWeaponSkills"] = json::object();
    // Column 2 has two heroes with one or two skill slots each, column 4 has four with three or
    // four, and columns 5 to 7 have four with all four slots.
    const long long count = standardRandom(std::min(column - 1, 4), heroes);
    for (int s = 1; s <= count; ++s) {
      const auto skill = random_newSkillByRole(roster, *id, s == 4 ? 2 : 1);
      // A slot with nothing left to draw stays absent, so readers of selectedWeaponSkills must
      // accept gaps.
      if (!skill) continue;
      role_addNewSkill(roster, *id, *skill);
      roster[key(*id)]["selectedWeaponSkills"][key(s)] = *skill;
    }
  }
  return team;
}

bool RLData::skillRewardPossible(const json& hero) const {
  if (skillCount(hero) >= 6) return false;
  const auto list = candidates(jf::wholeAt(hero, "id"), 0);
  return std::any_of(list.begin(), list.end(), [&](long long s) { return !holds(hero, s); });
}

// Must keep the same limits as map_randomAReward. map_randomRewards takes its target from this
// list's size and would loop forever if a reward counted here could not be drawn.
std::vector<RLData::Reward> RLData::possibleRewards() const {
  std::vector<Reward> out;
  const auto owned = ownedIds(roles);
  for (long long id = 1; id <= 8; ++id)
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) out.push_back({1, id, 0});
  for (long long id : owned) {
    const json& hero = roles[key(id)];
    if (skillCount(hero) < 6)
      for (long long s : candidates(id, 0))
        if (!holds(hero, s)) out.push_back({2, id, s});
    if (jf::wholeAt(hero, "lv") < 20) out.push_back({3, id, 2});
  }
  return out;
}

// Unforced, 1 and 2 lead to a new hero, 3 to 6 to a skill and 7 to levels. Drawing changes no
// hero, so the three flags hold for the whole loop.
std::optional<RLData::Reward> RLData::map_randomAReward(int forced) {
  const auto owned = ownedIds(roles);
  const bool catPossible = owned.size() < 8;
  bool skillPossible = false, levelPossible = false;
  for (long long id : owned) {
    skillPossible = skillPossible || skillRewardPossible(roles[key(id)]);
    levelPossible = levelPossible || jf::wholeAt(roles[key(id)], "lv") < 20;
  }
  if (!catPossible && !skillPossible && !levelPossible) return std::nullopt;
  // Each retry draws afresh, as a new draw would; it is taken only while a reward of the kind
  // it falls back to remains, so every draw ends.
  for (;;) {
    long long k = standardRandom(1, 7);
    if (forced == 1) k = 1;
    if (forced == 2) k = 4;
    if (forced == 3) k = 7;
    if (k >= 3 && k <= 6) {
      if (!skillPossible) {
        if (forced == 2) return std::nullopt;
        forced = 0;
        continue;
      }
      const long long id = owned[static_cast<std::size_t>(standardRandom(0, static_cast<long long>(owned.size()) - 1))];
      const json& hero = roles[key(id)];
      if (!skillRewardPossible(hero)) {
        // Some hero can still take a skill, just not this one, so the kind is kept and a hero is
        // drawn again.
        forced = 2;
        continue;
      }
      if (const auto s = random_newSkillByRole(roles, id, 0)) return Reward{2, id, *s};
      continue;
    }
    if (k <= 2) {
      if (!catPossible) {
        forced = 0;
        continue;
      }
      if (const auto id = random_newRole(roles)) return Reward{1, *id, 0};
      continue;
    }
    if (owned.empty()) {
      forced = 0;
      continue;
    }
    const long long id = owned[static_cast<std::size_t>(standardRandom(0, static_cast<long long>(owned.size()) - 1))];
    if (jf::wholeAt(roles[key(id)], "lv") >= 20) {
      forced = 0;
      continue;
    }
    return Reward{3, id, 2};
  }
}

std::vector<RLData::Reward> RLData::map_randomRewards() {
  std::vector<Reward> list;
  const std::size_t target = std::min<std::size_t>(4, possibleRewards().size());
  while (list.size() < target) {
    const auto r = map_randomAReward();
    if (!r) break;
    if (std::find(list.begin(), list.end(), *r) == list.end()) list.push_back(*r);
  }
  return list;
}

// The pointer leads into `map` and must not be kept once the map is replaced.
json* RLData::cellAt(int column, int cell) {
  if (!map.is_object() || !map.contains("map") || column < 1 || column > kColumns || cell < 1 || cell > cellsIn(column))
    return nullptr;
  json& columns = map["map"];
  if (!columns.is_array() || columns.size() < static_cast<std::size_t>(column)) return nullptr;
  json& col = columns[static_cast<std::size_t>(column - 1)];
  if (!col.is_array() || col.size() < static_cast<std::size_t>(cell)) return nullptr;
  return &col[static_cast<std::size_t>(cell - 1)];
}

// The sides store pads differently: `formation` is an object keyed "1" to "4", the enemy's an
// array read at pad - 1. A pad without a positive id, or with one the roster lacks, gets no
// fighter.
std::pair<std::shared_ptr<Team>, std::shared_ptr<Team>> RLData::getBattleInfo(const json& enemyRoster, const json& enemyPads) {
  auto fill = [](Team& team, const json& roster, auto padOf) {
    for (int pad = 1; pad <= 4; ++pad) {
      const long long id = padOf(pad);
      if (id <= 0 || !roster.is_object() || !roster.contains(key(id))) continue;
      const json& record = roster[key(id)];
      auto f = Fighter::createFromRole(record, team, pad);
      if (!f) continue;
      f->hp = jf::numAt(record, "hpMax");
      const json type = jf::get(jf::get(record, "weapon", json::object()), "type");
      // A number such as 3 becomes "3" through dump, which would put quotes around a string.
      f->weaponType = type.is_string() ? type.get<std::string>() : type.is_null() ? std::string() : type.dump();
    }
  };
  auto left = Team::create("left");
  auto right = Team::create("right");
  fill(*left, roles, [this](int pad) { return jf::wholeAt(formation, key(pad).c_str()); });
  fill(*right, enemyRoster, [&](int pad) {
    return enemyPads.is_array() && enemyPads.size() >= static_cast<std::size_t>(pad) ? jf::whole(enemyPads[static_cast<std::size_t>(pad - 1)]) : 0;
  });
  return {left, right};
}
