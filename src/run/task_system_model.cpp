/*
 * Works directly on the mission JSON it is given: the constructor lays table rows over the held
 * records, and later changes edit the same object in place. Accepting and finishing first look up
 * the id's kind in the tables, then change the groups, after a successful reply when a request is
 * sent. Every new record enters through store, which hands talk missions on to update. Tables are
 * loaded for a look-up and unloaded after it, so a row that is needed longer is copied out first.
 * The text and list queries build fresh values and leave the groups alone.
 */
#include "run/task_system_model.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/model/map_point.h"
#include "platform/sys/files.h"

using nlohmann::json;

namespace {

constexpr const char* kMain = "mainMission";
constexpr const char* kSide = "feederMission";

// Groups are keyed by text while ids arrive as numbers or text, so both are brought to one form.
// Any other json type gives "", for which rowOf finds no row.
std::string idText(const json& id) {
  if (id.is_string()) return id.get<std::string>();
  if (id.is_number()) return ConfId(id).key();
  return "";
}

// Every field of the row into the record; a row field replaces a server field of that name
// (json values copy deeply).
void merge(json& record, const json& row) {
  if (!record.is_object()) record = json::object();
  if (!row.is_object()) return;
  for (const auto& [k, v] : row.items()) record[k] = v;
}

// The row of that id in a loaded table, or null.
const json* rowOf(const AbstractConf& table, const std::string& id) {
  // The result points at the table's row, so callers read or copy it before they unload the table.
  if (id.empty() || !table.isLoaded() || !table.has(ConfId(id))) return nullptr;
  return table.get(ConfId(id));
}

void mergeGroup(json& group, AbstractConf& table) {
  if (!table.load()) return;
  for (auto& [id, rec] : group.items()) {
    // A record without a row keeps its server fields; one that is not an object becomes an empty
    // object, so that it can be indexed by field name later.
    if (const json* row = rowOf(table, id)) merge(rec, *row);
    else if (!rec.is_object()) rec = json::object();
  }
  table.unload();
}

// The first condition of a record or row, or null.
json firstCondition(const json& m) {
  const json cond = jf::get(m, "completeCondition", json::array());
  // Only the first element counts. A list that is missing, empty or not an array gives null, which
  // callers detect with is_object().
  if (cond.is_array() && !cond.empty() && cond[0].is_object()) return cond[0];
  return nullptr;
}

// The `name` of a row of a name table, "" when the table or the row is missing.
std::string nameIn(AbstractConf& table, const json& id) {
  const std::string key = idText(id);
  if (key.empty() || !table.load()) return "";
  std::string out;
  if (const json* row = rowOf(table, key)) out = jf::textAt(*row, "name");
  table.unload();
  return out;
}

// The kind of a mission id: its row and whether it is a main mission; both tables are loaded
// for the look-up and dropped after it.
struct Kind {
  bool found = false;
  bool main = false;
  json row;
};
Kind kindOf(const std::string& id) {
  Kind k;
  TaskStepConf steps;
  if (steps.load()) {
    if (const json* row = rowOf(steps, id)) k = Kind{true, true, *row};
    steps.unload();
  }
  // An id found in both tables counts as a main mission, and the side table is then not loaded at
  // all.
  if (k.found) return k;
  SideTaskConf sides;
  if (sides.load()) {
    if (const json* row = rowOf(sides, id)) k = Kind{true, false, *row};
    sides.unload();
  }
  return k;
}

}  // namespace

// `list` is a reference to the caller's object, so `mission` must outlive the model, and its owner
// sees each change at once.
TaskSystemModel::TaskSystemModel(json& mission) : list(mission) {
  if (!list.is_object()) list = json::object();
  json& mains = jf::slot(list, kMain, json::object());
  json& sides = jf::slot(list, kSide, json::object());
  TaskStepConf steps;
  mergeGroup(mains, steps);
  SideTaskConf sideSteps;
  mergeGroup(sides, sideSteps);
}

json* TaskSystemModel::getCurrentMainTask() {
  json& main = jf::slot(list, kMain, json::object());
  if (main.empty()) return nullptr;
  // The keys are ordered as text, so "10" comes before "9". The pointer is good only while that
  // record stays in the group.
  return &main.begin().value();
}

json* TaskSystemModel::getAllFeederTask() {
  json& side = jf::slot(list, kSide, json::object());
  return side.empty() ? nullptr : &side;
}

json* TaskSystemModel::getTaskInfo(const json& missionId) {
  const std::string id = idText(missionId);
  if (id.empty()) return nullptr;
  for (const char* group : {kMain, kSide}) {
    json& g = jf::slot(list, group, json::object());
    auto it = g.find(id);
    if (it != g.end()) return &*it;
  }
  return nullptr;
}

json* TaskSystemModel::getFeederTaskInfoByPoint(const MapPoint& point) {
  return getFeederTaskInfoByActiveItem(point.activeItem);
}

json* TaskSystemModel::getFeederTaskInfoByActiveItem(const json& activeItem) {
  json& side = jf::slot(list, kSide, json::object());
  for (auto& [id, rec] : side.items()) {
    const json deliver = jf::get(rec, "taskDeliver");
    // Json values are compared here, so the number 5 does not match the text "5", whereas
    // `matchMap` is turned into text before its test. Without the null test, a record lacking
    // `taskDeliver` would match a null active item.
    if (!rec.is_object() || deliver.is_null() || deliver != activeItem) continue;
    const json cond = firstCondition(rec);
    if (cond.is_object() && idText(jf::get(cond, "matchMap")) == TASK_ID) return &rec;
  }
  return nullptr;
}

void TaskSystemModel::update(const json& levelId, const json& targetId) {
  const std::string level = idText(levelId);
  for (const char* group : {kMain, kSide}) {
    json& g = jf::slot(list, group, json::object());
    for (auto& [id, rec] : g.items()) {
      const json cond = firstCondition(rec);
      if (!cond.is_object()) continue;
      const long long variety = jf::wholeAt(cond, "completeVariety", 0);
      if (variety != TASKFINISH_KILLMONSTER && variety != TASKFINISH_GETGOODS && variety != TASKFINISH_TALKPERSON)
        continue;
      if (idText(jf::get(cond, "matchMap")) != level || jf::get(cond, "id") != targetId) continue;
      const long long num = jf::wholeAt(cond, "num", 0);
      long long progress = jf::wholeAt(rec, "progress", 0) + 1;
      // Progress stops at `num`: with `num` 3, a step from 2 gives 3 and finishes the mission, and
      // one more step computes 4 and is set back to 3. A missing `num` reads as 0, so the first
      // step finishes the mission with progress 0.
      if (progress >= num) {
        progress = num;
        rec["state"] = TASK_STATUS_FINISH;
      }
      rec["progress"] = progress;
    }
  }
}

void TaskSystemModel::store(bool main, const std::string& id, const json& row) {
  json& g = jf::slot(list, main ? kMain : kSide, json::object());
  // The defaults go in before the row is merged, so a row that has its own `state` or `progress`
  // overrides them.
  json record = {{"state", TASK_STATUS_NOT_FINISH}, {"progress", 0}};
  merge(record, row);
  // A record already held under this id is replaced, and its progress is lost.
  g[id] = std::move(record);
  // The record must be in its group by now, since update counts only held missions. That call
  // counts every held mission with the same target on TASK_ID, not just the new one, and a talk
  // mission whose `matchMap` is another level stays at 0.
  const json cond = firstCondition(row);
  if (cond.is_object() && jf::wholeAt(cond, "completeVariety", 0) == TASKFINISH_TALKPERSON)
    update(TASK_ID, jf::get(cond, "id"));
}

void TaskSystemModel::acceptTask(const json& missionId, bool send, std::function<void()> done) {
  const std::string id = idText(missionId);
  Kind kind = kindOf(id);
  if (!kind.found) return;
  // The row travels in the closure by value, so no table has to be loaded when the reply arrives.
  // The lifeline is tested before any member is used, because the model may be gone by then; in
  // that case `done` does not run either.
  auto finish = [this, alive = lifeline(), id, kind, done = std::move(done)]() {
    if (!alive.held()) return;
    store(kind.main, id, kind.row);
    if (done) done();
  };
  // Without a request the record is stored and `done` has run before acceptTask returns, so the
  // caller must be ready for it at once.
  if (!send) {
    finish();
    return;
  }
  auto onReply = [finish](const json&, bool ok) {
    if (ok) finish();
  };
  if (kind.main) netRequest_MainMissionAccept(missionId, onReply);
  else netRequest_FeederMissionAccept(missionId, onReply);
}

void TaskSystemModel::finishTask(const json& missionId, std::function<void()> done) {
  const std::string id = idText(missionId);
  Kind kind = kindOf(id);
  if (!kind.found) return;
  auto onReply = [this, alive = lifeline(), id, kind, done = std::move(done)](const json&, bool ok) {
    if (!ok || !alive.held()) return;
    // Erasing ends the life of any pointer to this record that getTaskInfo or getCurrentMainTask
    // gave out.
    jf::slot(list, kind.main ? kMain : kSide, json::object()).erase(id);
    const json follow = jf::get(kind.row, "followTask");
    const std::string next = idText(follow);
    if (!next.empty()) {
      Kind k;
      // The follow-up is sought only in the table of the finished mission's own kind, unlike in
      // kindOf, so a side mission cannot lead into the main group.
      if (kind.main) {
        TaskStepConf steps;
        if (steps.load()) {
          if (const json* row = rowOf(steps, next)) k = Kind{true, true, *row};
          steps.unload();
        }
      } else {
        SideTaskConf sides;
        if (sides.load()) {
          if (const json* row = rowOf(sides, next)) k = Kind{true, false, *row};
          sides.unload();
        }
      }
      if (k.found) store(k.main, next, k.row);
    }
    // Runs after the follow-up is stored, so the callback sees the new record, and also runs when
    // there is no follow-up or its row is not found.
    if (done) done();
  };
  if (kind.main) netRequest_MainMissionComplete(missionId, onReply);
  else netRequest_FeederMissionComplete(missionId, onReply);
}

json TaskSystemModel::getTaskByMapId(const json& levelId) const {
  json out = {{kMain, json::object()}, {kSide, json::object()}};
  // The file is decoded anew on every call; a level without one has no mission characters.
  // Only a level id of digits names a file (no other text may reach the path).
  const std::string key = idText(levelId);
  // "10101" passes and names conf/map_10101.json, while "-3", "1.5", "../x" or a text of 13 digits
  // returns the two empty groups.
  if (key.empty() || key.size() > 12 || key.find_first_not_of("0123456789") != std::string::npos) return out;
  const auto text = tw::Files::instance().tryRead("conf/map_" + key + ".json");
  if (!text) return out;
  // With exceptions switched off, broken text yields a discarded value, which the next line turns
  // into the empty result.
  const json map = json::parse(*text, nullptr, false);
  if (map.is_discarded() || !map.is_object()) return out;
  const json points = jf::get(jf::get(map, "1", json::object()), "eventPoint", json::array());
  if (!points.is_array()) return out;
  TaskStepConf steps;
  SideTaskConf sides;
  // Both tables stay loaded for the whole loop. Each result is kept, so a table that fails to load
  // leaves only its own group empty and is not unloaded below.
  const bool stepsOk = steps.load(), sidesOk = sides.load();
  for (const json& p : points) {
    if (!p.is_object()) continue;
    const long long type = jf::wholeAt(p, "partType", 0);
    const json item = jf::get(p, "itemValue");
    const std::string itemKey = idText(item);
    if (itemKey.empty()) continue;
    if (type == MAP_POINT_TYPE_MAIN_NPCEVENT && stepsOk) {
      // Entries are keyed by `itemValue`, so several points with the same mission give one entry.
      if (const json* row = rowOf(steps, itemKey)) out[kMain][itemKey] = *row;
    } else if (type == MAP_POINT_TYPE_FEEDER_NPCEVENT && sidesOk) {
      if (const json* row = rowOf(sides, itemKey)) out[kSide][itemKey] = *row;
    }
  }
  if (stepsOk) steps.unload();
  if (sidesOk) sides.unload();
  return out;
}

std::string TaskSystemModel::getTaskTargetText(const json& mission) const {
  const json cond = firstCondition(mission);
  if (!cond.is_object()) return "";
  const json target = jf::get(cond, "id");
  // A target without a name leaves the name part empty, and the fixed words around it are still
  // returned.
  switch (jf::wholeAt(cond, "completeVariety", 0)) {
    case TASKFINISH_KILLMONSTER: {
      auto teams = MonsterTeamConf::create(target);
      return "击杀" + nameIn(*teams, target);
    }
    case TASKFINISH_GETGOODS: {
      MaskItemConf items;
      return "获得" + nameIn(items, target);
    }
    case TASKFINISH_TALKPERSON: {
      RoleInitAttrsConf roles;
      return "与" + nameIn(roles, target) + "完成对话";
    }
    default: return "";
  }
}

std::string TaskSystemModel::getTaskDeliverText(const json& mission) const {
  RoleInitAttrsConf roles;
  const std::string who = nameIn(roles, jf::get(mission, "taskDeliver"));
  const json cond = firstCondition(mission);
  const json level = cond.is_object() ? jf::get(cond, "matchMap") : json();
  std::string where;
  // The brackets stay empty when no table is made for the level or its row has no name.
  if (auto map = MapConf::create(level)) where = nameIn(*map, level);
  return who + "（" + where + "）";
}

json TaskSystemModel::getSimpleList() const {
  json out = json::object();
  for (const char* group : {kMain, kSide}) {
    auto g = list.find(group);
    if (g == list.end() || !g->is_object()) continue;
    for (const auto& [id, rec] : g->items()) {
      // A record without `state` reads as "1", so it is listed as not completed.
      const std::string state = jf::textAt(rec, "state", "1");
      out[id] = {{"id", id}, {"state", state}, {"isCompleted", state == "2"}};
    }
  }
  return out;
}

bool TaskSystemModel::isTaskComplete(const json& taskId) const {
  // Null and other json types answer false here, before a ConfId is built from them.
  if (!taskId.is_string() && !taskId.is_number()) return false;
  const std::string id = ConfId(taskId).key();
  if (id.empty()) return false;
  for (const char* group : {kMain, kSide}) {
    auto g = list.find(group);
    if (g == list.end() || !g->is_object()) continue;
    auto m = g->find(id);
    if (m != g->end() && jf::textAt(*m, "state", "1") == "2") return true;
  }
  return false;
}

bool TaskSystemModel::isUnlockConditionMet(const json& row) const {
  const std::string cond = jf::textAt(row, "unlockCondition", "0");
  return cond == "0" || isTaskComplete(cond);
}
