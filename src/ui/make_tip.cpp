/*
 * Answers three yes/no questions about crafting by scanning configuration tables row by row and
 * stopping at the first row that passes. Each query fetches the models it needs from GameData,
 * then gives anyRow a predicate that joins the unlock test with a stock test. anyRow owns the
 * loading and unloading of a table, so a predicate may use its row only while the scan runs.
 * Without a depot every listed ingredient counts as out of stock, and without a task model the
 * row's own unlockCondition decides.
 */
#include "ui/make_tip.h"

#include <string>

#include <nlohmann/json.hpp>

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "run/task_system_model.h"

using nlohmann::json;

namespace {

// Returns a reference into `obj`, which must outlive its use; the static empty array lets callers
// loop over an absent or malformed list without a check of their own.
const json& listAt(const json& obj, const char* key) {
  static const json empty = json::array();
  if (!obj.is_object()) return empty;
  auto it = obj.find(key);
  return it != obj.end() && it->is_array() ? *it : empty;
}

/// One ingredient {idKey, numKey}: held at least its number in the depot. An entry without
/// an id is never in stock.
bool inStock(const json& entry, const char* idKey, const char* numKey, const AbstractDepotModel* depot) {
  if (!depot || !entry.is_object() || !jf::isNum(jf::get(entry, idKey))) return false;
  // The const operator[] needs the key to exist, which the isNum test above has settled.
  return depot->getItemCount(entry[idKey]) >= jf::wholeAt(entry, numKey);
}

/// Every {id, num} of the row's `materials` in stock (an empty or absent list is; a
/// `materials` that is not a list is not).
bool materialsInStock(const json& row, const AbstractDepotModel* depot) {
  auto it = row.find("materials");
  if (it == row.end() || it->is_null()) return true;
  if (!it->is_array()) return false;
  for (const json& m : *it)
    if (!inStock(m, "id", "num", depot)) return false;
  return true;
}

bool unlocked(const json& row, const TaskSystemModel* tasks) {
  if (tasks) return tasks->isUnlockConditionMet(row);
  return jf::textAt(row, "unlockCondition", "0") == "0";
}

/// Calls `each(row)` for the rows of a loaded table until it returns true; the table is
/// unloaded again afterwards.
template <class Each>
bool anyRow(AbstractConf& table, Each each) {
  // A table that does not load counts as having no matching row and gets no unload.
  if (!table.load()) return false;
  bool found = false;
  if (auto dict = table.dictionary(); dict && dict->is_object())
    for (const auto& [id, row] : dict->items())
      if (row.is_object() && each(id, row)) {
        // Leaves the loop by break rather than return, so that the unload below still runs after a
        // match.
        found = true;
        break;
      }
  table.unload();
  return found;
}

}  // namespace

std::unique_ptr<MakeTip> MakeTip::create() { return std::make_unique<MakeTip>(); }

bool MakeTip::isMakeWeapon() const {
  GameData& g = GameData::getInstance();
  auto roles = g.getRoles();
  if (!roles) return false;
  auto tasks = g.getTask();
  auto material = g.getMaterial();
  for (const auto& entry : roles->getAllRoles().items()) {
    const std::string& key = entry.key();
    // The keys of the roles object are texts; one that does not read as a number is no hero id and
    // is skipped.
    if (!jf::isNum(json(key))) continue;
    // The role and weapon lookups below get the id as a JSON number: key "3" becomes 3.
    const json heroId = jf::number(jf::num(json(key)));
    const long long level = roles->getRoleLv(heroId);
    auto table = WeaponsConfNew::create(heroId);
    if (anyRow(*table, [&](const std::string& id, const json& row) {
          if (!unlocked(row, tasks.get())) return false;
          // The row's own id identifies the weapon, and the table key stands in when the row has
          // none.
          if (roles->isWeaponUnlocked(heroId, jf::get(row, "id", json(id)))) return false;
          if (level < jf::wholeAt(row, "roleLevel")) return false;
          return materialsInStock(row, material.get());
        }))
      return true;
  }
  return false;
}

bool MakeTip::isMakeArmor() const {
  GameData& g = GameData::getInstance();
  auto tasks = g.getTask();
  auto material = g.getMaterial();
  auto check = [&](const std::string&, const json& row) {
    return unlocked(row, tasks.get()) && materialsInStock(row, material.get());
  };
  HeavyHelmetsConf heavyHelmets;
  HeavyClothesConf heavyClothes;
  HeavyTrouserConf heavyTrousers;
  LightHelmetsConf lightHelmets;
  LightClothesConf lightClothes;
  LightTrouserConf lightTrousers;
  // Each table is loaded only when the ones before it gave no match, so an early hit spares
  // reading the rest.
  for (AbstractConf* t : std::initializer_list<AbstractConf*>{&heavyHelmets, &heavyClothes, &heavyTrousers,
                                                             &lightHelmets, &lightClothes, &lightTrousers})
    if (anyRow(*t, check)) return true;
  return false;
}

bool MakeTip::isMakeProp() const {
  GameData& g = GameData::getInstance();
  auto tasks = g.getTask();
  auto material = g.getMaterial();
  auto props = g.getPropDepot();

  PropsConf propTable;
  const bool prop = anyRow(propTable, [&](const std::string& id, const json& row) {
    if (jf::textAt(row, "id", id) == "11000" || !unlocked(row, tasks.get())) return false;
    const json& formulas = listAt(row, "Formula");
    // formulas[0] below is valid only on a list with at least one element.
    if (formulas.empty()) return false;
    // The first two ingredients of the first formula: materials first, then props.
    int looked = 0;
    // `looked` runs on through both loops: two materials leave no room for a prop, one material
    // takes one prop, none takes two. A formula with a single ingredient ends with looked == 1 and
    // fails even if it is in stock.
    bool all = true;
    for (const json& m : listAt(formulas[0], "composeMaterial")) {
      if (looked == 2) break;
      ++looked;
      all = all && inStock(m, "composeMaterialId", "composeMaterialNum", material.get());
    }
    for (const json& p : listAt(formulas[0], "composeItem")) {
      if (looked == 2) break;
      ++looked;
      all = all && inStock(p, "composeItemId", "composeItemNum", props.get());
    }
    return looked == 2 && all;
  });
  if (prop) return true;

  RuneConf runeTable;
  return anyRow(runeTable, [&](const std::string&, const json& row) {
    if (!unlocked(row, tasks.get())) return false;
    int held = 0;
    // For runes the `Formula` entries are themselves the ingredients, with no inner
    // composeMaterial list as props have.
    for (const json& m : listAt(row, "Formula"))
      if (inStock(m, "composeMaterialId", "composeMaterialNum", material.get())) ++held;
    return held == 2;
  });
}
