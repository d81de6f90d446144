/*
 * Turns formation and stored-team JSON into power sums and Team objects, with no drawing. The own
 * side takes only hero ids from the formation and looks the records up in the roster; the stored
 * side carries its records itself and has them completed by RolesModel. Entries that can't be used
 * are skipped, so a builder returns a team with fewer fighters, or none, instead of failing.
 */
#include "taskhall/task_self_rules.h"

#include <algorithm>
#include <vector>

#include "arena/arena_teams.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "map/model/fighter.h"
#include "map/model/team.h"

namespace trial {

namespace {

// A missing slot reads as 0, so absent, non-numeric, zero and negative ids all count as an empty
// slot.
std::optional<long long> heroAt(const json& formation, int slot) {
  const json id = jf::get(formation, std::to_string(slot), 0);
  if (!jf::isNum(id) || jf::whole(id) <= 0) return std::nullopt;
  return jf::whole(id);
}

std::string text(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return ConfId(v).key();
}

}  // namespace

// Slot order is kept and repeats are dropped: {"1":7,"2":9,"5":9} gives [7, 9], so ownPower counts
// hero 9 once.
std::vector<long long> formationHeroes(const json& formation) {
  std::vector<long long> out;
  if (!formation.is_object()) return out;
  for (int slot = 1; slot <= 5; ++slot)
    if (auto id = heroAt(formation, slot); id && std::find(out.begin(), out.end(), *id) == out.end())
      out.push_back(*id);
  return out;
}

long long ownPower(const json& formation) {
  auto roles = GameData::getInstance().getRoles();
  if (!roles) return 0;
  long long sum = 0;
  for (long long id : formationHeroes(formation))
    if (roles->isHaveTheRoleByRoleId(id)) sum += roles->getRoleFcbyRoleId(id);
  return sum;
}

// Sums over every key, not just "1" to "4"; values that aren't objects add nothing.
long long storedPower(const json& stored) {
  if (!stored.is_object()) return 0;
  long long sum = 0;
  for (const auto& [k, r] : stored.items()) {
    (void)k;
    if (r.is_object()) sum += RolesModel::fightCapacity(r);
  }
  return sum;
}

void completeStored(json& stored) {
  if (!stored.is_object()) return;
  for (auto& [k, r] : stored.items()) {
    (void)k;
    if (!r.is_object() || !jf::isNum(jf::get(r, "id"))) continue;
    json full = RolesModel::completeRoleData(jf::whole(r["id"]), r);
    // The old record stays as it was when completion gives no object.
    if (full.is_object()) r = std::move(full);
  }
}

std::string storedWeaponSkin(const json& record) {
  const json id = jf::get(record, "id");
  if (!jf::isNum(id)) return "";
  return arena::enemyWeaponSkin(id, jf::get(record, "weapon"));
}

std::shared_ptr<Team> buildOwnTeam(const json& formation) {
  auto team = Team::create("left");
  auto roles = GameData::getInstance().getRoles();
  if (!roles || !formation.is_object()) return team;
  for (int slot = 1; slot <= 4; ++slot) {
    auto id = heroAt(formation, slot);
    if (!id) continue;
    auto record = roles->getRoleByID(*id);
    if (!record || !record->is_object()) continue;  // a hero no longer owned
    // The fighter is made from a copy, so the roster's own record is not the one handed to
    // createFromRole.
    json copy = *record;
    auto f = Fighter::createFromRole(copy, *team, slot);
    if (!f) continue;
    // Fighters start at full health; a record without hpMax keeps the hp that createFromRole set.
    f->hp = jf::numAt(copy, "hpMax", f->hp);
    f->ap = 0;
    auto weapon = roles->getWeaponWearedById(*id);
    // A weapon without a "type" falls back to its "id"; a hero without a weapon gets an empty type
    // and skeleton name.
    f->weaponType = weapon ? text(jf::get(*weapon, "type", jf::get(*weapon, "id"))) : "";
    f->weaponSpineName = weapon ? arena::skinAt(jf::get(*weapon, "spineName"), jf::get(*weapon, "starLv")) : "";
  }
  return team;
}

std::shared_ptr<Team> buildStoredTeam(const json& stored) {
  auto team = Team::create("right");
  if (!stored.is_object()) return team;
  RoleInitAttrsConf table;
  // If the table can't be loaded, no stored hero passes the row check below and the team comes
  // back empty, but not null.
  const bool loaded = table.load();
  for (int slot = 1; slot <= 4; ++slot) {
    const json r = jf::get(stored, std::to_string(slot));
    if (!r.is_object() || !jf::isNum(jf::get(r, "id"))) continue;
    const long long heroId = jf::whole(r["id"]);
    if (!loaded || !table.has(std::to_string(heroId))) continue;  // a hero without a row
    json full = RolesModel::completeRoleData(heroId, r);
    if (!full.is_object() || !full.contains("roleSkill")) continue;
    auto f = Fighter::createFromRole(full, *team, slot);
    if (!f) continue;
    f->hp = jf::numAt(full, "hpMax", f->hp);
    f->ap = 0;
    // The weapon is read from the stored record r, not from the completed copy.
    f->weaponType = text(jf::get(jf::get(r, "weapon", json::object()), "type"));
    f->weaponSpineName = storedWeaponSkin(r);
  }
  if (loaded) table.unload();
  return team;
}

}  // namespace trial
