/*
 * Holds the state of one map run, from the generated map to the squad and the ledger of what was
 * won and spent, and answers queries on it. A run starts in loadMap, which generates the map,
 * purges the old state and builds the squad; the scene functions then put it on screen. Heroes are
 * found in two steps: teamFormation maps a slot to a role id, and teamData maps that id to the
 * run's record, whose hp and ap the hero functions change. Currencies and gifts go straight to the
 * player, while other loot stays in the run's own ledger until getAllRewards sums it.
 */
#include "map/map_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/global_vars.h"
#include "core/random.h"
#include "core/utils.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "heroes/progress_models.h"
#include "map/model/card_model.h"
#include "map/model/fighter.h"
#include "map/scene/map_scene.h"
#include "platform/scene/director.h"
#include "platform/ui/ui.h"
#include "run/task_system_model.h"

using nlohmann::json;

namespace {

// The one text form of an id, used as the key of teamData and of the spoils, moulds, hunted and
// cost ledgers; a key built another way could miss its entry.
std::string idText(const json& id) { return ConfId(id).key(); }

double hpOf(const json& role) { return jf::numAt(role, "hp"); }

// The first main mission held, in table order, or null.
json currentMainTask() {
  // The task is returned as a copy, so the run keeps its own task data when the task model
  // changes.
  auto tasks = GameData::getInstance().getTask();
  if (!tasks) return nullptr;
  const json* current = tasks->getCurrentMainTask();
  return current ? *current : json(nullptr);
}

json loadGiftRows() {
  // A table that fails to load gives an empty object, which addSpoils takes as the sign to try
  // again.
  GiftConf table;
  if (!table.load() || !table.dictionary()) return json::object();
  return *table.dictionary();
}

// The slot key of a team-slot entry as 1..4, or 0 for any other key.
int upSlot(const std::string& key) {
  // Text that reads as a number counts, so "3" gives 3, while "5" and "2.5" give 0.
  const json k(key);
  if (!jf::isNum(k)) return 0;
  const double n = jf::num(k);
  return (n >= 1 && n <= 4 && n == std::floor(n)) ? static_cast<int>(n) : 0;
}

}  // namespace

MapManager& MapManager::getInstance() {
  static MapManager* manager = new MapManager();  // never destroyed
  return *manager;
}

MapManager::MapManager() : gift_conf(loadGiftRows()) {}

std::shared_ptr<PlayerModel> MapManager::playerModel() const { return GameData::getInstance().getPlayer(); }
std::shared_ptr<techModel> MapManager::tech_model() const { return GameData::getInstance().getTech(); }

// ---- Lifecycle ----

bool MapManager::generate(const std::string& mapId, const json& reply, std::shared_ptr<MapModel>& out) {
  lastError_.clear();
  out.reset();
  // An empty map id is a success without a model: the squad is still built, but loadCurrentScene
  // and switchScene then return false.
  if (mapId.empty()) return true;
  MapGenerationEnv env;
  env.techGrants = [](const std::string& name) {
    auto card = GameData::getInstance().getCard();
    return card && passiveFlag(card->usePassiveSkill(nullptr, nullptr, name, {}, true));
  };
  // An exception from the generator ends here as false, with its text kept in lastError_ for the
  // caller to show.
  try {
    out = MapModel::create(mapId, reply, env);
  } catch (const std::exception& e) {
    lastError_ = e.what();
    std::fprintf(stderr, "Map %s not generated: %s\n", mapId.c_str(), lastError_.c_str());
    out.reset();
    return false;
  }
  return true;
}

bool MapManager::loadMap(const std::string& taskId, const std::string& mapId, const json& reply) {
  // The map is generated into a local first, so a failure returns before any of the previous run's
  // state is touched.
  std::shared_ptr<MapModel> model;
  if (!generate(mapId, reply, model)) return false;
  taskId_ = taskId;
  mapId_ = mapId;
  reply_ = reply;
  // Purging comes before build, which fills taskData, mapData and the team tables that purge
  // empties.
  purge();
  reviveCount = 0;
  build(std::move(model));
  return true;
}

// Builds the map and squad anew without purging: the spoils, moulds, hunted counts, costs and
// revive count gathered so far stay, as do the stored task id, map id and reply.
bool MapManager::loadData(const std::string& mapId, const json& reply) {
  std::shared_ptr<MapModel> model;
  if (!generate(mapId, reply, model)) return false;
  build(std::move(model));
  return true;
}

// Order matters here: the team tables come first, the squad is made from them, the start cards go
// into that squad, and the attributes are summed last, over all of it.
void MapManager::build(std::shared_ptr<MapModel> model) {
  GameData& g = GameData::getInstance();
  taskData = currentMainTask();
  mapData = std::move(model);

  teamData = json::object();
  teamFormation = json::object();
  auto slots = g.getCartFighters();
  auto roles = g.getRoles();
  if (slots && roles && slots->drivers.is_object()) {
    for (const auto& [key, roleId] : slots->drivers.items()) {
      // A role id of 0 or less marks an empty slot, and keys other than 1 to 4 are passed over.
      if (upSlot(key) == 0 || jf::num(roleId) <= 0) continue;
      auto record = roles->getRoleByID(roleId);
      if (!record || !record->is_object()) continue;  // a hero not owned stays out of the run
      (*record)["hp"] = jf::get(*record, "hpMax", json(0));
      teamFormation[key] = roleId;
      teamData[idText(roleId)] = std::move(*record);
    }
  }

  // The squad: a fighter from a copy of each run copy standing in slots 1..4.
  leftTeam = Team::create("left");
  for (int pos = 1; pos <= 4; ++pos) {
    auto it = teamFormation.find(std::to_string(pos));
    if (it == teamFormation.end()) continue;
    auto role = teamData.find(idText(*it));
    if (role == teamData.end()) continue;
    // The fighter gets a deep copy, so changes made to it do not reach the record in teamData.
    // TeamBuff is passed in, so buffs still running apply to the new squad.
    Fighter::createFromRole(deepcopy(*role), *leftTeam, pos, TeamBuff);
  }

  // Start-of-run coins from the tech tree.
  cardModel = g.getCard();
  if (cardModel) {
    const auto answer = cardModel->usePassiveSkill(nullptr, nullptr, "AddStartToken", {}, true);
    if (auto player = playerModel(); player && passiveFlag(answer)) {
      player->token += std::llround(passiveAmount(answer));
    }
    // The start reply's cards into the squad, and the backpack size.
    cardModel->createInitCards(*leftTeam);
  }
  calculateTeamAttrs();
}

// Needs the squad, and without a card model stops after the squad's own sums. It can be called
// again at any time after the cards change, as the card parts are counted from zero.
void MapManager::calculateTeamAttrs() {
  if (!leftTeam) return;
  leftTeam->calculateTeamAttrs();
  if (!cardModel) return;
  // The equipped cards' part, as the card bag sums it: attack and defend cards with their grid
  // bonuses (a card forced to 0 left out), the hp part from the "Strong" passives.
  Team& team = *leftTeam;
  cardModel->calculateAdditiveAttribute(team.equip_cards);
  // The loops below add to these totals, so without the reset a second call would count the same
  // cards twice.
  team.pAtkCardAdd = 0;
  team.defCardAdd = 0;
  team.hpMaxCardAdd = 0;
  for (const auto& [sid, card] : team.equip_cards) {
    if (!card || card->add_value == CardAdditiveAttribute::TO_ZERO) continue;
    // A card of value 5 with a bonus of 2 adds 7 to its side's total.
    if (card->typeId() == CardModel::CARD_TYPE.ATTACK) team.pAtkCardAdd += card->value + card->add_value;
    else if (card->typeId() == CardModel::CARD_TYPE.DEFEND) team.defCardAdd += card->value + card->add_value;
  }
  // "Strong" needs no map world: the squad's hp maximum holds it from the run's start.
  for (const auto& [sid, card] : team.equip_cards)
    if (card && card->add_value != CardAdditiveAttribute::TO_ZERO &&
        card->typeId() == CardModel::CARD_TYPE.PASSIVE_SKILL && card->passiveName() == "Strong")
      cardModel->usePassiveSkill(nullptr, &team, card->passive_skill);
}

// Makes the two sides of the fight at a point. The left side is the run's own squad, shared and
// not copied; the right side is a new team, left null when the monster team has no row, so callers
// must check it.
MapManager::BattleInfo MapManager::getBattleInfo(MapPoint& point) {
  BattleInfo info;
  info.left = leftTeam;
  // The enhanced team is written into the point itself, so later readings of the point see it too:
  // a factor of 10 picks "1040002", any other "1040001".
  if (point.isNeedEnhance) point.partMonsterTeam = *point.isNeedEnhance == 10 ? "1040002" : "1040001";
  auto teams = MonsterTeamConf::create(point.partMonsterTeam);
  if (!teams->load() || !teams->has(ConfId(point.partMonsterTeam))) {
    std::fprintf(stderr, "Map point (%d, %d): no monster team %s, no fight\n", point.x, point.y,
                 point.partMonsterTeam.c_str());
    return info;
  }
  const json& row = *teams->get(ConfId(point.partMonsterTeam));
  auto team = Team::create("right");
  FighterPtr monster;
  const json first = jf::get(row, "monster1", json(""));
  // An empty text or an id up to 11000 makes no monster; the right team is then returned without a
  // fighter.
  if (!(first.is_string() && first.get<std::string>().empty()) && jf::num(first) > 11000) {
    json level = 1;
    const json rowLevel = jf::get(row, "level1", json(""));
    // The point's own level wins, then the row's `level1`, then 1.
    if (!point.lv.is_null()) level = point.lv;
    else if (!(rowLevel.is_string() && rowLevel.get<std::string>().empty())) level = rowLevel;
    monster = Fighter::createFromMonsterId(first, *team, 1, level);
  }
  if (monster) {
    team->isDayFirst = monster->isDayFirst;
    // The immunity mark: the first skill's first hit's first trigger's first buff.
    if (!monster->skills.empty() && monster->skills[0].is_object()) {
      const json hits = jf::get(monster->skills[0], "hits", json::array());
      json hit = hits.is_array() && !hits.empty() ? hits[0] : json::object();
      const json triggers = jf::get(hit, "triggers", json::array());
      // From here `hit` holds the first trigger, if there is one, and the buffs are looked up in
      // it. Each missing or empty list falls back to a default, so a skill without hits simply
      // leaves the mark unset.
      if (triggers.is_array() && !triggers.empty()) hit = triggers[0];
      const json buffs = jf::get(hit, "buffs", json::array());
      if (buffs.is_array() && !buffs.empty()) info.immunityMarkDue = jf::numAt(buffs[0], "buffType") == 25017;
    }
  }
  team->isBoss = point.partType == MAP_POINT_TYPE_BOSS;
  team->countToDisapear = point.countToDisapear.value_or(999);
  team->calculateTeamAttrs();
  if (point.isNeedEnhance) {
    // The factor goes on after calculateTeamAttrs, whose sums work on the plain values: 200 hp
    // with a factor of 10 becomes 2000.
    team->hp *= *point.isNeedEnhance;
    team->hpMax *= *point.isNeedEnhance;
  }
  info.right = std::move(team);
  return info;
}

// Clears what belongs to a single run. TeamBuff is not touched here, so a buff with counts left
// goes on into the next run; leftTeam stays until build replaces it.
void MapManager::purge() {
  taskData = nullptr;
  mapData.reset();
  spoils = json::object();
  moulds = json::object();
  huntedMonsters = json::object();
  costs = json::object();
  teamData = json::object();
  teamFormation = json::object();
  // A fresh point instead of null, so code that reads the current battle point after a purge finds
  // an object.
  currentBattlePoint = std::make_shared<MapPoint>();
  saveData = {{"position", {{"x", 0}, {"y", 0}}}};
}

// Opens the current scene with the result it should show: none for null or 0, the task's state as
// 1 or 0 for kind 1, and kinds 2 and 3 as they are. Another kind returns false before anything
// changes.
bool MapManager::loadCurrentScene(std::optional<int> kind) {
  if (!mapData) return false;
  std::optional<int> result;
  if (!kind || *kind == 0) {
    result.reset();
  } else if (*kind == 1) {
    result = isTaskComplete() ? 1 : 0;
  } else if (*kind == 2 || *kind == 3) {
    result = *kind;
  } else {
    return false;
  }
  // Selects the current section again through the model before the map scene is made over it.
  mapData->switchScene(mapData->getCurrentSceneIndex());
  sceneResultType = result;
  return openScene();
}

bool MapManager::openScene() {
  auto scene = MapScene::create(sceneResultType);
  if (!scene) return false;
  tw::Director::getInstance()->replaceScene(scene);
  return true;
}

bool MapManager::switchScene(int index) {
  if (!mapData || !mapData->switchScene(index)) return false;
  // The saved position belongs to the section being left, so it goes back to the origin. An index
  // the model refuses has returned above and keeps it.
  saveData = {{"position", {{"x", 0}, {"y", 0}}}};
  sceneResultType.reset();
  return openScene();
}

MapSection* MapManager::getCurrentSceneData() { return mapData ? &mapData->getCurrentSceneData() : nullptr; }
int MapManager::getCurrentSceneIndex() const { return mapData ? mapData->getCurrentSceneIndex() : 0; }
bool MapManager::hasBossInCurrentScene() const { return mapData && mapData->hasBossInCurrentScene(); }

// ---- Rewards and ledger ----

void MapManager::addSpoils(const json& itemId, const json& amount) {
  const std::string id = idText(itemId);
  // An object amount is an item's own record, not a quantity, so it counts as 0 for the credited
  // kinds.
  const double n = amount.is_object() ? 0 : jf::num(amount);
  // These fields are whole numbers, so the amount is rounded to the nearest: 2.5 credits 3.
  auto credit = [&](long long& field) { field += std::llround(n); };
  if (id == COIN_ID || id == CASH_ID || id == LUCKY_COIN_ID) {
    auto player = playerModel();
    if (!player) return;
    credit(id == COIN_ID ? player->token : id == CASH_ID ? player->premium : player->luckCoin);
    return;
  }
  if (id == ROLE_EXP_ID) {
    if (auto tech = tech_model()) tech->addTechPoint(n);
    return;
  }
  if (gift_conf.empty()) gift_conf = loadGiftRows();
  if (gift_conf.contains(id)) {
    if (auto player = playerModel()) {
      if (!player->gift.is_object()) player->gift = json::object();
      player->gift[id] = jf::number(jf::num(jf::get(player->gift, id, json(0))) + n);
    }
    return;
  }
  if (amount.is_object()) {
    // The record is stored whole with a count of 1 and replaces an earlier entry of the same id.
    json entry = amount;
    entry["count"] = 1;
    spoils[id] = std::move(entry);
    return;
  }
  // Plain amounts add up under "count": 2 and then 3 give 5.
  json& entry = spoils[id];
  if (!entry.is_object()) entry = json::object();
  entry["count"] = jf::number(jf::numAt(entry, "count") + n);
}

json MapManager::getSpoilCountById(const json& itemId) const {
  // Gives the whole ledger entry, an object with "count", or the number 0 when the id was not won;
  // callers must handle both.
  return jf::get(spoils, idText(itemId), json(0));
}

void MapManager::addMoulds(const json& mouldId, double amount) {
  const std::string id = idText(mouldId);
  moulds[id] = jf::number(jf::num(jf::get(moulds, id, json(0))) + amount);
}

double MapManager::getMouldCountById(const json& mouldId) const {
  return jf::num(jf::get(moulds, idText(mouldId), json(0)));
}

json MapManager::getMouldsDetails() const {
  json out = json::array();
  auto& cache = WeaponsMouldConfCache::getInstance();
  for (const auto& [id, count] : moulds.items()) {
    const auto clazz = WeaponsMouldConf::getClassByMouldId(id);
    // Moulds whose class or table row cannot be found are left out of the list.
    if (!clazz) continue;
    WeaponsMouldConf& table = cache.getConf(*clazz);
    if (!table.load() || !table.has(id)) continue;
    // The row is copied, so the count is not written into the cached table and the list outlives
    // the purge below.
    json row = *table.get(id);
    row["count"] = count;
    out.push_back(std::move(row));
  }
  cache.purge();
  return out;
}

void MapManager::addHuntedMonsters(const json& monsterId, double amount) {
  const std::string id = idText(monsterId);
  huntedMonsters[id] = jf::number(jf::num(jf::get(huntedMonsters, id, json(0))) + amount);
}

double MapManager::getHuntedCountById(const json& monsterId) const {
  return jf::num(jf::get(huntedMonsters, idText(monsterId), json(0)));
}

void MapManager::useItem(const json& itemId, double amount) {
  const std::string id = idText(itemId);
  // Spending is just noted in `costs`; the spoils are not reduced.
  costs[id] = jf::number(jf::num(jf::get(costs, id, json(0))) + amount);
}

// Sums spoils, moulds and the main task's rewards by id, then takes off what a gathering task
// hands in. With 5 of an item gathered, 2 more as reward and a target of 3, the result is 4.
json MapManager::getAllRewards() const {
  std::map<std::string, double> sum;
  for (const auto& [id, e] : spoils.items()) sum[id] += e.is_object() ? jf::numAt(e, "count") : jf::num(e);
  for (const auto& [id, n] : moulds.items()) sum[id] += jf::num(n);
  if (taskData.is_object()) {
    const json items = jf::get(taskData, "mainRewardItems", json::array());
    // Rewards come from the first entry of `mainRewardItems`; its three lists differ in their
    // field names, which the table below pairs up.
    const json first = items.is_array() && !items.empty() ? items[0] : json::object();
    struct Group {
      const char *list, *name, *num;
    };
    for (const Group& grp : {Group{"TaskItem", "itemName", "itemNum"}, Group{"TaskMaterials", "materialName", "materialNum"},
                             Group{"TaskOthers", "otherName", "otherNum"}}) {
      const json rows = jf::get(first, grp.list, json::array());
      if (!rows.is_array()) continue;
      for (const json& r : rows) {
        if (!r.is_object() || !r.contains(grp.name)) continue;
        sum[idText(r[grp.name])] += jf::numAt(r, grp.num);
      }
    }
    if (jf::textAt(taskData, "type") == "采集") {
      const json targets = jf::get(taskData, "mainTargets", json::array());
      if (targets.is_array()) {
        for (const json& t : targets) {
          if (!t.is_object() || !t.contains("targetId")) continue;
          const std::string id = idText(t["targetId"]);
          // The count test keeps a target that was never gained from appearing as a negative
          // reward, and targets with ids from 11000 up are not taken off.
          if (jf::num(t["targetId"]) < 11000 && sum.count(id)) sum[id] -= jf::numAt(t, "targetNum");
        }
      }
    }
  }
  json out = json::object();
  // Ids whose sum comes to 0, such as items handed in completely, are dropped.
  for (const auto& [id, n] : sum)
    if (n != 0) out[id] = jf::number(n);
  return out;
}

// ---- Squad queries ----

json* MapManager::roleAtSlot(const json& slot) {
  auto it = teamFormation.find(idText(slot));
  if (it == teamFormation.end()) return nullptr;
  return getRoleByRoleId(*it);
}

json* MapManager::getRoleByTeamPos(const json& slot) { return roleAtSlot(slot); }

// The pointer leads into teamData, so changes through it change the run. It must not be kept past
// purge or build, which replace teamData.
json* MapManager::getRoleByRoleId(const json& roleId) {
  auto it = teamData.find(idText(roleId));
  return it == teamData.end() ? nullptr : &*it;
}

std::map<int, json> MapManager::getTeamInfo() const {
  std::map<int, json> out;
  std::vector<std::string> placed;
  for (int k = 1; k <= 4; ++k) {
    auto it = teamFormation.find(std::to_string(k));
    if (it == teamFormation.end()) continue;
    auto role = teamData.find(idText(*it));
    if (role == teamData.end()) continue;
    out[k] = *role;
    placed.push_back(role.key());
  }
  // Heroes without a slot follow from 5 in the order of their id texts: when handleDeadRole
  // empties slot 2, that hero moves from key 2 to key 5 or later.
  int next = 5;
  for (const auto& [id, role] : teamData.items())
    if (std::find(placed.begin(), placed.end(), id) == placed.end()) out[next++] = role;
  return out;
}

std::vector<json> MapManager::getUpTeamIds() const {
  std::vector<json> out;
  for (int k = 1; k <= 4; ++k) {
    auto it = teamFormation.find(std::to_string(k));
    // Looks at the formation alone, so the ids of dead heroes are included until handleDeadRole
    // takes them out.
    if (it != teamFormation.end() && jf::num(*it) > 0) out.push_back(*it);
  }
  return out;
}

std::vector<json> MapManager::getUpTeamIdsWithoutDead() const {
  std::vector<json> out;
  for (const json& id : getUpTeamIds()) {
    auto role = teamData.find(idText(id));
    if (role != teamData.end() && hpOf(*role) > 0) out.push_back(id);
  }
  return out;
}

std::vector<json*> MapManager::getUpTeamData() {
  std::vector<json*> out;
  for (int k = 1; k <= 4; ++k)
    if (json* r = roleAtSlot(std::to_string(k))) out.push_back(r);
  return out;
}

std::vector<json*> MapManager::getUpTeamDataWithoutDead() {
  std::vector<json*> out;
  for (json* r : getUpTeamData())
    if (hpOf(*r) > 0) out.push_back(r);
  return out;
}

// ---- Hero changes ----

void MapManager::setRoleHp(const json& roleId, double hp) {
  // Writes the value as given, with no limit to hpMax; changeHp is the way that keeps the range.
  if (json* r = getRoleByRoleId(roleId)) (*r)["hp"] = jf::number(hp);
}

void MapManager::setRoleHpAp(const json& roleId, double hp, double ap) {
  if (json* r = getRoleByRoleId(roleId)) {
    (*r)["hp"] = jf::number(hp);
    (*r)["ap"] = jf::number(ap);
  }
}

// Returns the change that took effect, not the one asked for. At 190 of 200 hp, a gain of 10
// percent is 20, the hp stops at 200 and the result is 10. A null role gives 0.
double MapManager::changeHp(json* role, double amount, bool isPercent) {
  if (!role) return 0;
  const double max = jf::numAt(*role, "hpMax");
  const double before = hpOf(*role);
  const double delta = isPercent ? max * amount / 100 : amount;
  // The upper bound is kept at 0 or more because std::clamp is undefined when it lies below the
  // lower one.
  const double after = std::clamp(before + delta, 0.0, std::max(max, 0.0));
  (*role)["hp"] = jf::number(after);
  return after - before;
}

void MapManager::changeRoleHpPercent(const json& roleId, double percent) {
  changeHp(getRoleByRoleId(roleId), percent, true);
}

void MapManager::changeRoleAp(const json& roleId, double delta) {
  if (json* r = getRoleByRoleId(roleId)) {
    // Same limits as for hp: from 0 to apMax, with a negative apMax read as 0.
    const double ap = std::clamp(jf::numAt(*r, "ap") + delta, 0.0, std::max(jf::numAt(*r, "apMax"), 0.0));
    (*r)["ap"] = jf::number(ap);
  }
}

double MapManager::changeRoleHpByPosition(const json& slot, double amount, bool isPercent) {
  return changeHp(roleAtSlot(slot), amount, isPercent);
}

double MapManager::changeRoleHpByRoleId(const json& roleId, double amount, bool isPercent) {
  return changeHp(getRoleByRoleId(roleId), amount, isPercent);
}

double MapManager::changeRoleApByPosition(const json& slot, double delta) {
  json* r = roleAtSlot(slot);
  if (!r) return 0;
  const double before = jf::numAt(*r, "ap");
  // The result is again the real change, so a hero already at apMax returns 0 for a gain.
  const double after = std::clamp(before + delta, 0.0, std::max(jf::numAt(*r, "apMax"), 0.0));
  (*r)["ap"] = jf::number(after);
  return after - before;
}

// Brings heroes at exactly 0 hp back with 1 hp and no ap. It finds them through their slots, so it
// has to run before handleDeadRole, which removes those slots.
void MapManager::recoverDeadRole() {
  for (int k = 1; k <= 8; ++k) {
    json* r = roleAtSlot(std::to_string(k));
    // The `contains` test keeps a record without an hp field from being taken for a dead hero.
    if (r && r->contains("hp") && hpOf(*r) == 0) {
      (*r)["hp"] = 1;
      (*r)["ap"] = 0;
    }
  }
}

void MapManager::handleDeadRole() {
  for (int k = 1; k <= 4; ++k) {
    const std::string key = std::to_string(k);
    json* r = roleAtSlot(key);
    // The slot alone goes; the record stays in teamData, where getTeamInfo and condition 101 still
    // see the hero.
    if (r && r->contains("hp") && hpOf(*r) == 0) teamFormation.erase(key);
  }
}

// Answers whether a special condition holds; an id not listed here gives no value rather than
// false, so callers can tell unknown from failed.
std::optional<bool> MapManager::specialTask(const json& conditionId, const json& value) const {
  const double id = jf::num(conditionId, -1);
  if (id == 101) {
    // Checks the whole of teamData, so a dead hero already taken out of the formation still fails
    // the condition.
    for (const auto& [rid, role] : teamData.items())
      if (hpOf(role) <= 0) return false;
    return true;
  }
  if (id == 102) return specialTaskFlag_102;
  if (id == 103) return specialTaskFlag_103;
  // Counts the heroes the run holds, dead ones included: 3 heroes pass a limit of 4.
  if (id == 201) return static_cast<double>(teamData.size()) <= jf::num(value);
  if (id == 202) return !teamData.contains(idText(value));
  return std::nullopt;
}

// ---- Team buffs ----

void MapManager::addTeamBuff(const MapPoint& point) {
  if (!jf::isNum(point.activeItem)) return;
  AltarEffectConf altar;
  if (!altar.load()) return;
  const ConfId id(jf::number(jf::num(point.activeItem)));
  if (!altar.has(id)) return;
  const std::string name = jf::textAt(*altar.get(id), "name");
  if (name.empty()) return;
  // Buffs are keyed by the altar's name, so the same altar again replaces the value and sets the
  // count back to 3 instead of stacking.
  TeamBuff[name] = {{"value", point.itemValue}, {"count", 3}};
}

void MapManager::reduceTeamBuff() {
  for (auto it = TeamBuff.begin(); it != TeamBuff.end();) {
    const double count = jf::numAt(*it, "count") - 1;
    if (count <= 0) {
      // Erasing returns the next entry, so the iterator moves on by hand just in the other branch.
      // A buff with a count of 3 is gone at the third call.
      it = TeamBuff.erase(it);
    } else {
      (*it)["count"] = jf::number(count);
      ++it;
    }
  }
}

// Draws one material from a gathering point, credits it to the spoils and decides whether the
// point can be used again. No value comes back when there is nothing to draw from.
std::optional<MapManager::CollectResult> MapManager::collect(MapPoint& point, const json& collections, int timesBefore) {
  if (!collections.is_array() || collections.empty()) return std::nullopt;
  static const int keep[] = {100, 80, 50, 20, 20};
  static const int twice[] = {80, 50, 20, 5, 5};
  // Both tables fall with the number of earlier gatherings, and from the fourth on the last column
  // holds. After two, the rolls must be under 50 to keep the point and under 20 for a double
  // amount.
  const int n = std::clamp(timesBefore, 0, 4);
  CollectResult out;
  out.stays = random_dice(100) < keep[n];
  out.amount = random_dice(100) < twice[n] ? 2 : 1;
  const auto k = standardRandom(1, static_cast<long long>(collections.size()));
  // `k` counts from 1, hence the step down for the index. The value read from `CollectProbability`
  // is used as the material's id.
  const json material = jf::get(collections[static_cast<std::size_t>(k - 1)], "CollectProbability", json(0));
  // Credited before the table lookup, so a material without a row still counts and merely lacks an
  // icon and a name.
  addSpoils(material, out.amount);
  MaterialsConf table;
  if (table.load() && table.has(ConfId(material))) {
    const json& row = *table.get(ConfId(material));
    out.icon = jf::get(row, "icon");
    out.name = jf::get(row, "name");
    out.id = jf::get(row, "id");
  }
  if (!out.stays) point.isEnable = false;
  return out;
}

int MapManager::chooseIndex(const json& monsterId) const {
  Monster1Conf monsters;
  // A monster that cannot be looked up is treated like one of ordinary size and gives 1; a `size`
  // of 2 alone gives 2.
  if (!monsters.load() || !monsters.has(ConfId(monsterId))) return 1;
  return jf::numAt(*monsters.get(ConfId(monsterId)), "size") == 2 ? 2 : 1;
}

// ---- The map scene ----
