// The task hall's part of the task model: main and elite records by chapter, their state from
// the login reply, the accepted task and its finishing.
#include <algorithm>

#include "core/global_vars.h"
#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "platform/sys/files.h"
#include "run/task_system_model.h"

using nlohmann::json;

namespace {

// Gives number and text ids one key, so 10101 and "10101" meet; null, objects and other kinds give
// an empty key, which callers take as no id.
std::string keyOf(const json& id) {
  if (!id.is_string() && !id.is_number()) return "";
  return ConfId(id).key();
}

// Anything but 1 to 15 digits counts as 0, so std::stoll can neither throw nor overflow; "12a"
// gives 0.
long long numberOf(const std::string& key) {
  if (key.empty() || key.size() > 15 || key.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoll(key);
}

// Every id of a list (numbers or texts) as text -> true.
json flagsOf(const json& ids) {
  json out = json::object();
  if (!ids.is_array()) return out;
  for (const json& id : ids) {
    const std::string k = keyOf(id);
    if (!k.empty()) out[k] = true;
  }
  return out;
}

// The rows of a table whose files all exist (a chapter without its file has no tasks).
json rowsOf(AbstractConf& table) {
  for (const auto& e : table.baseFiles())
    if (!tw::Files::instance().exists(e.filePath)) return json::object();
  if (!table.load()) return json::object();
  // Copied before unload(), since dictionary() only points into the table.
  json out = table.dictionary() ? *table.dictionary() : json::object();
  table.unload();
  return out.is_object() ? out : json::object();
}

// The chapter numbers of the WorldMap table, ascending.
std::vector<long long> chapters() {
  WorldMapConf world;
  std::vector<long long> out;
  const json rows = rowsOf(world);
  for (const auto& [k, row] : rows.items()) {
    const long long n = numberOf(k);
    if (n > 0) out.push_back(n);
  }
  // The keys come in text order, with "10" before "2", so the numbers need their own sort.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void TaskSystemModel::loadHallState(const json& loginReply) {
  maxTaskId_ = jf::wholeAt(loginReply, "maxTaskId", 10100);
  cleared_ = flagsOf(jf::get(loginReply, "taskCompleted", json::array()));
  subCleared_ = flagsOf(jf::get(loginReply, "subTaskCompleted", json::array()));
  // Runs last because it reads the three values set above.
  rebuildHall();
}

// Main tasks at or below maxTaskId_ need not be in cleared_, so the record's isCompleted is asked
// as well.
bool TaskSystemModel::isHallTaskCompleted(const json& taskId) const {
  const std::string k = keyOf(taskId);
  if (k.empty()) return false;
  if (cleared_.contains(k)) return true;
  auto it = taskList.find(k);
  if (it != taskList.end()) return jf::get(*it, "isCompleted", false) == true;
  return false;
}

// Works in two passes: the first looks through all chapters, as the next open main task may lie in
// a later one; the second builds the records, taking each chapter's mains before its elites, whose
// opening can depend on anyMainCleared.
void TaskSystemModel::rebuildHall() {
  json out = json::object();
  json emergency = json::object();
  const std::vector<long long> chs = chapters();
  std::vector<json> mainTables;
  // The first main task not yet cleared (in id order, over every chapter) is the one open next.
  std::string next;
  for (long long ch : chs) {
    auto mains = TasksConf::create(ch);
    mainTables.push_back(rowsOf(*mains));
    for (const auto& [k, row] : mainTables.back().items()) {
      if (jf::get(row, "emergency", false) == true) continue;
      const long long n = numberOf(k);
      if (n > maxTaskId_ && !cleared_.contains(k) && (next.empty() || n < numberOf(next))) next = k;
    }
  }
  for (std::size_t c = 0; c < chs.size(); ++c) {
    const long long ch = chs[c];
    const json& mainRows = mainTables[c];
    bool anyMainCleared = false;
    for (const auto& [k, row] : mainRows.items()) {
      json rec = row.is_object() ? row : json::object();
      const bool isEmergency = jf::get(rec, "emergency", false) == true;
      const long long n = numberOf(k);
      // With maxTaskId_ at 10105, main 10105 is done without an entry in cleared_, while an
      // emergency task needs one. Without such entries, emergency 10106 is open but not done and
      // emergency 10107 stays locked.
      const bool done = cleared_.contains(k) || (!isEmergency && n > 0 && n <= maxTaskId_);
      const bool open = done || k == next || (isEmergency && n > 0 && n <= maxTaskId_ + 1);
      if (done && !isEmergency) anyMainCleared = true;
      if (done && isEmergency) emergency[k] = true;
      rec["chapter"] = ch;
      rec["type"] = TASK_TYPE_MAIN;
      rec["isCompleted"] = done;
      rec["isSubTaskCompleted"] = subCleared_.contains(k);
      rec["isUnlocked"] = open;
      rec["isNew"] = open && !done;
      if (!rec.contains("difficulty")) rec["difficulty"] = 1;
      out[k] = std::move(rec);
    }
    auto elites = TaskEliteConf::create(ch);
    const json eliteRows = rowsOf(*elites);
    for (const auto& [k, row] : eliteRows.items()) {
      json rec = row.is_object() ? row : json::object();
      const bool done = cleared_.contains(k);
      const std::string cond = jf::textAt(rec, "unlockCondition", "0");
      // Condition "0" asks for any cleared ordinary main of this chapter; another id is met when
      // it is in cleared_ or not above maxTaskId_, so 10104 is met at 10105.
      const bool condMet = cond == "0" ? anyMainCleared : (cleared_.contains(cond) || numberOf(cond) <= maxTaskId_);
      const bool open = done || condMet;
      rec["chapter"] = ch;
      rec["type"] = TASK_TYPE_ELITE;
      rec["isCompleted"] = done;
      rec["isSubTaskCompleted"] = subCleared_.contains(k);
      rec["isUnlocked"] = open;
      rec["isNew"] = open && !done;
      if (!rec.contains("difficulty")) rec["difficulty"] = 1;
      out[k] = std::move(rec);
    }
  }
  taskList = std::move(out);
  // Entries are added to the list, not replaced, so ones recorded earlier stay.
  for (const auto& [k, v] : emergency.items()) completeEmergencyList[k] = true;
}

json TaskSystemModel::getLevelStatusList(int taskType) const {
  json out = json::object();
  if (taskType != TASK_TYPE_MAIN && taskType != TASK_TYPE_ELITE) return out;
  // Each chapter starts as false, so one with nothing unlocked still appears; one unlocked task of
  // the type turns it true.
  for (long long ch : chapters()) out[std::to_string(ch)] = false;
  for (const auto& [k, rec] : taskList.items()) {
    if (jf::wholeAt(rec, "type", 0) != taskType || jf::get(rec, "isUnlocked", false) != true) continue;
    out[std::to_string(jf::wholeAt(rec, "chapter", 0))] = true;
  }
  return out;
}

json TaskSystemModel::getTaskListByTypeAndLevel(int taskType, const json& chapter) const {
  json out = json::object();
  // A chapter that is no number becomes 0, which matches no hall record, as chapters() keeps only
  // numbers above 0.
  const long long ch = numberOf(keyOf(chapter));
  for (const auto& [k, rec] : taskList.items()) {
    if (jf::wholeAt(rec, "type", 0) != taskType || jf::wholeAt(rec, "chapter", 0) != ch) continue;
    if (jf::get(rec, "isUnlocked", false) == true) out[k] = rec;
  }
  return out;
}

// Returns chapter and type. A remembered task wins over the hall's list, the reverse of
// getTaskById(); an unknown id gives chapter 0 and the main type.
std::pair<long long, int> TaskSystemModel::getTaskLevelByID(const json& taskId) const {
  const std::string k = keyOf(taskId);
  if (k.empty()) return {0, TASK_TYPE_MAIN};
  auto r = remembered_.find(k);
  if (r != remembered_.end()) return {jf::wholeAt((*r)["record"], "chapter", 0), static_cast<int>(jf::wholeAt(*r, "type", TASK_TYPE_MAIN))};
  auto it = taskList.find(k);
  if (it != taskList.end()) return {jf::wholeAt(*it, "chapter", 0), static_cast<int>(jf::wholeAt(*it, "type", TASK_TYPE_MAIN))};
  return {0, TASK_TYPE_MAIN};
}

bool TaskSystemModel::knowsTask(const json& taskId) const {
  const std::string k = keyOf(taskId);
  return !k.empty() && (taskList.contains(k) || remembered_.contains(k));
}

void TaskSystemModel::rememberTask(int taskType, const json& record) {
  const std::string k = keyOf(jf::get(record, "id"));
  if (k.empty()) return;
  remembered_[k] = {{"type", taskType}, {"record", record}};
}

// current becomes a copy, so a later rebuildHall() does not reach it; finishHallTask() therefore
// sets its flags by hand. An id found nowhere is accepted with the id alone.
void TaskSystemModel::accept(const json& taskId, const json& index) {
  const std::string k = keyOf(taskId);
  json rec;
  auto r = remembered_.find(k);
  if (r != remembered_.end()) rec = (*r)["record"];
  else if (auto it = taskList.find(k); it != taskList.end()) rec = *it;
  else rec = {{"id", taskId}};
  if (!index.is_null()) rec["_index"] = index;
  current = std::move(rec);
}

json TaskSystemModel::getTaskById(const json& taskId) const {
  const std::string k = keyOf(taskId);
  auto it = taskList.find(k);
  if (!k.empty() && it != taskList.end()) return *it;
  auto r = remembered_.find(k);
  if (!k.empty() && r != remembered_.end()) {
    json rec = (*r)["record"];
    // Marked unlocked in the returned copy only; the remembered record stays as it was.
    rec["isUnlocked"] = true;
    if (!rec.contains("difficulty")) rec["difficulty"] = 1;
    return rec;
  }
  // An unknown id still yields a record, locked and without a name, so callers that must tell the
  // cases apart ask knowsTask().
  return {{"id", taskId}, {"name", ""}, {"isUnlocked", false}, {"difficulty", 0}};
}

bool TaskSystemModel::isSpecialTaskUnlock(const json& difficulty) const {
  const std::string cond = jf::textAt(difficulty, "unlockCondition", "0");
  return cond == "0" || cond.empty() || isHallTaskCompleted(cond);
}

void TaskSystemModel::finishHallTask(bool isSubTaskComplete) {
  if (!current.is_object()) return;
  const std::string k = keyOf(jf::get(current, "id"));
  if (k.empty()) return;
  const auto [chapter, type] = getTaskLevelByID(k);
  (void)chapter;
  const bool isEmergency = jf::get(current, "emergency", false) == true;
  // Only the next main id in line moves maxTaskId_: at 10105 finishing 10106 raises it, while
  // 10109, elites and emergency tasks go into cleared_. Raising it past a gap would mark the
  // skipped mains as done.
  if (type == TASK_TYPE_MAIN && !isEmergency && numberOf(k) == maxTaskId_ + 1) maxTaskId_ = numberOf(k);
  else cleared_[k] = true;
  if (isSubTaskComplete) subCleared_[k] = true;
  if (isEmergency) completeEmergencyList[k] = true;
  current["isCompleted"] = true;
  if (isSubTaskComplete) current["isSubTaskCompleted"] = true;
  // Comes last, so the records and the next open task follow from the changes above.
  rebuildHall();
}
