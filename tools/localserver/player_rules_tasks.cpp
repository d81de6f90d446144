// Tasks and sweeps, the bounty, boss and solo starts, collection tasks, mail, the sign-ins and
// premium packages.
#include "localserver/player_rules.h"
#include "localserver/player_rules_detail.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace tw::localserver {

using nlohmann::json;
using namespace rules_detail;

namespace {

// Energy comes back one point every five minutes below the cap, as the client counts it.
constexpr long long kEnergyStepMs = 300 * 1000;
// The sweep ticket, one per sweep.
const char* const kSweepTicket = "20001";
constexpr long long kCoinCap = 1999999999;

// A task of the hall: its row and whether it is an elite task or an emergency.
struct TaskRow {
  const json* row = nullptr;
  bool elite = false;
  bool emergency = false;
};

// A list of ids (numbers or numeric texts) holds the id.
bool listHolds(const json& list, const std::string& id) {
  return list.is_array() &&
         std::any_of(list.begin(), list.end(), [&](const json& v) { return std::to_string(whole(v, -1)) == id; });
}

// The list under a key of the player (null when it has none), read without adding the key.
const json& listOf(const json& p, const char* key) {
  static const json none;
  auto it = p.find(key);
  return it != p.end() ? *it : none;
}

// The energy the player holds at `nowMs`: the stored amount and the points come back since its
// `energyTimestamp`, at most the cap; the timestamp moves on by the points given.
long long energyNow(json& p, long long nowMs) {
  const long long max = wholeAt(p, "energyMax");
  long long energy = wholeAt(p, "energy");
  if (energy < max && p.contains("energyTimestamp")) {
    const long long since = wholeAt(p, "energyTimestamp");
    const long long gained = nowMs > since ? (nowMs - since) / kEnergyStepMs : 0;
    if (gained > 0) {
      energy = std::min(max, energy + gained);
      p["energyTimestamp"] = since + gained * kEnergyStepMs;
    }
  }
  p["energy"] = energy;
  return energy;
}

// Takes energy the player holds; leaving the cap starts the clock of the next point.
void takeEnergy(json& p, long long amount, long long nowMs) {
  const long long energy = energyNow(p, nowMs);
  if (energy >= wholeAt(p, "energyMax") && energy - amount < wholeAt(p, "energyMax")) p["energyTimestamp"] = nowMs;
  p["energy"] = energy - amount;
}

// The day's attempts of the tasks with a limit (`allTaskCounter`): the login's counts belong to
// the day its `onceDate` names; on a later day they start again.
json& taskCounter(PlayerState& s, long long day) {
  json& counter = objectAt(s.player, "allTaskCounter");
  auto it = s.daily.find("TaskCounter");
  const long long counted = it != s.daily.end() && it->is_object() ? wholeAt(*it, "day", -1) : -1;
  if (counted != day) {
    if (counted >= 0 || !sameDayAsLogin(s.player, day)) counter = json::object();
    s.daily["TaskCounter"] = json{{"day", day}, {"count", 0}};
  }
  return counter;
}

// The currencies a mail of the player's list may carry, by the login's key.
const char* const kMailCurrencies[] = {"coin", "premium", "arenaCoin", "battleCoin", "bossCoin", "colosseumCoin", "energy"};

// The mail of a player's list (records with `id`) by its id, or null.
json* mailById(json& list, const json& id) {
  if (!list.is_array() || !(id.is_string() || id.is_number())) return nullptr;
  const std::string want = id.is_string() ? id.get<std::string>() : id.dump();
  for (json& m : list) {
    if (!m.is_object() || !m.contains("id")) continue;
    const json& have = m["id"];
    if ((have.is_string() ? have.get<std::string>() : have.dump()) == want) return &m;
  }
  return nullptr;
}

// The end of a promotion: the first six runs of digits of its `endTime` are the local year,
// month, day, hour, minute and second (missing runs 0); nullopt when it has no end.
std::optional<long long> promotionEndMs(const json& row) {
  if (!row.contains("endTime") || !row["endTime"].is_string() || row["endTime"].get<std::string>().empty())
    return std::nullopt;
  const std::string text = row["endTime"].get<std::string>();
  long long parts[6] = {0, 0, 0, 0, 0, 0};
  int n = 0;
  for (std::size_t i = 0; i < text.size() && n < 6;) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    long long v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) v = std::min<long long>(v * 10 + (text[i] - '0'), 1000000);
    parts[n++] = v;
  }
  if (n == 0) return 0;  // no digits: an end long past
  std::tm t{};
  t.tm_year = static_cast<int>(parts[0]) - 1900;
  t.tm_mon = static_cast<int>(parts[1]) - 1;
  t.tm_mday = static_cast<int>(parts[2]);
  t.tm_hour = static_cast<int>(parts[3]);
  t.tm_min = static_cast<int>(parts[4]);
  t.tm_sec = static_cast<int>(parts[5]);
  t.tm_isdst = -1;
  return static_cast<long long>(std::mktime(&t)) * 1000;
}

}  // namespace

bool PlayerRules::decidesTasks(const std::string& name) {
  static const char* const names[] = {"StartTask", "TaskEliteStart", "TaskSweep", "TaskEliteSweep", "pass.PassComplete",
                                      "CancelTask", "email.SeeEmail", "email.GetEmailGoods", "email.DelEmail",
                                      "GetPlayerEmails", "ReadEmail", "GetEmailAccessories", "Day7SighIn",
                                      "TaskCollectionStart", "TaskCollectionComplete", "pay.pay", "TaskHourStart",
                                      "TaskBossStart", "TaskLimitStart"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}

std::optional<json> PlayerRules::answerTasks(const std::string& name, const json& body, const json& file,
                                             PlayerState& s, long long nowMs) {
  json& p = s.player;
  const long long today = dayOf(nowMs);

  // The hall's task of an id: main tasks and emergencies of every chapter, or elite tasks.
  auto taskOf = [&](const std::string& id, bool elite) {
    TaskRow out;
    if (id.empty()) return out;
    for (const auto& [chapter, row] : table("WorldMap").items()) {
      (void)row;
      if (whole(json(chapter), 0) <= 0) continue;
      if (elite) {
        if ((out.row = rowOf(table("Task_Elite_" + chapter), id))) return out.elite = true, out;
        continue;
      }
      if ((out.row = rowOf(table("Task_Main_" + chapter), id))) return out;
      if ((out.row = rowOf(table("Task_important_" + chapter), id))) return out.emergency = true, out;
    }
    return out;
  };
  // Cleared: named in `taskCompleted`, or a main task at or below the highest cleared level.
  auto cleared = [&](const std::string& id, const TaskRow& t) {
    if (listHolds(listOf(p, "taskCompleted"), id)) return true;
    return !t.elite && !t.emergency && whole(json(id), 0) <= wholeAt(p, "maxTaskId");
  };
  // Open as the hall shows it: a cleared task; the first main task above the highest cleared
  // level; an emergency up to the level after it; an elite task once its condition is cleared
  // (a main task of its chapter for condition "0").
  auto open = [&](const std::string& id, const TaskRow& t) {
    if (cleared(id, t)) return true;
    const long long n = whole(json(id), 0), top = wholeAt(p, "maxTaskId");
    if (t.emergency) return n <= top + 1;
    if (t.elite) {
      const std::string cond = t.row->contains("unlockCondition") ? std::to_string(whole((*t.row)["unlockCondition"])) : "0";
      if (cond != "0") return listHolds(listOf(p, "taskCompleted"), cond) || whole(json(cond), 0) <= top;
      // Any main task of the elite task's chapter cleared.
      for (const auto& [chapterKey, row] : table("WorldMap").items()) {
        (void)row;
        if (!rowOf(table("Task_Elite_" + chapterKey), id)) continue;
        for (const auto& [mainId, mainRow] : table("Task_Main_" + chapterKey).items()) {
          (void)mainRow;
          if (listHolds(listOf(p, "taskCompleted"), mainId) || whole(json(mainId), 0) <= top) return true;
        }
      }
      return false;
    }
    // The next main task: the lowest uncleared one above the highest cleared level.
    long long next = 0;
    for (const auto& [chapterKey, row] : table("WorldMap").items()) {
      (void)row;
      for (const auto& [mainId, mainRow] : table("Task_Main_" + chapterKey).items()) {
        (void)mainRow;
        const long long m = whole(json(mainId), 0);
        if (m > top && !listHolds(listOf(p, "taskCompleted"), mainId) && (next == 0 || m < next)) next = m;
      }
    }
    return n == next;
  };

  if (name == "StartTask" || name == "TaskEliteStart") {
    // A run of an open task: its coins (`requireCoin`) and the energy of the whole run
    // (`energy` + `preEnergy`) held; the start takes the coins and `preEnergy`; an elite task
    // counts one of the day's attempts. A level the hall has no row for (the first battle's)
    // starts as the world gives it.
    const std::string id = keyOf(body, "taskId");
    const TaskRow t = taskOf(id, name == "TaskEliteStart");
    if (!t.row) return file.is_null() ? json{{"status", 0}} : file;
    if (!open(id, t)) return refusal("任务尚未解锁");
    const long long coins = wholeAt(*t.row, "requireCoin");
    if (wholeAt(p, "coin") < coins) return refusal("金币不足");
    if (energyNow(p, nowMs) < wholeAt(*t.row, "energy") + wholeAt(*t.row, "preEnergy")) return refusal("体力不足");
    if (t.elite) {
      json& counter = taskCounter(s, today);
      if (wholeAt(counter, id.c_str()) >= wholeAt(*t.row, "count")) return refusal("今天的任务次数已使用完毕");
      counter[id] = wholeAt(counter, id.c_str()) + 1;
    }
    p["coin"] = wholeAt(p, "coin") - coins;
    takeEnergy(p, wholeAt(*t.row, "preEnergy"), nowMs);
    s.daily["Run"] = json{{"day", today}, {"count", 0}, {"taskId", id}, {"elite", t.elite}, {"emergency", t.emergency}};
    json out = file.is_object() ? file : json{{"status", 0}};
    out["coin"] = p["coin"];
    out["energy"] = p["energy"];
    if (t.elite) out["allTaskCounter"] = p["allTaskCounter"];
    return out;
  }

  // The bounty, boss and solo starts, checked as the hall checks them: the start takes the run's
  // `preEnergy` and counts one of the day's attempts where the hall counts it. A bounty or solo
  // start names the difficulty picked (`Task_Hour_Diff`, `Task_Limit_Diff`), whose `energy` and
  // `preEnergy` are the run's; a boss run costs no energy at the start.
  if (name == "TaskHourStart" || name == "TaskBossStart" || name == "TaskLimitStart") {
    // The server's day's bounty slots (the world's "TaskHourGet") are under `TaskHourList`.
    // A row without `difficultyGroup` offers no difficulty.
    const std::string id = keyOf(body, "taskId");
    json out = file.is_object() ? file : json{{"status", 0}};
    if (name == "TaskBossStart") {
      // Attempts counted under the task's id in `allTaskCounter`, as the hall counts them.
      const json* row = id.empty() ? nullptr : rowOf(table("Task_Boss"), id);
      if (!row) return refusal("任务不存在");
      const long long coins = std::max<long long>(0, wholeAt(*row, "requireCoin"));
      if (wholeAt(p, "coin") < coins) return refusal("金币不足");
      json& counter = taskCounter(s, today);
      if (wholeAt(counter, id.c_str()) >= wholeAt(*row, "count")) return refusal("今天的任务次数已使用完毕");
      counter[id] = wholeAt(counter, id.c_str()) + 1;
      s.daily.erase("Run");
      if (coins > 0) out["coin"] = p["coin"] = wholeAt(p, "coin") - coins;
      out["allTaskCounter"] = p["allTaskCounter"];
      return out;
    }
    const bool hour = name == "TaskHourStart";
    const json* diff = id.empty() ? nullptr : rowOf(table(hour ? "Task_Hour_Diff" : "Task_Limit_Diff"), id);
    if (!diff) return refusal("任务不存在");
    const json& tasks = table(hour ? "Task_Hour" : "Task_Limit");
    // The tasks that offer the difficulty: for a bounty, the day's slots that hold one.
    std::vector<std::pair<std::string, std::string>> offering;  // (task id, bounty slot index)
    if (hour) {
      const auto list = s.daily.find("TaskHourList");
      if (list != s.daily.end() && list->is_array())
        for (std::size_t slot = 1; slot <= 2 && slot <= list->size(); ++slot) {
          const long long task = whole((*list)[slot - 1], 0);
          const json* row = task > 0 ? rowOf(tasks, std::to_string(task)) : nullptr;
          if (row && listHolds(listOf(*row, "difficultyGroup"), id))
            offering.emplace_back(std::to_string(task),
                                  std::to_string(whole(list->size() > 2 ? (*list)[2] : json(0), 0) + static_cast<long long>(slot)));
        }
    } else {
      for (const auto& [taskId, row] : tasks.items())
        if (row.is_object() && listHolds(listOf(row, "difficultyGroup"), id))
          offering.emplace_back(taskId, "");
      // A difficulty several solo tasks offer names none of them: the start is the world's.
      if (offering.size() > 1) return file.is_null() ? json{{"status", 0}} : file;
    }
    if (offering.empty()) return refusal("任务不存在");
    const json* task = rowOf(tasks, offering.front().first);
    if (hour) {
      const std::string cond = diff->contains("unlockCondition") ? keyOf(*diff, "unlockCondition") : "0";
      if (cond != "0" && !cond.empty() && !listHolds(listOf(p, "taskCompleted"), cond) &&
          whole(json(cond), 0) > wholeAt(p, "maxTaskId"))
        return refusal("任务尚未解锁");
    } else {
      const std::string clazz = std::to_string(wholeAt(*task, "clazz"));
      const json& roles = listOf(p, "roles");
      if (!roles.is_object() || !roles.contains(clazz)) return refusal("角色未解锁");
    }
    // The coins the run asks (`requireCoin` of the difficulty, else of the task), as the hall pays.
    const long long coins = std::max<long long>(0, wholeAt(diff->contains("requireCoin") ? *diff : *task, "requireCoin"));
    if (wholeAt(p, "coin") < coins) return refusal("金币不足");
    const long long preEnergy = wholeAt(*diff, "preEnergy", hour ? 2 : 0);
    if (energyNow(p, nowMs) < wholeAt(*diff, "energy", hour ? 8 : 0) + preEnergy) return refusal("体力不足");
    if (hour) {
      // One start a day per slot, flagged under its slot index in `taskHourCompleteFlag`; the
      // start names no slot, so it takes the first slot of the difficulty not yet flagged.
      json& flags = objectAt(p, "taskHourCompleteFlag");
      auto free = std::find_if(offering.begin(), offering.end(),
                               [&](const auto& o) { return !(flags.contains(o.second) && flags[o.second] == true); });
      if (free == offering.end()) return refusal("今天的任务次数已使用完毕");
      flags[free->second] = true;
      out["taskHourCompleteFlag"] = flags;
    } else {
      // Attempts counted under the solo task's id in `allTaskCounter`, as the hall counts them.
      json& counter = taskCounter(s, today);
      const std::string base = offering.front().first;
      if (wholeAt(counter, base.c_str()) >= wholeAt(*task, "count")) return refusal("今天的任务次数已使用完毕");
      counter[base] = wholeAt(counter, base.c_str()) + 1;
      out["allTaskCounter"] = p["allTaskCounter"];
    }
    takeEnergy(p, preEnergy, nowMs);
    s.daily.erase("Run");
    if (coins > 0) out["coin"] = p["coin"] = wholeAt(p, "coin") - coins;
    out["energy"] = p["energy"];
    return out;
  }

  if (name == "TaskSweep" || name == "TaskEliteSweep") {
    // A sweep of a task cleared with its sub-task: a sweep ticket, the run's energy and its
    // coins; it gives the task's `rewardCoin`, the energy as player experience and the world's
    // drops; an elite task counts one of the day's attempts. The reply is the list of drops.
    const bool elite = name == "TaskEliteSweep";
    const std::string id = keyOf(body, "taskId");
    const TaskRow t = taskOf(id, elite);
    if (!t.row) return refusal("任务不存在");
    if (!cleared(id, t) || !listHolds(listOf(p, "subTaskCompleted"), id)) return refusal("该任务尚不能扫荡");
    json& counter = taskCounter(s, today);
    if (elite && wholeAt(counter, id.c_str()) >= wholeAt(*t.row, "count")) return refusal("今天的任务次数已使用完毕");
    json& props = objectAt(p, "props");
    if (wholeAt(props, kSweepTicket) < 1) return refusal("扫荡劵不足");
    const long long energy = wholeAt(*t.row, "energy") + wholeAt(*t.row, "preEnergy");
    if (energyNow(p, nowMs) < energy) return refusal("体力不足");
    const long long coins = wholeAt(*t.row, "requireCoin");
    if (wholeAt(p, "coin") < coins) return refusal("金币不足");
    takeEnergy(p, energy, nowMs);
    p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") - coins + std::max<long long>(0, wholeAt(*t.row, "rewardCoin")));
    props[kSweepTicket] = wholeAt(props, kSweepTicket) - 1;
    if (elite) counter[id] = wholeAt(counter, id.c_str()) + 1;
    // The experience, level by level as the level table gives: each level raises the energy
    // cap and gives its free energy.
    p["exp"] = wholeAt(p, "exp") + energy;
    const json& levels = table("PlayerExp");
    for (long long lv = wholeAt(p, "lv", 1); lv < static_cast<long long>(levels.size()); ++lv) {
      const json* cur = rowOf(levels, std::to_string(lv));
      const json* next = rowOf(levels, std::to_string(lv + 1));
      if (!cur || !next || wholeAt(p, "exp") < wholeAt(*cur, "experience")) break;
      p["exp"] = wholeAt(p, "exp") - wholeAt(*cur, "experience");
      p["lv"] = lv + 1;
      p["energyMax"] = wholeAt(*next, "energyMax", wholeAt(p, "energyMax"));
      p["energy"] = wholeAt(p, "energy") + wholeAt(*cur, "freeEnergy");
    }
    const json drops = file.is_array() ? file : json::array();
    json booked;
    for (const json& d : drops)
      if (d.is_object() && wholeAt(d, "id") > 0) grant(p, wholeAt(d, "id"), std::max<long long>(1, wholeAt(d, "count", 1)), booked);
    return drops;
  }

  if (name == "pass.PassComplete") {
    // The won run's knowledge points, and the level it ran cleared: a main task raises the
    // highest cleared level, an elite task or an emergency is named in `taskCompleted`.
    const json reply = file.is_null() ? json{{"status", 0}} : file;
    follow(name, reply, s);
    auto run = s.daily.find("Run");
    if (wholeAt(reply, "status") == 0 && run != s.daily.end() && run->is_object() && (*run)["taskId"].is_string()) {
      const std::string id = (*run)["taskId"].get<std::string>();
      const bool mainTask = (*run)["elite"] != true && (*run)["emergency"] != true;
      if (mainTask) {
        if (whole(json(id), 0) > wholeAt(p, "maxTaskId"))
          p["maxTaskId"] = p["maxTaskId"].is_string() ? json(id) : json(whole(json(id)));
      } else if (!listHolds(listOf(p, "taskCompleted"), id)) {
        json& done = p["taskCompleted"];
        if (!done.is_array()) done = json::array();
        done.push_back(whole(json(id)));
      }
      s.daily.erase("Run");
    }
    return reply;
  }

  if (name == "CancelTask") {
    // The run given up (or lost) ends: its end clears nothing.
    s.daily.erase("Run");
    return file.is_null() ? json{{"status", 0}} : file;
  }

  // The mailbox keyed by send time ("email.SeeEmail"): the server keeps the mails it showed (the
  // world's, the first time) under the player's `email`; a mail is read once opened, its goods
  // are given once, and a deleted mail is gone.
  if (name == "email.SeeEmail") {
    if (!p["email"].is_object())
      p["email"] = file.is_object() && file.contains("email") && file["email"].is_object() ? file["email"] : json::object();
    json out = file.is_object() ? file : json{{"status", 0}};
    out["email"] = p["email"];
    return out;
  }
  if (name == "email.GetEmailGoods" || name == "email.DelEmail") {
    const std::string key = keyOf(body, "emailTimes");
    json* box = p.contains("email") && p["email"].is_object() ? &p["email"] : nullptr;
    if (key.empty() || !box || !box->contains(key) || !(*box)[key].is_object()) return refusal("邮件不存在");
    json& mail = (*box)[key];
    json out = file.is_object() ? file : json{{"status", 0}};
    if (name == "email.DelEmail") {
      box->erase(key);
      return out;
    }
    mail["isNew"] = false;
    if (!(body.contains("getGoods") && body["getGoods"] == true)) return out;
    if (mail.contains("isGetGoods") && mail["isGetGoods"] == true) return refusal("附件已领取");
    // The goods as the client credits them: coins to `token`, premium, knowledge points and
    // lucky coins to their counters, gifts to `gift`, any other item to its kind.
    if (mail["goods"].is_array())
      for (const json& g : mail["goods"]) {
        const long long item = wholeAt(g, "item"), count = std::max<long long>(0, wholeAt(g, "num"));
        const char* counter = item == 50001   ? "token"
                              : item == 50002 ? "premium"
                              : item == 50003 ? "point"
                              : item == 50004 ? "luckCoin"
                                              : nullptr;
        if (counter) {
          p[counter] = wholeAt(p, counter) + count;
          out[counter] = p[counter];
        } else if (rowOf(table("Gift"), std::to_string(item))) {
          json& gifts = objectAt(p, "gift");
          const std::string id = std::to_string(item);
          gifts[id] = wholeAt(gifts, id.c_str()) + count;
          out["gift"][id] = gifts[id];
        } else if (item > 0) {
          grant(p, item, count, out);
        }
      }
    mail["isGetGoods"] = true;
    return out;
  }

  // The player's list of mails by id ("GetPlayerEmails"): kept under the player's `emails`
  // (the world's, the first time); reading marks a mail without attachments read; a claim
  // gives the mail's currencies and items once and answers the items with their counts.
  auto attached = [](const json& mail) {
    for (const char* c : kMailCurrencies)
      if (wholeAt(mail, c) > 0) return true;
    return mail.contains("items") && mail["items"].is_object() && !mail["items"].empty();
  };
  if (name == "GetPlayerEmails") {
    if (!p["emails"].is_array()) {
      const json& list = file.is_array() ? file : file.is_object() && file.contains("emails") ? file["emails"] : json();
      p["emails"] = list.is_array() ? list : json::array();
    }
    if (file.is_object()) {
      json out = file;
      out["emails"] = p["emails"];
      return out;
    }
    return p["emails"];
  }
  if (name == "ReadEmail" || name == "GetEmailAccessories") {
    json* mail = body.is_object() && body.contains("emailId") ? mailById(p["emails"], body["emailId"]) : nullptr;
    if (!p["emails"].is_array()) p.erase("emails");
    if (!mail) return refusal("邮件不存在");
    if (name == "ReadEmail") {
      if (!attached(*mail)) (*mail)["read"] = true;
      return file.is_object() ? file : json{{"status", 0}};
    }
    if (mail->contains("getAccessories") && (*mail)["getAccessories"] == true) return refusal("附件已领取");
    for (const char* c : kMailCurrencies)
      if (wholeAt(*mail, c) > 0) p[c] = std::min(kCoinCap, wholeAt(p, c) + wholeAt(*mail, c));
    json out = json::array();
    json booked;
    if ((*mail)["items"].is_object())
      for (const auto& [id, count] : (*mail)["items"].items()) {
        const long long item = whole(json(id), 0), n = std::max<long long>(0, whole(count, 0));
        if (item <= 0) continue;
        grant(p, item, n, booked);
        out.push_back(json{{"id", item}, {"count", n}});
      }
    (*mail)["getAccessories"] = true;
    (*mail)["read"] = true;
    return out;
  }

  if (name == "TaskCollectionStart" || name == "TaskCollectionComplete") {
    // A collection task: an idle hero of the roster starts a task of the table that no hero runs
    // and whose day's uses (`allTaskCounter`) are not used up; the reply is the start time and
    // the hero's capacity (the world's `capacity`). Once the task's hours are over, its hero
    // harvests the world's amount once: coins, the material or the prop of the row; the use
    // counts and the hero is idle again.
    json& roles = objectAt(p, "roles");
    const std::string roleId = keyOf(body, "roleId");
    json* hero = !roleId.empty() && roleId != "0" && roles.contains(roleId) && roles[roleId].is_object() ? &roles[roleId] : nullptr;
    json& counter = taskCounter(s, today);
    if (name == "TaskCollectionStart") {
      const std::string id = keyOf(body, "taskId");
      if (roleId.empty() || roleId == "0" || id.empty() || id == "0") return refusal("采集任务参数错误");
      const json* row = rowOf(table("HandBookDefaultConf"), id);
      if (!row) return refusal("采集任务不存在");
      if (!hero) return refusal("没有这只喵");
      if (wholeAt(*hero, "curTaskCollection") != 0) return refusal("这只喵正在采集");
      for (const auto& [other, rec] : roles.items())
        if (rec.is_object() && std::to_string(wholeAt(rec, "curTaskCollection")) == id) return refusal("该采集任务正在进行");
      if (wholeAt(counter, id.c_str()) >= wholeAt(*row, "count")) return refusal("今天的任务次数已使用完毕");
      const long long capacity = file.is_object() && file.contains("capacity") ? wholeAt(file, "capacity", 100) : 100;
      (*hero)["curTaskCollection"] = whole(json(id));
      (*hero)["taskCollectionStartTimestamp"] = nowMs;
      (*hero)["collectTaskFC"] = capacity;
      return json::array({nowMs, capacity});
    }
    if (!hero || wholeAt(*hero, "curTaskCollection") == 0) return refusal("这只喵没有在采集");
    const std::string id = std::to_string(wholeAt(*hero, "curTaskCollection"));
    const json* row = rowOf(table("HandBookDefaultConf"), id);
    if (!row) return refusal("采集任务不存在");
    const long long hourMs = 3600 * 1000;
    if (nowMs < wholeAt(*hero, "taskCollectionStartTimestamp") + wholeAt(*row, "duration") * hourMs)
      return refusal("采集尚未完成");
    const long long amount = std::max<long long>(0, whole(file, 0));
    json booked;
    if (wholeAt(*row, "isCoin") != 0) p["coin"] = std::min(kCoinCap, wholeAt(p, "coin") + amount);
    const long long material = wholeAt(*row, "isMaterial", 10000), prop = wholeAt(*row, "isProp", 20000);
    if (material != 10000 && material != 0) grant(p, material, amount, booked);
    if (prop != 20000 && prop != 0) grant(p, prop, amount, booked);
    counter[id] = wholeAt(counter, id.c_str()) + 1;
    (*hero)["curTaskCollection"] = 0;
    (*hero)["taskCollectionStartTimestamp"] = 0;
    return json(amount);
  }

  if (name == "pay.pay") {
    // A premium package (the purchase itself is paid outside the game): its premium, and its
    // promotion's `freePremium` while the promotion holds by the server's clock and its bonus
    // purchases (`frequency`) are not used up; the package's own premium counts toward VIP.
    const std::string id = keyOf(body, "premiumNum");
    const json* row = id.empty() ? nullptr : rowOf(table("BuyPremium"), id);
    if (!row) return refusal("充值档位不存在");
    const long long premium = std::max<long long>(0, wholeAt(*row, "premium"));
    const std::string promotion = std::to_string(wholeAt(*row, "preferential"));
    const json* pref = rowOf(table("Preferential"), promotion);
    json& record = objectAt(p, "premiumPreferentialRecord");
    long long bonus = 0;
    if (pref) {
      const auto end = promotionEndMs(*pref);
      const long long bought = wholeAt(record, promotion.c_str());
      if (end && nowMs / 1000 <= *end / 1000 && bought < wholeAt(*pref, "frequency"))
        bonus = std::max<long long>(0, wholeAt(*pref, "freePremium"));
      if (wholeAt(*pref, "frequency") > 0) record[promotion] = bought + 1;
    }
    p["premium"] = std::min(kCoinCap, wholeAt(p, "premium") + premium + bonus);
    p["curVipPremium"] = wholeAt(p, "curVipPremium") + premium;
    // The VIP level: one below the first row whose `reCharge` is above the sum (the top level
    // past the last row).
    const json& levels = table("VipPrivilege");
    long long vip = kVipTop;
    for (long long r = 1; r <= static_cast<long long>(levels.size()); ++r) {
      const json* lv = rowOf(levels, std::to_string(r));
      if (lv && wholeAt(*lv, "reCharge") > wholeAt(p, "curVipPremium")) {
        vip = std::max<long long>(0, wholeAt(*lv, "id", r) - 2);
        break;
      }
    }
    p["vip"] = vip;
    json out = file.is_object() ? file : json{{"status", 0}};
    out["premium"] = p["premium"];
    out["curVipPremium"] = p["curVipPremium"];
    out["vip"] = vip;
    out["premiumPreferentialRecord"] = record;
    return out;
  }

  if (name == "Day7SighIn") {
    // Once a day, seven days in all: day `day7SighCount` + 1 of the table gives its premium and
    // its items (an id listed twice once, with its later count); the reply lists the items. The
    // login's `today7SighInFlag` belongs to the day its `onceDate` names.
    if (!s.daily.contains("Day7SighIn")) {
      const json& flag = listOf(p, "today7SighInFlag");
      const bool taken = flag == true || whole(flag, 0) == 1;
      s.daily["Day7SighIn"] = json{{"day", today}, {"count", taken && sameDayAsLogin(p, today) ? 1 : 0}};
    }
    if (todays(s, "Day7SighIn", today) > 0) return refusal("今日已签到");
    const long long taken = wholeAt(p, "day7SighCount");
    const json* row = rowOf(table("Day7Activity"), std::to_string(taken + 1));
    if (taken >= 7 || !row) return refusal("七日签到已完成");
    std::vector<std::pair<long long, long long>> items;
    if ((*row)["itemGroup"].is_array())
      for (const json& g : (*row)["itemGroup"]) {
        const long long item = wholeAt(g, "id"), n = std::max<long long>(0, wholeAt(g, "num"));
        if (item <= 0) continue;
        auto same = std::find_if(items.begin(), items.end(), [&](const auto& e) { return e.first == item; });
        if (same != items.end()) same->second = n;
        else items.emplace_back(item, n);
      }
    p["premium"] = wholeAt(p, "premium") + std::max<long long>(0, wholeAt(*row, "premium"));
    json out = json::array();
    json booked;
    for (const auto& [item, n] : items) {
      grant(p, item, n, booked);
      out.push_back(json{{"id", item}, {"count", n}});
    }
    p["day7SighCount"] = taken + 1;
    p["today7SighInFlag"] = 1;
    countOne(s, "Day7SighIn", today);
    return out;
  }

  return std::nullopt;
}

}  // namespace tw::localserver
