// The running collection tasks: which hero runs which task, since which server time and for how
// many hours, and the one-second countdown that turns each record's remaining time into the
// text of hours, minutes and seconds and marks a record done once its time is up. The server
// decides the start time and the harvest; this model only mirrors them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class CollectTaskSystemModel {
 public:
  using json = nlohmann::json;

  /// The remaining time as last computed by the countdown (`hour` -1 before the first tick).
  struct AllTime {
    long long hour = -1, min = 0, secends = 0;
  };
  struct Record {
    json roleId;
    double taskCollectionStartTimestamp = 0;  // server milliseconds
    double duration = 0;                      // hours
    bool isTimeEnough = false;
    std::string timeShow;
    AllTime allTime;
  };

  /// Builds the records of the tasks already running from the login reply's hero records
  /// (hero id text -> record with `curTaskCollection` and `taskCollectionStartTimestamp`). A
  /// task without a table row, or whose row has no usable duration, is announced by a toast
  /// and left out: it cannot be counted down.
  explicit CollectTaskSystemModel(const json& roles);
  ~CollectTaskSystemModel();
  CollectTaskSystemModel(const CollectTaskSystemModel&) = delete;
  CollectTaskSystemModel& operator=(const CollectTaskSystemModel&) = delete;

  std::map<std::string, Record> list;
  /// Server time minus local time in seconds, copied from the player model on opening.
  double TDOA = 0;

  std::map<std::string, Record>& getSimpleList() { return list; }
  bool isTaskBegin(const json& taskId) const;
  bool isTaskComplete(const json& taskId) const;
  /// The record's `isTimeEnough` (false when there is none).
  bool isTaskCompleted(const json& taskId) const;
  std::string getTaskStringTimeById(const json& taskId) const;
  /// The record's remaining time itself (the screen may set its hour); null without a record.
  AllTime* getTaskAllTimeById(const json& taskId);
  void accept(const json& taskId, const json& roleId, double startMs, double durationHours);
  void finishTask(const json& taskId);

  /// Copies TDOA from the player model, ticks at once and then every second.
  void openTasksTimeUpdate();
  /// Stops the countdown when it runs.
  void closeTasksTimeUpdate();
  bool isCountingDown() const { return handle_ != 0; }
  /// One countdown tick over every record at the device time (seconds).
  void tick(double deviceNowSeconds);

  /// The table of collection tasks the screen lists: loaded once per model (the rows stay as
  /// the screen left them, so a harvested task stays out until the model is built again).
  json& taskTable();

  /// A duration as the not-yet-started text: "04:00:00", "12:00:00".
  static std::string durationText(double hours);
  /// A whole number of remaining seconds split into its parts.
  static AllTime split(long long seconds);
  /// Hours, minutes and seconds joined by ":", each at least two digits.
  static std::string timeText(const AllTime& t);
  /// Whether a row's duration can be counted down (a positive number of hours).
  static bool usableDuration(const json& row);

 private:
  const Record* find(const json& taskId) const;
  std::uint64_t handle_ = 0;
  std::optional<json> table_;
};
