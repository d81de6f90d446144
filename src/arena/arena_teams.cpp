/*
 * Turns JSON formations and briefs into the two teams of an arena battle and holds the arithmetic
 * the arena screens share. Both team builders walk slots 1 to 4, skip what they cannot resolve,
 * make a fighter per hero with full health and a weapon skin, and add the attendant last. The left
 * side takes its heroes from the game's models; the right side completes the brief's records over
 * the hero table. Config tables are loaded and unloaded within one call, so what is needed
 * afterwards is copied out first.
 */
#include "arena/arena_teams.h"

#include <cmath>
#include <ctime>

#include "data/attendants_model.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "platform/sys/json_util.h"
#include "map/model/fighter.h"
#include "map/model/team.h"
#include "platform/sys/timefmt.h"

namespace arena {

namespace {

// Holds the replacement clock; while it is empty, nowSeconds reads the device clock. Being a local
// static, it is constructed on first use.
std::function<double()>& clockSlot() {
  static std::function<double()> c;
  return c;
}

/// A copy of the row of a weapon table: the row itself, or the one whose `type` is the id.
std::optional<json> weaponRow(const json& heroOrClass, const json& rowId) {
  auto conf = WeaponsConfNew::create(heroOrClass);
  if (!conf || !conf->load()) return std::nullopt;
  std::optional<json> out;
  const std::string key = jf::isNum(rowId) ? std::to_string(jf::whole(rowId)) : std::string();
  if (!key.empty() && conf->has(key))
    if (const json* row = conf->get(key)) out = *row;
  // `out` already holds a copy of the row, so nothing points into the table once it is unloaded.
  conf->unload();
  return out;
}

}  // namespace

double nowSeconds() {
  if (clockSlot()) return clockSlot()();
  return double(tw::nowMs() / 1000);
}
void setClock(std::function<double()> clock) { clockSlot() = std::move(clock); }

// A star level of 3 picks spineNames[2]; 0, or a level above the list's length, gives "".
std::string skinAt(const json& spineNames, const json& starLv) {
  if (!spineNames.is_array() || !jf::isNum(starLv)) return "";
  const long long i = jf::whole(starLv);
  if (i < 1 || i > static_cast<long long>(spineNames.size())) return "";
  const json& name = spineNames[static_cast<std::size_t>(i - 1)];
  return name.is_string() ? name.get<std::string>() : "";
}

std::string enemyWeaponSkin(const json& heroId, const json& weapon) {
  if (!weapon.is_object()) return "";
  auto row = weaponRow(heroId, jf::get(weapon, "type"));
  if (!row) return "";
  return skinAt(jf::get(*row, "spineName"), jf::get(weapon, "starLv"));
}

std::optional<long long> attendantIdOf(const json& position) {
  if (!position.is_object()) return std::nullopt;
  const json five = jf::get(position, "5");
  if (!jf::isNum(five) || jf::whole(five) <= 0) return std::nullopt;
  const json four = jf::get(position, "4");
  if (jf::isNum(four) && jf::whole(four) == jf::whole(five)) return std::nullopt;  // the fourth hero's copy
  return jf::whole(five);
}

std::shared_ptr<Team> initPvpBattleLeftInfo(const json& position) {
  auto team = Team::create("left");
  auto roles = GameData::getInstance().getRoles();
  if (!position.is_object() || !roles) return team;
  for (int i = 1; i <= 4; ++i) {
    const json id = jf::get(position, std::to_string(i), 0);
    if (!jf::isNum(id) || jf::whole(id) <= 0) continue;
    auto record = roles->getRoleByID(jf::whole(id));
    if (!record || !record->is_object()) continue;  // a hero no longer owned
    json copy = *record;
    // The arena attack skills take the place of the hero's usual ones, which remain the fallback.
    // The change is made on the copy, so it applies to this fight only.
    copy["selectedWeaponSkills"] = jf::get(copy, "selectedArenaAtkSkills", jf::get(copy, "selectedWeaponSkills"));
    auto f = Fighter::createFromRole(copy, *team, i);
    if (!f) continue;
    f->hp = jf::numAt(copy, "hpMax", f->hp);
    f->ap = 0;
    auto weapon = roles->getWeaponWearedById(jf::whole(id));
    f->weaponSpineName = weapon ? skinAt(jf::get(*weapon, "spineName"), jf::get(*weapon, "starLv")) : "";
  }
  if (auto aid = attendantIdOf(position)) {
    if (auto attendants = GameData::getInstance().getAttendants())
      if (auto a = attendants->getAttendantById(*aid)) Fighter::createFromMinion(*a, *team);
  }
  return team;
}

// Entries are visited in key order, so when slots "1" and "3" both name hero 12, buildEnemyTeam
// gives both fighters the record of slot "1".
json firstRecordOf(const json& roles, long long heroId, const json& fallback) {
  if (roles.is_object())
    for (const auto& [key, r] : roles.items()) {
      (void)key;
      if (r.is_object() && jf::isNum(jf::get(r, "id")) && jf::whole(r["id"]) == heroId) return r;
    }
  return fallback;
}

std::shared_ptr<Team> buildEnemyTeam(const json& brief) {
  auto team = Team::create("right");
  const json roles = jf::get(brief, "roles");
  if (!roles.is_object()) return team;
  RoleInitAttrsConf table;
  // If the table cannot be loaded, the heroes are skipped one by one, but the attendant is still
  // added below.
  const bool loaded = table.load();
  for (int i = 1; i <= 4; ++i) {
    const json slot = jf::get(roles, std::to_string(i));
    if (!slot.is_object() || !jf::isNum(jf::get(slot, "id"))) continue;
    const long long heroId = jf::whole(slot["id"]);
    const json record = firstRecordOf(roles, heroId, slot);
    if (!loaded || !table.has(std::to_string(heroId))) continue;  // a hero without a row
    json full = RolesModel::completeRoleData(heroId, record);
    if (!full.is_object()) continue;
    auto f = Fighter::createFromRole(full, *team, i);
    if (!f) continue;
    f->hp = jf::numAt(full, "hpMax", f->hp);
    f->weaponSpineName = enemyWeaponSkin(heroId, jf::get(record, "weapon"));
  }
  if (loaded) table.unload();
  const json attendant = jf::get(brief, "attendant");
  if (attendant.is_object())
    if (auto a = AttendantsModel::completeAttendantData(attendant)) Fighter::createFromMinion(*a, *team);
  return team;
}

// Both times are cut to whole seconds before subtracting. With a cooldown of 600, a fight at
// 1000900 ms and a clock of 1600.2 s, 600 seconds have passed and the result is 0, not nullopt;
// one second later it is nullopt. Callers therefore have to tell 0 from no value.
std::optional<long long> cooldownLeft(double nowSec, double lastFightMs, long long cooldown) {
  const long long elapsed = static_cast<long long>(std::floor(nowSec)) -
                            static_cast<long long>(std::floor(lastFightMs / 1000.0));
  if (elapsed > cooldown) return std::nullopt;
  return cooldown - elapsed;
}

std::string fightTimeText(long long seconds) {
  if (seconds < 0) seconds = 0;
  const long long s = seconds % 60;
  return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

// Pays each rank climbed at the rate of the bracket it is climbed in, from the old best towards
// the new rank. Example: row "1" covers ranks 1 to 10 at 10 each, row "2" ranks 11 to 50 at 2
// each. Going from 30 to 5 pays (30 - 11) * 2 = 38, then (11 - 5) * 10 = 60, together 98.
long long countReward(long long newRank, long long oldBest, const json& rows) {
  if (!rows.is_object() || newRank >= oldBest) return 0;
  auto row = [&](int k) -> const json* {
    auto it = rows.find(std::to_string(k));
    return it != rows.end() && it->is_object() ? &*it : nullptr;
  };
  int from = 0, to = 0;
  // `from` becomes the first row whose rankMax reaches the old best, `to` the nearest row at or
  // below it whose rankMin reaches the new rank. This relies on row numbers rising with the ranks
  // they cover.
  for (int i = 1; i <= 21 && !from; ++i) {
    const json* ri = row(i);
    if (!ri || oldBest > jf::wholeAt(*ri, "rankMax")) continue;
    for (int j = i; j >= 1; --j) {
      const json* rj = row(j);
      if (rj && jf::wholeAt(*rj, "rankMin") <= newRank) {
        from = i;
        to = j;
        break;
      }
    }
  }
  if (!from) return 0;  // no bracket holds the old best rank
  long long reward = 0, p = oldBest;
  for (int k = from; k >= to; --k) {
    const json* rk = row(k);
    if (!rk) continue;
    const long long min = jf::wholeAt(*rk, "rankMin"), per = jf::wholeAt(*rk, "perRankReward");
    if (newRank < min) {
      reward += (p - min) * per;
      // The next better bracket starts counting at this one's rankMin, so no rank is paid twice.
      p = min;
    } else {
      reward += (p - newRank) * per;
    }
  }
  return reward;
}

long long countReward(long long newRank, long long oldBest) {
  OneTimeRewardConf table;
  if (!table.load()) return 0;
  // Copied before unload, because the dictionary belongs to the table.
  json rows = table.dictionary() ? *table.dictionary() : json::object();
  table.unload();
  return countReward(newRank, oldBest, rows);
}

bool isSafeHeadImage(const std::string& path) {
  return path.rfind("icon/", 0) == 0 && path.find("..") == std::string::npos && path.find('\\') == std::string::npos &&
         path.find(':') == std::string::npos;
}

}  // namespace arena

// Finds the worn piece, then returns its table row with the piece's star level added. It calls
// weaponRow from the unnamed namespace above, so it has to be defined in this same source file.
std::optional<nlohmann::json> RolesModel::getWeaponWearedById(const json& id) const {
  auto worn = getWearedInfo(id, Slot::Weapon);
  json piece;
  if (worn && worn->second.is_object() && !worn->second.empty()) {
    piece = worn->second;
  } else if (find(id)) {
    // A hero record that names no weapon: the weapons depot's piece marked as worn by the hero.
    if (auto weapons = GameData::getInstance().getWeapons(); weapons && weapons->list.is_object())
      for (const auto& [key, p] : weapons->list.items())
        if (p.is_object() && p.contains("isUsedById") && tw::idText(p["isUsedById"]) == tw::idText(id)) {
          piece = p;
          break;
        }
  }
  if (!piece.is_object() || piece.empty()) return std::nullopt;
  // A piece without an equipmentId is looked up by its type; with no number in either, no weapon
  // is returned.
  const json equipmentId = jf::get(piece, "equipmentId", jf::get(piece, "type"));
  if (!jf::isNum(equipmentId)) return std::nullopt;
  auto row = arena::weaponRow(equipmentId, equipmentId);
  if (!row || !row->is_object()) return std::nullopt;
  json out = *row;
  out["starLv"] = jf::get(piece, "starLv", jf::get(piece, "eqLevel", 1));
  // Callers can rely on an array here; an empty one makes skinAt return "".
  if (!out.contains("spineName") || !out["spineName"].is_array()) out["spineName"] = json::array();
  return out;
}
