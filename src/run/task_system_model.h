// Mission model: the player's story missions on the maps, the login reply's `mission` record
// itself ({mainMission, feederMission}, mission id text -> record), each record merged with its
// configuration row (TaskStep for the main group, SideTask for the side group). Missions change
// only through update (counting), acceptTask and finishTask; the model sends the four mission
// requests itself and reads nothing of their replies but their success.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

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
  /// Emergency missions completed: mission id text -> true. Empty until the task hall's
  /// lists fill it.
  json completeEmergencyList = json::object();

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

  // The task hall's tasks (main and elite by chapter, the bounty, boss and solo records the hall
  // lists hand in), kept apart from the story missions above. Their state comes from the login
  // reply: `maxTaskId` (the highest main task cleared in order), `taskCompleted` (ids of other
  // cleared tasks: elite, emergency, main out of order), `subTaskCompleted` (ids whose sub-task
  // is done). Chapters are the WorldMap rows; chapter N's tables are Task_Main_N (with
  // Task_important_N, the emergency tasks) and Task_Elite_N.

  /// Task id text -> record (the row, with `chapter`, `type`, `isCompleted`, `isSubTaskCompleted`,
  /// `isUnlocked`, `isNew`, `difficulty`) for every main and elite task of every chapter.
  json taskList = json::object();
  /// The accepted task record (null until `accept`).
  json current;
  /// Reads the hall's state from a login reply and rebuilds `taskList` and `completeEmergencyList`.
  void loadHallState(const json& loginReply);
  /// Chapter number text -> true when the chapter holds an unlocked task of that type (main or
  /// elite); every WorldMap chapter is listed. Other types: empty.
  json getLevelStatusList(int taskType) const;
  /// The unlocked records of that type (main or elite) and chapter, by task id text.
  json getTaskListByTypeAndLevel(int taskType, const json& chapter) const;
  /// {chapter, type} of a task id: a record of `taskList`, then a remembered record; else {0, main}.
  std::pair<long long, int> getTaskLevelByID(const json& taskId) const;
  /// Whether the id is a task of `taskList` or a remembered one.
  bool knowsTask(const json& taskId) const;
  /// Keeps a record of a bounty, boss or solo list so that its id answers with that type.
  void rememberTask(int taskType, const json& record);
  /// Makes the task of that id the current one (the held or remembered record, `_index` set when
  /// given); an unknown id makes {id}.
  void accept(const json& taskId, const json& index = nullptr);
  /// The current task record (null when none was accepted).
  json getCurrentTaskData() const { return current; }
  /// The record of a task id with `isUnlocked` and `difficulty`; an unknown id gives a record
  /// with `isUnlocked` false.
  json getTaskById(const json& taskId) const;
  /// A bounty difficulty row: open when its `unlockCondition` is absent, 0, or a cleared task.
  bool isSpecialTaskUnlock(const json& difficulty) const;
  /// Whether the task of that id (number or text) is cleared.
  bool isHallTaskCompleted(const json& taskId) const;
  /// Marks the current task cleared (and its sub-task when the flag is set), records an
  /// emergency task in `completeEmergencyList`, raises `maxTaskId` for a main task and rebuilds.
  void finishHallTask(bool isSubTaskComplete);
  long long hallMaxTaskId() const { return maxTaskId_; }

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
  void rebuildHall();
  long long maxTaskId_ = 10100;
  json cleared_ = json::object();     // id text -> true
  json subCleared_ = json::object();  // id text -> true
  json remembered_ = json::object();  // id text -> {type, record}
};
