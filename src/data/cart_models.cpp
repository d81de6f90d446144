/*
 * Keeps three pieces of cart state: which hero stands in which place, the props carried, and the
 * durability counter. Places and prop ids pass through keyOf, so the number 3 and the text "3"
 * reach the same entry. Team edits go straight into the JSON the constructor was given, while the
 * bag holds its own copies of prop rows with a count added.
 */
#include "data/cart_models.h"

#include <algorithm>
#include <cstdio>

#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {
std::string keyOf(const json& id) { return ConfId(id).key(); }
}

// The reference is bound to the caller's JSON, so replacing a non-object here changes the caller's
// value too.
CartFightersModel::CartFightersModel(json& taskPosition) : drivers(taskPosition) {
  if (!drivers.is_object()) drivers = json::object();
}

void CartFightersModel::AddFighterOnPos(const json& place, const json& heroId) {
  drivers[keyOf(place)] = heroId;
}

void CartFightersModel::delFighterByPos(const json& place) { drivers.erase(keyOf(place)); }

std::optional<json> CartFightersModel::getFighterIDByPos(const json& place) const {
  auto it = drivers.find(keyOf(place));
  if (it == drivers.end()) return std::nullopt;
  return *it;
}

// Swaps two places, either of which may be empty. Both values are copied out first because the
// first write would overwrite or erase what the second needs. With hero 7 in place 1 and place 2
// empty, place 1 loses its entry and place 2 gets 7.
void CartFightersModel::changedTwoFighters(const json& a, const json& b) {
  const std::string ka = keyOf(a), kb = keyOf(b);
  auto ia = drivers.find(ka), ib = drivers.find(kb);
  const bool hasA = ia != drivers.end(), hasB = ib != drivers.end();
  json va = hasA ? *ia : json(), vb = hasB ? *ib : json();
  if (hasB) drivers[ka] = vb; else drivers.erase(ka);
  if (hasA) drivers[kb] = va; else drivers.erase(kb);
}

void CartBagModel::initData() {
  auto reply = GameData::getInstance().playerData();
  auto props = GameData::getInstance().getPropDepot();
  if (!reply || !props) return;
  const json list = jf::get(*reply, "taskBackpack", json::array());
  if (!list.is_array()) return;
  PropsConf table;
  if (!table.load() || !table.dictionary()) return;
  // Cleared only once the depot, the list and the table are available; an earlier return keeps the
  // previous bag.
  bagList = json::object();
  for (const json& id : list) {
    if (props->getPropLimitById(id) == -1) {
      std::printf("该物品在道具仓库中不存在\n");
      return;
    }
    if (!table.has(ConfId(id))) continue;
    json e = jf::obj(*table.get(ConfId(id)));
    e["count"] = props->getCountById(id);  // what the player holds of it
    bagList[keyOf(id)] = std::move(e);
  }
}

void CartBagModel::commitData(const json& counts) {
  // Unlike initData, the old bag goes first, so non-object counts or a failed table load leave it
  // empty.
  bagList = json::object();
  if (!counts.is_object()) return;
  PropsConf table;
  if (!table.load() || !table.dictionary()) return;
  for (const auto& [id, n] : counts.items()) {
    if (!table.has(id)) {
      std::printf("bag: prop %s has no table row, left out\n", id.c_str());
      continue;
    }
    json e = jf::obj(*table.get(id));
    e["count"] = n;
    bagList[id] = std::move(e);
  }
}

std::optional<bool> CartBagModel::del(const json& id, long long amount) {
  auto it = bagList.find(keyOf(id));
  if (it == bagList.end()) return std::nullopt;
  // With 5 held, taking 2 stores 3 and taking 5 erases the entry.
  const long long left = jf::wholeAt(*it, "count") - amount;
  if (left == 0) bagList.erase(it);
  else (*it)["count"] = left;
  return true;
}

long long CartBagModel::getTypeCount() {
  // Counts distinct ids, not pieces; the field is refreshed only by this call.
  count = static_cast<long long>(bagList.size());
  return count;
}

bool CartMapModel::CostDuration(long long amount) {
  curDuration -= amount;
  // Reaching exactly 0 already returns false: 10 minus 10 is spent.
  return curDuration > 0;
}

void CartMapModel::recoverDuration(std::optional<long long> amount) {
  // No amount means a full refill; otherwise the sum is capped, so 8 plus 5 with a maximum of 10
  // gives 10.
  if (!amount) curDuration = maxDuration;
  else curDuration = std::min(maxDuration, curDuration + *amount);
}
