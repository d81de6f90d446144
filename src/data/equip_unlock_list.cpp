/*
 * Builds the list of weapons or armour of one kind, keyed by row id, from a configuration table
 * and the player's current state. A factory method only records which table is wanted; the table
 * is loaded and the player's models are read when getList runs, so the same factory object gives
 * fresh results on each call. Weapons take further steps: locked rows may be listed, depot counts
 * are added, and the worn weapon is merged in afterwards.
 */
#include "data/equip_unlock_list.h"

#include <algorithm>
#include <cstdio>

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "run/task_system_model.h"

using nlohmann::json;

EquipUnlockListFactory EquipUnlockListFactory::createWeaponUnlockList(int weaponClass) {
  EquipUnlockListFactory f;
  f.confClassName = "WeaponsConfNew";
  f.classId = weaponClass;
  f.type = "weapon";
  return f;
}

// These leave classId empty and type at its default "armor", which turns off the weapon steps in
// getList.
#define TW_ARMOR_LIST(Fn, Name)            \
  EquipUnlockListFactory EquipUnlockListFactory::Fn() { \
    EquipUnlockListFactory f;              \
    f.confClassName = Name;                \
    return f;                              \
  }
// The table name must match one of the names compared in getList; a name without a branch there
// gives an empty list.
TW_ARMOR_LIST(createLightHelmetsUnlockList, "LightHelmetsConf")
TW_ARMOR_LIST(createHeavyHelmetsUnlockList, "HeavyHelmetsConf")
TW_ARMOR_LIST(createLightClothesUnlockList, "LightClothesConf")
TW_ARMOR_LIST(createHeavyClothesUnlockList, "HeavyClothesConf")
#undef TW_ARMOR_LIST

json EquipUnlockListFactory::getList() const {
  json out = json::object();
  std::printf("unlock list of %s class %d\n", confClassName.c_str(), classId.value_or(0));
  std::unique_ptr<AbstractConf> table;
  if (confClassName == "WeaponsConfNew") table = WeaponsConfNew::create(classId.value_or(0));
  else if (confClassName == "LightHelmetsConf") table = LightHelmetsConf::create();
  else if (confClassName == "HeavyHelmetsConf") table = HeavyHelmetsConf::create();
  else if (confClassName == "LightClothesConf") table = LightClothesConf::create();
  else if (confClassName == "HeavyClothesConf") table = HeavyClothesConf::create();
  if (!table || !table->load() || !table->dictionary()) return out;

  GameData& g = GameData::getInstance();
  auto tasks = g.getTask();
  const long long level = g.getPlayer() ? g.getPlayer()->lv : 1;
  auto weapons = g.getWeapons();
  const bool weapon = type == "weapon";

  for (const auto& [id, row] : table->dictionary()->items()) {
    // Without a task model, a row counts as unlocked only when its unlockCondition is "0" or
    // absent.
    const bool done = tasks ? tasks->isUnlockConditionMet(row) : jf::textAt(row, "unlockCondition", "0") == "0";
    bool listed = false;
    // A copy, so the fields added below don't reach the configuration table.
    json e = jf::obj(row);
    if (done) {
      e["isUnlock"] = true;
      listed = true;
    } else if (weapon && jf::numAt(row, "hunterRank", 1e18) <= static_cast<double>(level)) {
      // A locked weapon with hunterRank 5 is listed from player level 5 on. A row without
      // hunterRank falls back to 1e18, so it stays hidden until unlocked.
      e["isUnlock"] = false;
      listed = true;
    }
    if (!listed) continue;
    if (weapon) {
      auto [count, maxLv] = weapons ? weapons->getCountAndMaxLvById(id) : std::pair<long long, long long>{0, 0};
      e["count"] = count;
      e["maxLv"] = maxLv;
    }
    out[id] = std::move(e);
  }
  if (weapon && g.getRoles()) {
    auto [wornId, wornLv] = g.getRoles()->getWearedWeaponIdAndLv(classId.value_or(0));
    const std::string wornKey = std::to_string(wornId);
    // Runs after the main loop because it corrects entries already in the list; a worn weapon
    // whose row wasn't listed is not added.
    if (wornId != 0 && out.contains(wornKey)) {
      // A worn piece stays in its depot, marked with its wearer: it is counted there already,
      // and adds one only when the depot does not hold it.
      const auto worn = g.getRoles()->getWearedInfo(classId.value_or(0), RolesModel::Slot::Weapon);
      const bool inDepot = worn && !worn->first.empty() && weapons && weapons->isHave(worn->first);
      if (!inDepot) out[wornKey]["count"] = jf::wholeAt(out[wornKey], "count") + 1;
      // The worn piece can outrank the depot's best: depot 3 and worn 7 give 7.
      out[wornKey]["maxLv"] = std::max(jf::wholeAt(out[wornKey], "maxLv"), wornLv);
    }
    const json tree = g.getRoles()->getWeaponTree(classId.value_or(0));
    for (auto& [id, e] : out.items()) {
      bool created = false;
      // Ids are compared as numbers because the list's keys are text. The fallbacks -1 and -2
      // differ so that two unreadable ids never count as equal.
      for (const json& t : tree) created = created || jf::num(t, -1) == jf::num(json(id), -2);
      e["created"] = created;
    }
  }
  return out;
}
