// Mission model: the player's story missions on the maps, the login reply's `mission` record
// itself ({mainMission, feederMission}, mission id text -> record), each record merged with its
// configuration row (TaskStep for the main group, SideTask for the side group). Missions change
// only through update (counting), acceptTask and finishTask; the model sends the four mission
// requests itself and reads nothing of their replies but their success.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

struct MapPoint;

class TaskSystemModel : public std::enable_shared_from_this<TaskSystemModel> {
 public:
  using json = nlohmann::json;
  /// Keeps `mission` itself (made {mainMission:{}, feederMission:{}} when absent or malformed)
  /// and merges every held record with its row.
  explicit TaskSystemModel(json& mission);
  /// The two groups ("mainMission", "feederMission"), the reply's own object.
  json& list;
  /// Emergency missions finished: mission id text -> true.
  nlohmann::json completeEmergencyList = nlohmann::json::object();

  /// The record of the main group (the first in id order), or null when the group is empty.
  json* getCurrentMainTask();
  /// The side group itself when it holds at least one mission, else null.
  json* getAllFeederTask();
  /// The held record of that id (number or text), main group first; null when none.
  json* getTaskInfo(const json& missionId);
  /// The first held side mission (id order) whose `taskDeliver` equals the point's
  /// `activeItem` (no conversion) and whose condition's `matchMap`, as text, is TASK_ID.
  json* getFeederTaskInfoByPoint(const MapPoint& point);
  json* getFeederTaskInfoByActiveItem(const json& activeItem);
  /// Counts one step on every held mission whose first condition is a kill, get or talk on
  /// that level (as text) with that target (no conversion); at `num` the state becomes "2".
  void update(const json& levelId, const json& targetId);
  /// Stores a new record (state "1", progress 0, the row merged) in the group of the id's kind,
  /// after the accept request when `send` is set (a refusal stores nothing); a talk mission is
  /// counted once on TASK_ID; then `done` runs. An id of neither table changes nothing.
  void acceptTask(const json& missionId, bool send, std::function<void()> done = {});
  /// Sends the complete request of the id's kind; on success removes the record and stores the
  /// row's `followTask` as accepted without a request, then `done` runs. A refusal changes
  /// nothing and `done` does not run.
  void finishTask(const json& missionId, std::function<void()> done = {});
  /// The mission characters of a level's map file "conf/map_<level>.json" (read on each call):
  /// {mainMission: itemValue -> TaskStep row, feederMission: itemValue -> SideTask row}.
  json getTaskByMapId(const json& levelId) const;
  /// "击杀" + team name, "获得" + task item name, "与" + role name + "完成对话", or "".
  std::string getTaskTargetText(const json& mission) const;
  /// The deliverer's name, then "（", the level's name, "）".
  std::string getTaskDeliverText(const json& mission) const;

  /// Mission id text -> {id, state, isCompleted} over both groups.
  json getSimpleList() const;
  /// Whether the mission of that id (number or text) is in either group and completed.
  bool isTaskComplete(const json& taskId) const;
  /// A table row's `unlockCondition`: absent, 0 or "0" is met from the start; otherwise the
  /// mission it names must be completed.
  bool isUnlockConditionMet(const json& row) const;

 private:
  // What a reply callback holds: a model owned by a shared pointer is checked for being alive
  // (the data root may have been rebuilt meanwhile); one owned otherwise lives with its owner.
  struct Lifeline {
    std::weak_ptr<TaskSystemModel> weak;
    bool shared = false;
    bool held() const { return !shared || !weak.expired(); }
  };
  Lifeline lifeline() {
    Lifeline l{weak_from_this(), false};
    l.shared = !l.weak.expired();
    return l;
  }
  // Stores the row as a new record of its group and counts a talk on TASK_ID.
  void store(bool main, const std::string& id, const json& row);
};
