#include "run/task_system_model.h"

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"

using nlohmann::json;

namespace {
void completeGroup(json& group, AbstractConf& table) {
  if (!table.load() || !table.dictionary()) return;
  for (auto& [id, rec] : group.items()) {
    if (!rec.is_object()) rec = json::object();
    if (!table.has(id)) continue;
    for (const auto& [k, v] : table.get(id)->items())
      if (!rec.contains(k)) rec[k] = v;  // the server's fields win over the row's
  }
  table.unload();
}
}  // namespace

TaskSystemModel::TaskSystemModel(json& mission) : list(mission) {
  if (!list.is_object()) list = json::object();
  json& mains = jf::slot(list, "mainMission", json::object());
  json& sides = jf::slot(list, "feederMission", json::object());
  TaskStepConf steps;
  completeGroup(mains, steps);
  SideTaskConf sideSteps;
  completeGroup(sides, sideSteps);
}

json TaskSystemModel::getSimpleList() const {
  json out = json::object();
  for (const char* group : {"mainMission", "feederMission"}) {
    auto g = list.find(group);
    if (g == list.end() || !g->is_object()) continue;
    for (const auto& [id, rec] : g->items()) {
      const std::string state = jf::textAt(rec, "state", "1");
      out[id] = {{"id", id}, {"state", state}, {"isCompleted", state == "2"}};
    }
  }
  return out;
}

bool TaskSystemModel::isTaskComplete(const json& taskId) const {
  if (!taskId.is_string() && !taskId.is_number()) return false;
  const std::string id = ConfId(taskId).key();
  if (id.empty()) return false;
  for (const char* group : {"mainMission", "feederMission"}) {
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
