#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/sys/files.h"
#include "platform/sys/json_util.h"

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

namespace {

// Coins of one coin purchase before the multiplier, and energy of one energy purchase: the
// amounts the client credits.
constexpr long long kCoinsPerPurchase = 10000;
constexpr long long kEnergyPerPurchase = 60;
constexpr long long kCoinCap = 1999999999;
constexpr long long kFarmersPerRecruit = 5;
constexpr long long kMaxProductionCount = 9999;
// The arena: fights a day, the cooldown after a fight has started, and the two purchases.
constexpr long long kArenaFightsADay = 5;
constexpr long long kArenaCooldownMs = 300 * 1000;
constexpr long long kArenaCountPrice = 100;
constexpr long long kArenaCoolingPrice = 50;

// The workshop's five tabs by a project's `outputVariety`.
const char* const kTabKeys[] = {"weapon", "offHand", "cloth", "toy", "other"};

// The shops the server sells in: the goods request, the purchase, the coin paid (the login's
// key and its name in a refusal), the day's paid-refresh counter, the price table and how a
// paid refresh is priced.
enum class Refresh { Exchange, Mystery, None };
struct Shop {
  const char* goods;
  const char* buy;
  const char* coinKey;
  const char* coinName;
  const char* counter;
  const char* table;
  Refresh refresh;
};
const Shop kShops[] = {
    {"GetMallBattle", "BuyMallBattle", "battleCoin", "斗技币", "refreshMallBattleCount", "MallBattle", Refresh::Exchange},
    {"GetMallColosseums", "BuyMallColosseum", "colosseumCoin", "斗兽币", "refreshMallColosseumCount", "MallColosseum",
     Refresh::Exchange},
    {"GetMallBoss", "BuyMallBoss", "bossCoin", "凶兽币", "refreshMallBossCount", "MallBoss", Refresh::Exchange},
    {"GetMallCommodities", "BuyMallCommodity", "coin", "金币", "refreshCommodityCount", "MallCoin", Refresh::Mystery},
    {"GetMallCollector", "BuyMallCollector", "coin", "金币", nullptr, "MallCollector", Refresh::None},
};
constexpr long long kMysteryRefreshUnit = 50;

// The card draws' prices: one and five coin-box draws in coins, one and five premium-box draws
// in premium; the draw ticket (a prop) pays one coin-box draw.
constexpr long long kCoinDraw1 = 1000, kCoinDraw5 = 4500, kPremiumDraw1 = 50, kPremiumDraw5 = 225;
const char* const kTicket = "20011";

const Shop* shopOf(const std::string& name) {
  for (const Shop& s : kShops)
    if (name == s.goods || name == s.buy) return &s;
  return nullptr;
}

// The paid refresh number n + 1 of the day: an exchange shop's costs 10, 10, 50, 50, 100, ...
// of its own coin; the mystery shop's 50, 50, 100, 100, ... premium.
long long refreshPrice(Refresh kind, long long n) {
  if (kind == Refresh::Mystery) return (n + 2) / 2 * kMysteryRefreshUnit;
  const long long k = n + 1;
  return k <= 2 ? 10 : (k - 1) / 2 * 50;
}

// The row of a shop's price table that sells the item (its `product`), or null.
const json* priceRowOf(const json& table, long long item) {
  if (!table.is_object()) return nullptr;
  for (const auto& [key, row] : table.items())
    if (row.is_object() && wholeAt(row, "product", -1) == item) return &row;
  return nullptr;
}

}  // namespace

PlayerRules::PlayerRules(std::string confDir) : confDir_(std::move(confDir)) {}

bool PlayerRules::decides(const std::string& name) {
  static const char* const names[] = {"tech.LevelUp", "tech.Reset", "workShop.Production", "workShop.WorkShopLvUp",
                                      "manor.GetFarmer", "GetBuyCoinCount", "BuyCoin",
                                      "StartArenaFight", "BuyArenaFightCount", "ResetArenaCooling",
                                      "dailySign.DailySign", "BuyEnergy", "Gamble1Coin", "Gamble5Coin",
                                      "Gamble1Premium", "Gamble5Premium", "SellProps", "SellMaterial"};
  if (decidesItems(name) || decidesTasks(name) || decidesArena(name)) return true;
  return shopOf(name) || std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

std::string PlayerRules::goodsRequestOf(const std::string& buyName) {
  if (buyName == "BuyMallArena") return "GetMallArenas";
  const Shop* shop = shopOf(buyName);
  return shop && buyName == shop->buy ? shop->goods : "";
}

void PlayerRules::grant(json& player, long long item, long long count, json& out) {
  // The item goes where the login keeps its kind: counted kinds under their tables, a rune as
  // new pieces; the server books no other kind.
  auto counted = [&](json& held, const char* outKey, const char* inner = nullptr) {
    const std::string id = std::to_string(item);
    held[id] = wholeAt(held, id.c_str()) + count;
    if (inner) out[outKey][inner][id] = held[id];
    else out[outKey][id] = held[id];
  };
  const bool water = item == 41020 || item == 41021 || item == 41022 || (item >= 20031 && item <= 20033);
  if (water) return counted(objectAt(player, "otherProps"), "otherProps");
  if (item >= 40001 && item <= 40999 && rowOf(table("Rune"), std::to_string(item))) {
    json& runes = objectAt(player, "runes");
    long long next = 1;
    for (const auto& [key, rec] : runes.items()) next = std::max(next, whole(json(key), 0) + 1);
    for (long long i = 0; i < std::min<long long>(count, 100); ++i, ++next) {
      json rec{{"id", next}, {"type", item}, {"lv", 0}, {"exp", 0}};
      runes[std::to_string(next)] = rec;
      out["runes"][std::to_string(next)] = rec;
    }
    return;
  }
  if (item > 10000 && item <= 19999) return counted(objectAt(player, "materials"), "materials");
  if (item > 20000 && item <= 20999) return counted(objectAt(player, "props"), "props");
  if (item > 21000 && item <= 21999) return counted(objectAt(player, "baptizeStones"), "baptizeStones");
  if (item >= 40000 && item < 41000)
    return counted(objectAt(objectAt(player, "backpack"), "ItemDebirs"), "backpack", "ItemDebirs");
  if (item >= 41000 && item < 47000) return counted(objectAt(player, "spareParts"), "spareParts");
  if (item >= 47000 && item < 48000) return counted(objectAt(player, "backpack"), "backpack");
}

long long PlayerRules::dayOf(long long ms) {
  // The local calendar date of the reading, as the client's own daily reset reads the device's.
  const long long secs = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  const std::time_t t = static_cast<std::time_t>(secs);
  std::tm local{};
  localtime_r(&t, &local);
  // Days from 1970-01-01 of that civil date.
  long long y = local.tm_year + 1900;
  const long long m = local.tm_mon + 1, d = local.tm_mday;
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void PlayerRules::follow(const std::string& name, const json& reply, PlayerState& s) {
  if (!reply.is_object() || wholeAt(reply, "status") != 0) return;
  if (name == "pass.PassComplete") {
    // A won run: 5 points a card beyond the first, the first clear's and the level's points.
    const long long points = std::max<long long>(0, wholeAt(reply, "killed") - 1) * 5 + wholeAt(reply, "firstPoint") +
                             wholeAt(reply, "rewardPoint");
    s.player["point"] = wholeAt(s.player, "point") + points;
  }
}

void PlayerRules::setTable(const std::string& name, json rows) { tables_[name] = std::move(rows); }

const json& PlayerRules::table(const std::string& name) {
  auto it = tables_.find(name);
  if (it != tables_.end()) return it->second;
  json rows = json::object();
  if (auto text = Files::instance().tryRead(confDir_ + "/" + name + ".json")) {
    std::string why;
    if (auto v = parseJson(*text, &why); v && v->is_object()) rows = std::move(*v);
    else std::fprintf(stderr, "[localserver] bad table %s: %s\n", name.c_str(), why.c_str());
  } else {
    std::fprintf(stderr, "[localserver] no table %s in %s\n", name.c_str(), confDir_.c_str());
  }
  return tables_[name] = std::move(rows);
}

std::optional<json> PlayerRules::answer(const std::string& name, const json& body, const json& file, PlayerState& s,
                                        long long nowMs) {
  json& p = s.player;
  const long long today = dayOf(nowMs);

  if (name == "tech.LevelUp") {
    // Learn (level 0 to 1) or one level more: within the row's highest level, with the
    // category's level at the row's unlock level, paid in knowledge points.
    const std::string id = keyOf(body, "techId");
    const json* row = id.empty() ? nullptr : rowOf(table("TechTree"), id);
    if (!row) return refusal("科技不存在");
    json& techs = objectAt(p, "tech");
    const long long level = techs.contains(id) ? wholeAt(techs[id], "level") : 0;
    if (level >= wholeAt(*row, "lvlMax")) return refusal("科技已达最高等级");
    long long category = 0;
    for (const auto& [other, rec] : techs.items())
      if (other.size() == id.size() && other[0] == id[0]) category += wholeAt(rec, "level");
    if (category < wholeAt(*row, "pointLimit")) return refusal("科技尚未解锁");
    long long cost = 0;
    if (const json* costRow = rowOf(table("TechCost"), std::to_string(wholeAt(*row, "growCost")))) {
      const json& list = (*costRow)["techCost"];
      if (list.is_array() && static_cast<long long>(list.size()) > level) cost = whole(list[level]);
    }
    const long long points = wholeAt(p, "point");
    if (points < cost) return refusal("知识点不足");
    p["point"] = points - cost;
    json& rec = objectAt(techs, id);
    rec["level"] = level + 1;
    json out = rec;
    out["status"] = 0;
    return out;
  }

  if (name == "tech.Reset") {
    // Every level back to 0 for the price in premium; the points every held level cost come back.
    const json* priceRow = rowOf(table("TechResetPrice"), "1");
    const long long price = priceRow ? wholeAt(*priceRow, "premium", wholeAt(*priceRow, "name")) : 0;
    const long long premium = wholeAt(p, "premium");
    if (premium < price) return refusal("猫玉不足");
    long long refund = 0;
    if (p["tech"].is_object())
      for (const auto& [id, rec] : p["tech"].items()) {
        const json* row = rowOf(table("TechTree"), id);
        const json* costRow = row ? rowOf(table("TechCost"), std::to_string(wholeAt(*row, "growCost"))) : nullptr;
        if (!costRow || !(*costRow)["techCost"].is_array()) continue;
        const json& list = (*costRow)["techCost"];
        const long long held = std::min<long long>(wholeAt(rec, "level"), static_cast<long long>(list.size()));
        for (long long i = 0; i < held; ++i) refund += whole(list[i]);
      }
    p["premium"] = premium - price;
    p["point"] = wholeAt(p, "point") + refund;
    p["tech"] = json::object();
    return json{{"status", 0}, {"point", p["point"]}};
  }

  if (name == "workShop.Production") {
    // A project open on its tab, `count` times: every material (normal items) and resource
    // (manor stocks) of its recipe times the count, or nothing is made.
    const std::string id = keyOf(body, "goodsId");
    const json* row = id.empty() ? nullptr : rowOf(table("WorkShop"), id);
    if (!row) return refusal("锻造项目不存在");
    const long long variety = wholeAt(*row, "outputVariety");
    if (variety < 1 || variety > 5) return refusal("锻造项目不存在");
    const char* tabKey = kTabKeys[variety - 1];
    json& shop = objectAt(p, "workShop");
    const json& unlocked = objectAt(shop, tabKey)["unLocked"];
    const bool open = unlocked.is_array() && std::any_of(unlocked.begin(), unlocked.end(),
                                                         [&](const json& v) { return std::to_string(whole(v, -1)) == id; });
    if (!open) return refusal("锻造项目尚未解锁");
    const long long count = body.is_object() && body.contains("count") ? whole(body["count"], 0) : 1;
    if (count < 1 || count > kMaxProductionCount) return refusal("锻造数量错误");
    const json& recipe = (*row)["forgeMaterials"].is_array() && !(*row)["forgeMaterials"].empty()
                             ? (*row)["forgeMaterials"][0]
                             : json::object();
    json& backpack = objectAt(p, "backpack");
    std::map<std::string, long long> items;
    std::map<int, long long> stocks;
    for (const char* list : {"materials", "resource"}) {
      if (!recipe.is_object() || !recipe.contains(list) || !recipe[list].is_array()) continue;
      for (const json& slot : recipe[list]) {
        if (!slot.is_object() || !slot.contains("name")) continue;
        const long long item = whole(slot["name"]), need = wholeAt(slot, "num") * count;
        if (std::string(list) == "resource") stocks[static_cast<int>(item - 51000)] += need;
        else items[std::to_string(item)] += need;
      }
    }
    for (const auto& [item, need] : items)
      if (wholeAt(backpack, item.c_str()) < need) return refusal("所需物品不足");
    for (const auto& [k, need] : stocks)
      if (k < 1 || k > 6 || wholeAt(farmResource(p, k), "storage") < need) return refusal("所需物品不足");
    json out{{"status", 0}};
    for (const auto& [item, need] : items) {
      backpack[item] = wholeAt(backpack, item.c_str()) - need;
      out["backpack"][item] = backpack[item];
    }
    std::vector<int> changed;
    for (const auto& [k, need] : stocks) {
      json& res = farmResource(p, k);
      res["storage"] = wholeAt(res, "storage") - need;
      changed.push_back(k);
    }
    putStocks(out, p, changed);
    // What was made: the other tab's goods are normal items; every other tab makes equipment
    // records in the depot's list of that kind.
    const std::string made = std::to_string(wholeAt(*row, "outputItem"));
    if (variety == 5) {
      backpack[made] = wholeAt(backpack, made.c_str()) + count;
      out["backpack"][made] = backpack[made];
    } else {
      json& kind = objectAt(objectAt(p, "equipment"), tabKey);
      long long next = 1;
      for (const auto& [key, rec] : kind.items()) next = std::max(next, whole(json(key), 0) + 1);
      for (long long i = 0; i < count; ++i, ++next) {
        json rec{{"equipmentId", whole(json(made))}, {"eqLevel", wholeAt(*row, "outputLevel", 1)},
                 {"eqProperty", json::object()}, {"quality", wholeAt(*row, "basicQuality")}};
        kind[std::to_string(next)] = rec;
        out["equipment"][tabKey][std::to_string(next)] = rec;
      }
    }
    return out;
  }

  if (name == "workShop.WorkShopLvUp") {
    // The next level's row, paid in wood (the manor's resource 2); the projects it opens join
    // their tabs on the server.
    json& shop = objectAt(p, "workShop");
    const long long lv = wholeAt(shop, "lv", 1);
    const json* row = rowOf(table("UpgradeWorkshop"), std::to_string(lv + 1));
    if (!row) return refusal("工坊已达最高等级");
    const long long wood = wholeAt(*row, "woodConsume");
    json& res = farmResource(p, 2);
    if (wholeAt(res, "storage") < wood) return refusal("木块不足");
    res["storage"] = wholeAt(res, "storage") - wood;
    shop["lv"] = lv + 1;
    if ((*row)["unlockProject"].is_array())
      for (const json& project : (*row)["unlockProject"]) {
        const json* prow = rowOf(table("WorkShop"), std::to_string(whole(project)));
        const long long variety = prow ? wholeAt(*prow, "outputVariety") : 0;
        if (variety < 1 || variety > 5) continue;
        json& list = objectAt(shop, kTabKeys[variety - 1])["unLocked"];
        if (!list.is_array()) list = json::array();
        if (std::none_of(list.begin(), list.end(), [&](const json& v) { return whole(v, -1) == whole(project); }))
          list.push_back(project);
      }
    json out{{"status", 0}, {"lv", lv + 1}, {"workShop", {{"lv", lv + 1}}}};
    putStocks(out, p, {2});
    return out;
  }

  if (name == "manor.GetFarmer") {
    // Recruit number `callTime` + 1 of the table, paid in coins: five more farmers.
    json& farm = objectAt(p, "resourceFarm");
    const long long calls = wholeAt(farm, "callTime");
    const json* row = rowOf(table("RecruitFarmer"), std::to_string(calls + 1));
    if (!row) return refusal("招募次数已满");
    const long long price = wholeAt(*row, "recruitConsume", wholeAt(*row, "price"));
    const long long coin = wholeAt(p, "coin");
    if (coin < price) return refusal("金币不足");
    p["coin"] = coin - price;
    farm["callTime"] = calls + 1;
    farm["unusedFarmerNum"] = wholeAt(farm, "unusedFarmerNum") + kFarmersPerRecruit;
    farm["totalFarmerNum"] = wholeAt(farm, "totalFarmerNum") + kFarmersPerRecruit;
    return json{{"status", 0},
                {"coin", p["coin"]},
                {"resourceFarm",
                 {{"callTime", farm["callTime"]},
                  {"unusedFarmerNum", farm["unusedFarmerNum"]},
                  {"totalFarmerNum", farm["totalFarmerNum"]}}}};
  }

  if (name == "GetBuyCoinCount") return json(todays(s, "BuyCoin", today));

  if (name == "BuyCoin") {
    // The day's purchases within the VIP level's limit; purchase n + 1 costs row n + 1.
    const long long n = todays(s, "BuyCoin", today);
    const json* vipRow = rowOf(table("VipPrivilege"), std::to_string(vipOf(p) + 1));
    const long long limit = vipRow ? wholeAt(*vipRow, "buyCoin") : 0;
    if (n >= limit) return refusal("今日购买次数已用完");
    const json* priceRow = rowOf(table("BuyCoin"), std::to_string(n + 1));
    if (!priceRow) return refusal("今日购买次数已用完");
    const long long price = wholeAt(*priceRow, "premium");
    const long long premium = wholeAt(p, "premium");
    if (premium < price) return refusal("猫玉不足");
    const long long multiplier = std::max<long long>(1, whole(file, 1));
    p["premium"] = premium - price;
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + kCoinsPerPurchase * multiplier);
    countOne(s, "BuyCoin", today);
    return json(multiplier);
  }

  if (name == "StartArenaFight") {
    // One of the day's fights, once the cooldown since the last fight's start is over; the
    // reply (the seed and the enemy) is the world's.
    startDaily(s, "ArenaFight", "arenaFightCount", today);
    const long long n = todays(s, "ArenaFight", today);
    if (n >= kArenaFightsADay) return refusal("今日挑战次数已用完");
    if (nowMs - wholeAt(p, "lastArenaFightTime") < kArenaCooldownMs) return refusal("挑战冷却中");
    countOne(s, "ArenaFight", today);
    p["arenaFightCount"] = n + 1;
    p["lastArenaFightTime"] = nowMs;
    const json reply = file.is_null() ? json{{"status", 0}} : file;
    arenaFightStarted(reply, s);
    return reply;
  }

  if (name == "BuyArenaFightCount" || name == "ResetArenaCooling") {
    // A new set of the day's fights for 100 premium; the cooldown's end for 50.
    const bool count = name == "BuyArenaFightCount";
    const long long price = count ? kArenaCountPrice : kArenaCoolingPrice;
    const long long premium = wholeAt(p, "premium");
    if (premium < price) return refusal("猫玉不足");
    p["premium"] = premium - price;
    p["lastArenaFightTime"] = 0;
    json out{{"status", 0}, {"premium", p["premium"]}, {"lastArenaFightTime", 0}};
    if (count) {
      s.daily["ArenaFight"] = json{{"day", today}, {"count", 0}};
      p["arenaFightCount"] = 0;
      out["arenaFightCount"] = 0;
    }
    return out;
  }

  if (name == "BuyEnergy") {
    // The day's purchases within the VIP level's `buyTimes`; purchase k costs row k (16 at
    // most). The login's `buyEnergyCount` counts for the day its `onceDate` names.
    startDaily(s, "BuyEnergy", "buyEnergyCount", today);
    const long long n = todays(s, "BuyEnergy", today);
    const json* limitRow = rowOf(table("BuyEnergy"), std::to_string(vipOf(p) + 1));
    if (n >= (limitRow ? wholeAt(*limitRow, "buyTimes") : 0)) return refusal("今日购买次数已用完");
    const json* priceRow = rowOf(table("BuyEnergy"), std::to_string(std::min<long long>(n + 1, 16)));
    const long long price = priceRow ? wholeAt(*priceRow, "price") : 0;
    const long long premium = wholeAt(p, "premium");
    if (premium < price) return refusal("猫玉不足");
    p["premium"] = premium - price;
    p["energy"] = wholeAt(p, "energy") + kEnergyPerPurchase;
    countOne(s, "BuyEnergy", today);
    p["buyEnergyCount"] = n + 1;
    return json{{"status", 0}, {"premium", p["premium"]}, {"energy", p["energy"]}, {"buyEnergyCount", n + 1}};
  }

  if (name == "dailySign.DailySign") {
    // Once a day, within the cycle's days (half the reward table's rows); the login's `isSign`
    // belongs to the day its `onceDate` names.
    json& sign = objectAt(p, "dailySignReward");
    if (!s.daily.contains("DailySign")) {
      long long y = 0, m = 0, d = 0;
      civilFrom(today, y, m, d);
      const json& once = p.contains("onceDate") ? p["onceDate"] : json();
      const bool sameDay =
          once.is_object() && wholeAt(once, "year") == y && wholeAt(once, "month") == m && wholeAt(once, "day") == d;
      s.daily["DailySign"] = json{{"day", today}, {"count", sameDay && wholeAt(sign, "isSign") == 1 ? 1 : 0}};
    }
    if (todays(s, "DailySign", today) > 0) return refusal("今日已签到");
    const long long days = static_cast<long long>(table("DailySignReward").size()) / 2;
    if (wholeAt(sign, "day") >= days) return refusal("本轮签到已完成");
    countOne(s, "DailySign", today);
    sign["day"] = wholeAt(sign, "day") + 1;
    sign["isSign"] = 1;
    return json{{"status", 0}, {"dailySignReward", {{"day", sign["day"]}, {"isSign", 1}}}};
  }

  if (name == "SellProps" || name == "SellMaterial") {
    // A sale of held pieces of a stackable kind, for the item's `sellPrice` a piece.
    const bool props = name == "SellProps";
    const json& item = body.is_object() && body.contains("item") && body["item"].is_object() ? body["item"] : json();
    const std::string id = keyOf(item, "id");
    const json* row = id.empty() ? nullptr : rowOf(table(props ? "Prop" : "MaterialsConf"), id);
    if (!row) return refusal("物品不存在");
    const long long count = item.contains("count") ? whole(item["count"], 0) : 1;
    if (count < 1 || count > kMaxProductionCount) return refusal("出售数量错误");
    const char* key = props ? "props" : "materials";
    json& held = objectAt(p, key);
    if (wholeAt(held, id.c_str()) < count) return refusal("物品数量不足");
    held[id] = wholeAt(held, id.c_str()) - count;
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + count * std::max<long long>(0, wholeAt(*row, "sellPrice")));
    return json{{"status", 0}, {"coin", p["coin"]}, {key, {{id, held[id]}}}};
  }

  if (name == "Gamble1Coin" || name == "Gamble5Coin" || name == "Gamble1Premium" || name == "Gamble5Premium") {
    // A draw is paid as the client pays it: the day's free single draw of the box, else draw
    // tickets (coin box), else coins or premium. The rewards are the world's reply.
    const bool coinBox = name == "Gamble1Coin" || name == "Gamble5Coin";
    const bool one = name == "Gamble1Coin" || name == "Gamble1Premium";
    const char* flag = coinBox ? "freeGambleCoinFlag" : "freeGamblePremiumFlag";
    // The login's flag belongs to the day its `onceDate` names.
    if (!s.daily.contains(flag))
      s.daily[flag] = json{{"day", today}, {"count", sameDayAsLogin(p, today) && p.contains(flag) && p[flag] == true ? 1 : 0}};
    json out{{"status", 0}};
    json& props = objectAt(p, "props");
    const long long tickets = wholeAt(props, kTicket);
    if (one && todays(s, flag, today) == 0) {
      countOne(s, flag, today);
      p[flag] = true;
    } else if (coinBox && tickets >= (one ? 1 : 5)) {
      props[kTicket] = tickets - (one ? 1 : 5);
    } else {
      const char* payKey = coinBox ? "coin" : "premium";
      const long long price = coinBox ? (one ? kCoinDraw1 : kCoinDraw5) : (one ? kPremiumDraw1 : kPremiumDraw5);
      const long long held = wholeAt(p, payKey);
      if (held < price) return refusal(coinBox ? "金币不足" : "猫玉不足");
      p[payKey] = held - price;
    }
    // The rewards: items to their kinds; premium, knowledge points and lucky coins to the
    // player's counters (the coin reward 50001 is the client's to place).
    const json reply = file.is_object() ? file : json{{"status", 0}};
    std::vector<json> rewards;
    if (one) rewards.push_back(reply);
    else {
      if (reply.contains("items") && reply["items"].is_array())
        for (const json& r : reply["items"]) rewards.push_back(r);
      if (reply.contains("exItem")) rewards.push_back(reply["exItem"]);
    }
    json booked;
    for (const json& r : rewards) {
      const long long item = wholeAt(r, "id"), count = std::max<long long>(0, wholeAt(r, "count"));
      const char* counter = item == 50002 ? "premium" : item == 50003 ? "point" : item == 50004 ? "luckCoin" : nullptr;
      if (counter) p[counter] = wholeAt(p, counter) + count;
      else if (item != 50001) grant(p, item, count, booked);
    }
    return reply;
  }

  if (const Shop* shop = shopOf(name)) {
    // The goods the shop offers now: the world's first offer (the goods request's file without
    // a refresh, which the server puts in `shops` before a purchase) until a paid refresh.
    json& goods = s.shops[shop->goods];
    if (!goods.is_array()) {
      const bool first = name == shop->goods && !(body.is_object() && body.contains("refresh") && body["refresh"] == true);
      goods = first && file.is_array() ? file : json::array();
    }
    if (name == shop->goods) {
      const bool refresh = body.is_object() && body.contains("refresh") && body["refresh"] == true;
      if (!refresh || shop->refresh == Refresh::None) return goods;
      // A paid refresh: the day's refresh n + 1 at its price, the world's refreshed offer.
      startDaily(s, shop->counter, shop->counter, today);
      const long long n = todays(s, shop->counter, today);
      const long long price = refreshPrice(shop->refresh, n);
      const char* payKey = shop->refresh == Refresh::Mystery ? "premium" : shop->coinKey;
      const long long held = wholeAt(p, payKey);
      if (held < price)
        return refusal(shop->refresh == Refresh::Mystery ? "猫玉不足" : (std::string(shop->coinName) + "不足").c_str());
      p[payKey] = held - price;
      countOne(s, shop->counter, today);
      p[shop->counter] = n + 1;
      if (file.is_array()) goods = file;
      return goods;
    }
    // A purchase of the offer's good `itemIndex`: once, for its unit price times its count.
    const long long index = body.is_object() && body.contains("itemIndex") ? whole(body["itemIndex"], -1) : -1;
    if (index < 0 || index >= static_cast<long long>(goods.size()) || !goods[index].is_object())
      return refusal("商品不存在");
    json& good = goods[index];
    if (good.contains("bought") && good["bought"] == true) return refusal("真可惜，该物品已经卖完了");
    const long long item = wholeAt(good, "id"), count = std::max<long long>(1, wholeAt(good, "count", 1));
    const json* row = priceRowOf(table(shop->table), item);
    const long long cost = (row ? wholeAt(*row, "price") : 0) * count;
    const bool premium = row && wholeAt(*row, "moneyType") == 2 && std::string(shop->coinKey) == "coin" &&
                         shop->refresh == Refresh::None;
    const char* payKey = premium ? "premium" : shop->coinKey;
    const long long held = wholeAt(p, payKey);
    if (held < cost) return refusal(premium ? "猫玉不足" : (std::string(shop->coinName) + "不足").c_str());
    p[payKey] = held - cost;
    good["bought"] = true;
    json out{{"status", 0}, {payKey, p[payKey]}};
    grant(p, item, count, out);
    return out;
  }

  if (auto out = answerItems(name, body, file, s, nowMs)) return out;
  if (auto out = answerTasks(name, body, file, s, nowMs)) return out;
  if (auto out = answerArena(name, body, file, s, nowMs)) return out;
  return std::nullopt;
}

}  // namespace tw::localserver
