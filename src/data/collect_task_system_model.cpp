/*
 * Counts down running collection tasks and keeps the matching fields in the hero roster. Records
 * are keyed by task id text and come either from the login heroes or from accept; each tick then
 * rewrites their text and done flag from server time, which is the device clock plus TDOA. The
 * countdown runs only between openTasksTimeUpdate and closeTasksTimeUpdate. The RolesModel methods
 * at the end write the hero fields from which the constructor rebuilds its records, and hold the
 * fight capacity kept for a task.
 */
#include "data/collect_task_system_model.h"

#include <cmath>

#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"

using nlohmann::json;

namespace {

std::string key(const json& id) { return ConfId(id).key(); }

// Pads only 0 to 9; 100 hours stay "100".
std::string twoDigits(long long v) { return (v >= 0 && v <= 9 ? "0" : "") + std::to_string(v); }

}  // namespace

// The upper bound also keeps the later conversion of hours to a whole number in range.
bool CollectTaskSystemModel::usableDuration(const json& row) {
  const json d = jf::get(row, "duration");
  return d.is_number() && std::isfinite(jf::num(d)) && jf::num(d) > 0 && jf::num(d) < 1e6;
}

// Shows whole hours only, so 1.5 gives "01:00:00" until a tick computes the real remainder.
std::string CollectTaskSystemModel::durationText(double hours) {
  return twoDigits(static_cast<long long>(std::trunc(hours))) + ":00:00";
}

// 3725 seconds give 1 hour, 2 minutes and 5 seconds; negative input counts as 0.
CollectTaskSystemModel::AllTime CollectTaskSystemModel::split(long long seconds) {
  AllTime t;
  if (seconds < 0) seconds = 0;
  t.hour = seconds / 3600;
  t.min = (seconds % 3600) / 60;
  t.secends = seconds % 60;
  return t;
}

std::string CollectTaskSystemModel::timeText(const AllTime& t) {
  return twoDigits(t.hour) + ":" + twoDigits(t.min) + ":" + twoDigits(t.secends);
}

CollectTaskSystemModel::CollectTaskSystemModel(const json& roles) {
  // The table is read only when a task is running (a login without one reads no file).
  TaskCollectConf table;
  // Two flags, so that a failed load is not repeated for every hero with a task.
  bool tried = false, loaded = false;
  if (roles.is_object())
    for (const auto& [heroKey, hero] : roles.items()) {
      if (!hero.is_object()) continue;
      const json task = jf::get(hero, "curTaskCollection", 0);
      if (!jf::isNum(task) && !task.is_string()) continue;
      if (jf::isNum(task) && jf::num(task) == 0) continue;
      const std::string id = key(task);
      // A missing field, 0, "0" and empty text all mean that the hero has no task.
      if (id.empty() || id == "0") continue;
      if (!tried) {
        tried = true;
        loaded = table.load();
      }
      // The loaded test must come first, since has() throws on a table without a dictionary.
      const json* row = loaded && table.has(id) ? table.get(id) : nullptr;
      if (!row) {
        GameNotice::toast("id为" + id + "的任务不存在");
        continue;
      }
      if (!usableDuration(*row)) {
        GameNotice::toast("id为" + id + "的任务数据表中持续时间填写错误");
        continue;
      }
      Record r;
      r.roleId = heroKey;
      r.taskCollectionStartTimestamp = jf::numAt(hero, "taskCollectionStartTimestamp");
      r.duration = jf::num(jf::get(*row, "duration"));
      r.timeShow = durationText(r.duration);
      list[id] = std::move(r);
    }
  if (loaded) table.unload();
}

// The scheduled callback captures this object, so it must be stopped before the object goes.
CollectTaskSystemModel::~CollectTaskSystemModel() { closeTasksTimeUpdate(); }

const CollectTaskSystemModel::Record* CollectTaskSystemModel::find(const json& taskId) const {
  auto it = list.find(key(taskId));
  return it == list.end() ? nullptr : &it->second;
}

bool CollectTaskSystemModel::isTaskBegin(const json& taskId) const { return find(taskId) != nullptr; }

bool CollectTaskSystemModel::isTaskComplete(const json& taskId) const {
  const Record* r = find(taskId);
  return r && r->isTimeEnough;
}

bool CollectTaskSystemModel::isTaskCompleted(const json& taskId) const { return isTaskComplete(taskId); }

std::string CollectTaskSystemModel::getTaskStringTimeById(const json& taskId) const {
  const Record* r = find(taskId);
  return r ? r->timeShow : std::string();
}

// The pointer leads into the map entry and dies with finishTask; a tick with time remaining
// overwrites what the caller set.
CollectTaskSystemModel::AllTime* CollectTaskSystemModel::getTaskAllTimeById(const json& taskId) {
  auto it = list.find(key(taskId));
  return it == list.end() ? nullptr : &it->second.allTime;
}

// An existing record for the task is replaced whole, so its done flag and remaining parts start
// afresh until the next tick.
void CollectTaskSystemModel::accept(const json& taskId, const json& roleId, double startMs, double durationHours) {
  Record r;
  r.roleId = roleId;
  r.taskCollectionStartTimestamp = startMs;
  r.duration = durationHours;
  r.timeShow = durationText(durationHours);
  list[key(taskId)] = std::move(r);
}

void CollectTaskSystemModel::finishTask(const json& taskId) { list.erase(key(taskId)); }

void CollectTaskSystemModel::tick(double deviceNowSeconds) {
  const double serverNow = std::floor(deviceNowSeconds) + TDOA;
  for (auto& [id, r] : list) {
    (void)id;
    // The start is in milliseconds, the clock in seconds. A start of 1000000 with server time 1600
    // gives 600 elapsed; a one-hour task then has 3000 left, shown as "00:50:00".
    const double elapsed = std::trunc(serverNow - r.taskCollectionStartTimestamp / 1000.0);
    const double remaining = r.duration * 3600.0 - elapsed;
    if (remaining <= 0) {
      // Only the text and the flag change here; allTime keeps its previous parts.
      r.timeShow = "00:00:00";
      r.isTimeEnough = true;
      continue;
    }
    // Set again on every tick, so a record returns to running if the clock or TDOA moves back.
    r.isTimeEnough = false;
    AllTime t;
    // Whole seconds are split with integer arithmetic, avoiding the rounding of the fractional
    // path; the limit keeps the cast exact.
    if (remaining == std::floor(remaining) && remaining < 9e15) {
      t = split(static_cast<long long>(remaining));
    } else {
      // A fractional duration: hours, then minutes, then seconds from the fractions, a second
      // that falls short only by rounding counted whole.
      const double h = std::floor(remaining / 3600.0);
      const double mAll = (remaining / 3600.0 - h) * 60.0;
      const double m = std::floor(mAll);
      const double sAll = (mAll - m) * 60.0;
      double s = std::floor(sAll);
      t.hour = static_cast<long long>(h);
      t.min = static_cast<long long>(m);
      // For 119.995 seconds the parts are 1 minute and 59.995 seconds, which becomes 60 and
      // carries to "00:02:00". The carries must run from seconds to minutes to hours, as 3599.995
      // passes through both.
      if (sAll - s > 0.99) s += 1;
      t.secends = static_cast<long long>(s);
      if (t.secends >= 60) {
        t.secends = 0;
        ++t.min;
      }
      if (t.min >= 60) {
        t.min = 0;
        ++t.hour;
      }
    }
    r.allTime = t;
    r.timeShow = timeText(t);
  }
}

void CollectTaskSystemModel::openTasksTimeUpdate() {
  // TDOA must be fresh before the first tick; without a player the earlier value stays. Closing
  // first leaves one schedule however often this is called, and the direct tick fills the texts
  // without a second's wait.
  if (auto p = GameData::getInstance().getPlayer()) TDOA = p->TDOA;
  closeTasksTimeUpdate();
  tick(GameNotice::now());
  handle_ = tw::Director::getInstance()->getScheduler().schedule(
      [this](float) { tick(GameNotice::now()); }, this, 1.0f);
}

void CollectTaskSystemModel::closeTasksTimeUpdate() {
  if (!handle_) return;
  tw::Director::getInstance()->getScheduler().unschedule(handle_);
  handle_ = 0;
}

json& CollectTaskSystemModel::taskTable() {
  if (!table_) {
    TaskCollectConf table;
    // Set before loading, so a failed load leaves an empty table that is not tried again. The rows
    // are copied, which keeps the caller's edits out of the shared dictionary.
    table_ = json::object();
    if (table.load()) {
      if (auto d = table.dictionary(); d && d->is_object()) *table_ = *d;
      table.unload();
    }
  }
  return *table_;
}

// ---------------------------------------------------------------- the roster's collection state

void RolesModel::beiginCollectTask(const json& id, double startMs, const json& taskId) {
  // Unknown heroes are ignored. The task id is stored as a number or as key text, both of which
  // the constructor above accepts.
  json* r = find(id);
  if (!r) return;
  (*r)["curTaskCollection"] = jf::isNum(taskId) ? jf::number(jf::num(taskId)) : json(key(taskId));
  (*r)["taskCollectionStartTimestamp"] = jf::number(startMs);
}

void RolesModel::saveCollectTaskFC(const json& id, const json& capacity) {
  json* r = find(id);
  // A capacity that is not a number leaves the kept one untouched.
  if (!r || !jf::isNum(capacity)) return;
  (*r)["collectTaskFC"] = capacity;
}

// Prefers the capacity kept for the task and falls back to the hero's current one; an unknown hero
// gives 0.
double RolesModel::getRoleBeginCollectTaskFcbyRoleId(const json& id) const {
  const json* r = find(id);
  if (!r) return 0;
  const json kept = jf::get(*r, "collectTaskFC");
  if (jf::isNum(kept)) return jf::num(kept);
  return static_cast<double>(fightCapacity(*r));
}

// Writes the 0 that readers take as no task, and drops the kept capacity so that it cannot be used
// for the next one.
void RolesModel::endCollectTask(const json& id) {
  json* r = find(id);
  if (!r) return;
  (*r)["curTaskCollection"] = 0;
  r->erase("collectTaskFC");
}

// Fills in the current capacity for heroes on a task that have none kept. Existing numbers stay,
// so repeated calls do not move the value.
void RolesModel::keepRunningCollectTaskFCs() {
  if (!roles.is_object()) return;
  for (auto& [k, r] : roles.items()) {
    (void)k;
    if (!r.is_object() || jf::isNum(jf::get(r, "collectTaskFC"))) continue;
    const json task = jf::get(r, "curTaskCollection", 0);
    if ((jf::isNum(task) && jf::num(task) != 0) || (task.is_string() && !task.get<std::string>().empty() &&
                                                      task.get<std::string>() != "0"))
      r["collectTaskFC"] = fightCapacity(r);
  }
}
