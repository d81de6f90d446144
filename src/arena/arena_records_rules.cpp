/*
 * Turns arena data from the server into what the screens show: record rows, rank changes, honour
 * shop prices and texts, and the two teams of a fight. Input is treated as loosely typed JSON, so
 * a missing or mistyped field mostly leads to a fallback such as an empty string, a zero or an
 * empty team. Nothing is kept between calls, and each table loaded here is unloaded again before
 * its function returns.
 */
#include "arena/arena_records_rules.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "arena/arena_teams.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/roles_model.h"
#include "map/model/fighter.h"
#include "map/model/team.h"

namespace arena {

namespace {

// Whole seconds, kept within a range where differences cannot overflow (a reply's time may be
// any number).
long long wholeSeconds(double s) {
  // Tested first because clamp lets NaN through, and converting NaN to an integer is undefined.
  if (!std::isfinite(s)) return 0;
  return static_cast<long long>(std::floor(std::clamp(s, -1e15, 1e15)));
}
// A rank from a reply, kept within a range where differences cannot overflow.
long long rankOf(const json& brief) { return std::clamp<long long>(jf::wholeAt(brief, "rank"), -1000000000000LL, 1000000000000LL); }

bool positiveId(const json& v) { return jf::isNum(v) && jf::whole(v) > 0; }

std::string idText(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (jf::isNum(id)) return std::to_string(jf::whole(id));
  return "";
}

std::string numText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (jf::isNum(v)) return std::to_string(jf::whole(v));
  return "";
}

}  // namespace

// Units are cut, not rounded: an age of 5400 seconds gives 5400 / 3600 = 1, so one hour. A battle
// time ahead of nowSec makes the age negative and lands in the first case. A month counts as 30
// days and a year as 12 of those, so the month text stops at 11 and anything older reads as one
// year.
std::string recordAgeText(double nowSec, const json& battleTimeMs) {
  const long long age = wholeSeconds(nowSec) - wholeSeconds(jf::num(battleTimeMs) / 1000.0);
  if (age < 60) return "1分钟内";
  if (age < 3600) return std::to_string(age / 60) + "分钟前";
  if (age < 86400) return std::to_string(age / 3600) + "小时前";
  if (age < 2592000) return std::to_string(age / 86400) + "天前";
  if (age < 31104000) return std::to_string(age / 2592000) + "个月前";
  return "1年前";
}

json attackRecords(const json& records) {
  json out = json::array();
  if (records.is_array())
    for (const json& r : records)
      if (r.is_object()) out.push_back(r);
  return out;
}

// Highest id first, with equal ids left in the order they came. Filtering through attackRecords
// first means the comparisons only meet objects.
json sortDefenceRecords(const json& records) {
  json out = attackRecords(records);
  // A stable exchange sort: a record moves before another only when its id is higher.
  for (std::size_t i = 1; i < out.size(); ++i)
    for (std::size_t j = i; j > 0 && jf::numAt(out[j], "id") > jf::numAt(out[j - 1], "id"); --j) std::swap(out[j], out[j - 1]);
  return out;
}

RecordRowLook recordRowLook(const json& record, bool attackTab) {
  RecordRowLook look;
  // The type check has to come first: operator[] on a const json must not be used with a missing
  // key. A missing or non-boolean atkWin counts as a lost attack.
  const bool atkWin = jf::get(record, "atkWin").is_boolean() && record["atkWin"].get<bool>();
  if (attackTab) {
    look.opponent = jf::get(record, "defPlayer", json::object());
    look.resultImage = atkWin ? kWinImage : kLossImage;
    look.rankShown = atkWin;
    if (atkWin) look.rankText = numText(jf::get(record, "rankChange", 0));
  } else {
    look.opponent = jf::get(record, "atkPlayer", json::object());
    if (!atkWin) {  // the defence held
      look.resultImage = kWinImage;
      const json got = jf::get(record, "gotReward");
      // Only an explicit false offers the reward; a missing or mistyped gotReward shows it as
      // already taken.
      look.rewardShown = got.is_boolean() && !got.get<bool>();
      look.gotShown = !look.rewardShown;
    } else {
      look.resultImage = kLossImage;
      look.rankShown = true;
      look.rankDown = true;
      const long long def = rankOf(jf::get(record, "defPlayer", json::object()));
      const long long atk = rankOf(look.opponent);
      // With defPlayer at rank 35 and atkPlayer at rank 20 the text is "15"; rankDown carries the
      // direction.
      look.rankText = std::to_string(def - atk);
      const json rev = jf::get(record, "revenged");
      // The opposite default to the reward: revenge is offered unless revenged is explicitly true.
      look.revengeShown = !(rev.is_boolean() && rev.get<bool>());
    }
  }
  if (!look.opponent.is_object()) look.opponent = json::object();
  return look;
}

// Reads positions "1" to "4" and skips any that yields no fighter, so the others keep their own
// position numbers. Fighters start at hpMax, or at the hp createFromRole gave them if that field
// is absent, and with no ap. If the table fails to load, the team comes back empty.
std::shared_ptr<Team> recordSide(const json& brief, const std::string& side) {
  auto team = Team::create(side);
  const json roles = jf::get(brief, "roles");
  if (!roles.is_object()) return team;
  RoleInitAttrsConf table;
  const bool loaded = table.load();
  for (int i = 1; i <= 4; ++i) {
    const json slot = jf::get(roles, std::to_string(i));
    if (!slot.is_object() || !positiveId(jf::get(slot, "id"))) continue;
    const long long heroId = jf::whole(slot["id"]);
    const json record = firstRecordOf(roles, heroId, slot);
    if (!loaded || !table.has(std::to_string(heroId))) continue;  // a hero without a row
    json full = RolesModel::completeRoleData(heroId, record);
    if (!full.is_object()) continue;
    auto f = Fighter::createFromRole(full, *team, i);
    if (!f) continue;
    f->hp = jf::numAt(full, "hpMax", f->hp);
    f->ap = 0;
    f->weaponSpineName = enemyWeaponSkin(heroId, jf::get(record, "weapon"));
  }
  if (loaded) table.unload();
  return team;
}

// Same starting state as recordSide, but position holds only hero ids, and the role and weapon
// data come from the player's own roles. A fighter without a worn weapon gets an empty skin name.
std::shared_ptr<Team> revengeSide(const json& position) {
  auto team = Team::create("left");
  auto roles = GameData::getInstance().getRoles();
  if (!position.is_object() || !roles) return team;
  for (int i = 1; i <= 4; ++i) {
    const json id = jf::get(position, std::to_string(i), 0);
    if (!positiveId(id)) continue;
    auto record = roles->getRoleByID(jf::whole(id));
    if (!record || !record->is_object()) continue;  // a hero no longer owned
    auto f = Fighter::createFromRole(*record, *team, i);
    if (!f) continue;
    f->hp = jf::numAt(*record, "hpMax", f->hp);
    f->ap = 0;
    auto weapon = roles->getWeaponWearedById(jf::whole(id));
    f->weaponSpineName = weapon ? skinAt(jf::get(*weapon, "spineName"), jf::get(*weapon, "starLv")) : "";
  }
  return team;
}

// A smaller rank number is better, so going from 50 to 30 shows the up icon.
RankChangeLook rankChangeLook(const json& rank, const json& lastResultRank) {
  RankChangeLook look;
  const double now = jf::num(rank), last = jf::num(lastResultRank);
  if (last > now) {
    look.iconShown = true;
    look.icon = kUpImage;
  } else if (last == now) {
    look.iconShown = false;
    look.labelText = "(与昨天一样)";
  } else {
    look.iconShown = true;
    look.icon = kDownImage;
  }
  // A last rank of -1 hides both icon and label. It must follow the comparison, which would
  // otherwise leave the down icon showing for -1 against a rank of 30.
  if (jf::isNum(lastResultRank) && last == -1) {
    look.iconShown = false;
    look.labelShown = false;
  }
  return look;
}

std::string rankBadge(long long n) {
  switch (n) {
    case 1: return "ui/ranking/ranking_gold.png";
    case 2: return "ui/ranking/ranking_silver.png";
    case 3: return "ui/ranking/ranking_tong.png";
    default: return "";
  }
}

// Here n is the number of the refresh about to be bought. The first two cost 10, then the price
// rises by 50 every second refresh: doneToday 2 and 3 give 50, 4 and 5 give 100. The clamp treats
// negative counts as 0 and keeps the sum and product from overflowing.
long long honourRefreshCost(long long doneToday) {
  const long long n = std::clamp<long long>(doneToday, 0, 1000000000) + 1;
  if (n <= 2) return 10;
  return 50 * ((n - 1) / 2);
}

std::string honourRefreshQuestion(long long doneToday) {
  return "是否花费" + std::to_string(honourRefreshCost(doneToday)) + "荣誉币进行刷新?  本日已刷新（" +
         std::to_string(doneToday) + "）次";
}

// Positions 1 to 4 are priced from ArenaFixedConf and 5 to 12 from ArenaExchangeConf. A result of
// 0 means no price was found, whether from a bad position, an unusable id, a failed load or a
// missing row.
long long honourUnitPrice(int position, const json& itemId) {
  const std::string key = idText(itemId);
  if (key.empty() || position < 1 || position > 12) return 0;
  auto priceIn = [&key](auto& table) -> long long {
    if (!table.load()) return 0;
    long long price = 0;
    // The price is copied out while the table is still loaded, as row is a pointer obtained from
    // it.
    if (table.has(key))
      if (const json* row = table.get(key)) price = jf::wholeAt(*row, "price");
    table.unload();
    return price;
  };
  if (position <= 4) {
    ArenaFixedConf t;
    return priceIn(t);
  }
  ArenaExchangeConf t;
  return priceIn(t);
}

// The hour is taken in the local time zone of the process: 20:59 still names today, 21:00 already
// names tomorrow.
std::string honourRenewalText(double nowSec) {
  const std::time_t t = static_cast<std::time_t>(wholeSeconds(nowSec));
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_hour < 21 ? "下次自动刷新时间为今日21:00" : "下次自动刷新时间为明日21:00";
}

}  // namespace arena
