// The arena's shops, its fight reports and rewards.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

#include <algorithm>

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

namespace {

constexpr long long kCoinCap = 1999999999;
// The coins a defence that held pays once.
constexpr long long kDefenceReward = 1000;
// The rank brackets of the one-time reward for a new best rank: rows "1" to "21".
constexpr int kBrackets = 21;

// A fight's seed as a key: the text of a number or of a text; "" for anything else (a start
// reply without a seed books its fight under "", which a report without one finds).
std::string codeOf(const json& v) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    return s.size() <= 32 ? s : "";
  }
  if (v.is_number_integer()) return v.dump();
  if (v.is_number()) return std::to_string(static_cast<long long>(v.get<double>()));
  return "";
}

// The one-time reward for climbing from the best rank `oldBest` to `newRank`: each rank gained
// paid at the rate of the bracket that holds the rank reached.
long long oneTimeReward(long long newRank, long long oldBest, const json& rows) {
  if (!rows.is_object() || newRank >= oldBest) return 0;
  auto row = [&](int k) { return rowOf(rows, std::to_string(k)); };
  int from = 0, to = 0;
  for (int i = 1; i <= kBrackets && !from; ++i) {
    const json* ri = row(i);
    if (!ri || oldBest > wholeAt(*ri, "rankMax")) continue;
    for (int j = i; j >= 1; --j) {
      const json* rj = row(j);
      if (rj && wholeAt(*rj, "rankMin") <= newRank) {
        from = i;
        to = j;
        break;
      }
    }
  }
  if (!from) return 0;
  long long reward = 0, p = oldBest;
  for (int k = from; k >= to; --k) {
    const json* rk = row(k);
    if (!rk) continue;
    const long long min = wholeAt(*rk, "rankMin"), per = wholeAt(*rk, "perRankReward");
    if (newRank < min) {
      reward += (p - min) * per;
      p = min;
    } else {
      reward += (p - newRank) * per;
    }
  }
  return std::max<long long>(0, reward);
}

// The arena's shop offer: an exchange-shop refresh n + 1 of the day costs 10, 10, 50, 50, 100 ...
// arena coins, in both shops that send the arena's shop requests.
long long refreshPriceOf(long long n) {
  const long long k = n + 1;
  return k <= 2 ? 10 : (k - 1) / 2 * 50;
}
// The honour shop prices positions 1 to 4 from the fixed table, the rest from the exchange table.
constexpr long long kHonourFixedPositions = 4;

bool flagOf(const json& record, const char* key) {
  return record.is_object() && record.contains(key) && record[key] == true;
}

}  // namespace

bool PlayerRules::decidesArena(const std::string& name) {
  return name == "ArenaInitial" || name == "GetArenaEnemys" || name == "ArenaFightComplete" || name == "GetArenaDefRecords" ||
         name == "GetArenaDefSucReward" || name == "GetMallArenas" || name == "BuyMallArena";
}

void PlayerRules::arenaFightStarted(const json& reply, PlayerState& s) {
  // The fight's report is awaited under its seed, with the rank of the enemy it is fought against.
  const json& brief = reply.is_object() && reply.contains("enemyArenaPlayerBrief") ? reply["enemyArenaPlayerBrief"] : json();
  const std::string code = reply.is_object() && reply.contains("identifyingCode") ? codeOf(reply["identifyingCode"]) : "";
  objectAt(s.arena, "fights")[code] = json{{"enemyRank", wholeAt(brief, "rank", -1)}, {"reported", false}};
}

std::optional<json> PlayerRules::answerArena(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  json& p = s.player;

  if (name == "ArenaInitial") {
    // The first visit: the arena opens at the world's first rank, which is the best rank so far.
    const long long rank = whole(file, -1);
    if (rank > 0) {
      s.arena["rank"] = rank;
      p["highestRank"] = rank;
    }
    p["arenaUnlocked"] = true;
    return file.is_null() ? json{{"status", 0}} : file;
  }

  if (name == "GetArenaEnemys") {
    // The world's enemies, with the player's rank as the server's fights left it.
    json out = file.is_null() ? json{{"status", 0}} : file;
    const long long rank = wholeAt(s.arena, "rank", -1);
    if (rank > 0 && out.is_object() && out.contains("rank")) out["rank"] = rank;
    return out;
  }

  if (name == "ArenaFightComplete") {
    // Once for each fight started: a won fight takes the enemy's rank when it is better than
    // the player's; a new best rank pays the one-time reward of the brackets in premium. The
    // reply is the rank after the fight, a number.
    const std::string code = body.is_object() && body.contains("identifyingCode") ? codeOf(body["identifyingCode"]) : "";
    json& fights = objectAt(s.arena, "fights");
    if (!fights.contains(code) || !fights[code].is_object()) return refusal("战斗不存在");
    json& fight = fights[code];
    if (flagOf(fight, "reported")) return refusal("战斗已结算");
    fight["reported"] = true;
    const long long revenge = wholeAt(body, "revengeRecordId");
    if (revenge > 0) objectAt(s.arena, "revenged")[std::to_string(revenge)] = true;
    const long long current = wholeAt(s.arena, "rank", -1);
    const bool won = body.is_object() && body.contains("win") && body["win"] == true;
    if (!won) return current > 0 ? json(current) : file.is_null() ? json(0) : file;
    const long long enemy = wholeAt(fight, "enemyRank", -1);
    long long rank = current;
    if (enemy > 0) rank = current > 0 && current <= enemy ? current : enemy;
    else if (current <= 0) rank = whole(file, -1);
    if (rank <= 0) return file.is_null() ? json(0) : file;
    s.arena["rank"] = rank;
    const long long best = wholeAt(p, "highestRank", -1);
    if (best <= 0 || rank < best) {
      if (best > 0) {
        const long long reward = oneTimeReward(rank, best, table("OneTimeReward"));
        p["premium"] = wholeAt(p, "premium") + reward;
      }
      p["highestRank"] = rank;
    }
    return json(rank);
  }

  if (name == "GetArenaDefRecords") {
    // The world's defence records, with the rewards collected and the revenges fought since.
    json records = file.is_array() ? file : json::array();
    const json claimed = s.arena.contains("claimed") ? s.arena["claimed"] : json::object();
    const json revenged = s.arena.contains("revenged") ? s.arena["revenged"] : json::object();
    for (json& r : records) {
      if (!r.is_object()) continue;
      const std::string id = std::to_string(wholeAt(r, "id", -1));
      if (claimed.contains(id)) r["gotReward"] = true;
      if (revenged.contains(id)) r["revenged"] = true;
    }
    return records;
  }

  if (name == "GetArenaDefSucReward") {
    // Once for a defence record that held and whose reward is still to collect: 1000 coins.
    const std::string id = keyOf(body, "recordId");
    const json& records = s.arena.contains("defRecords") ? s.arena["defRecords"] : json();
    const json* record = nullptr;
    if (!id.empty() && records.is_array())
      for (const json& r : records)
        if (r.is_object() && std::to_string(wholeAt(r, "id", -1)) == id) record = &r;
    if (!record) return refusal("记录不存在");
    // A record without `atkWin` counts as lost; one without `gotReward` as collected.
    const bool held = record->contains("atkWin") && (*record)["atkWin"] == false;
    if (!held) return refusal("防守失败，没有奖励");
    json& claimed = objectAt(s.arena, "claimed");
    const bool open = record->contains("gotReward") && (*record)["gotReward"] == false;
    if (!open || claimed.contains(id)) return refusal("奖励已领取");
    claimed[id] = true;
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + kDefenceReward);
    return json{{"status", 0}, {"coin", p["coin"]}};
  }

  if (name == "GetMallArenas" || name == "BuyMallArena") {
    // The arena's exchange shop (six cells, priced by `MallArena`) and its honour shop (twelve,
    // priced by `ArenaFixed` and `ArenaExchange`) send the same requests and pay in arena coins;
    // the honour shop's purchase says so (`honour`). One offer serves both: the world's first
    // offer until a paid refresh.
    json& goods = s.shops["GetMallArenas"];
    const bool refresh = body.is_object() && body.contains("refresh") && body["refresh"] == true;
    if (!goods.is_array()) goods = name == "GetMallArenas" && !refresh && file.is_array() ? file : json::array();
    if (name == "GetMallArenas") {
      if (!refresh) return goods;
      startDaily(s, "refreshMallArenaCount", "refreshMallArenaCount", dayOf(nowMs));
      const long long n = todays(s, "refreshMallArenaCount", dayOf(nowMs));
      const long long price = refreshPriceOf(n);
      const long long held = wholeAt(p, "arenaCoin");
      if (held < price) return refusal("竞技币不足");
      p["arenaCoin"] = held - price;
      countOne(s, "refreshMallArenaCount", dayOf(nowMs));
      p["refreshMallArenaCount"] = n + 1;
      if (file.is_array()) goods = file;
      return goods;
    }
    const bool honour = body.is_object() && body.contains("honour") && body["honour"] == true;
    const long long index = body.is_object() && body.contains("itemIndex") ? whole(body["itemIndex"], -1) : -1;
    const long long cells = honour ? 12 : 6;
    if (index < 0 || index >= cells || index >= static_cast<long long>(goods.size()) || !goods[index].is_object())
      return refusal("商品不存在");
    json& good = goods[index];
    if (flagOf(good, "bought")) return refusal("真可惜，该物品已经卖完了");
    const long long item = wholeAt(good, "id"), count = std::max<long long>(1, wholeAt(good, "count", 1));
    long long unit = 0;
    if (honour) {
      const json* row = rowOf(table(index < kHonourFixedPositions ? "ArenaFixed" : "ArenaExchange"), std::to_string(item));
      unit = row ? wholeAt(*row, "price") : 0;
    } else if (table("MallArena").is_object()) {
      for (const auto& [key, row] : table("MallArena").items())
        if (row.is_object() && wholeAt(row, "product", -1) == item) {
          unit = wholeAt(row, "price");
          break;
        }
    }
    const long long cost = std::max<long long>(0, unit) * count;
    const long long held = wholeAt(p, "arenaCoin");
    if (held < cost) return refusal(honour ? "荣誉币不足" : "竞技币不足");
    p["arenaCoin"] = held - cost;
    good["bought"] = true;
    json out{{"status", 0}, {"arenaCoin", p["arenaCoin"]}};
    grant(p, item, count, out);
    return out;
  }

  return std::nullopt;
}

}  // namespace tw::localserver
