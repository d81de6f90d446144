// The collection screen's arithmetic, apart from drawing: the hourly amount, the amount gathered
// so far, the progress text and fill of a running task, which reward a row gives, which rows are
// listed, and the head picture of a hero.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/collect_task_system_model.h"

namespace collect {

using json = nlohmann::json;

/// capacity x modulus, not rounded, as a number text ("150.5", "200").
std::string hourlyAmount(double capacity, double modulus);
/// The whole amount gathered: per hour x hours gathered (duration less the remaining hours and
/// minutes; 0 before the first tick, never below 0, the whole duration once done).
long long gathered(double perHour, double duration, const CollectTaskSystemModel::AllTime& left, bool done);

struct Progress {
  long long textNumber = 1;  // 1-based index into processText
  double percent = 0;        // fill of the bar
};
/// The progress of a running task with T minutes per text and n texts; an hour of -1 (no tick
/// yet) is set to the duration, in the record itself.
Progress progress(double duration, CollectTaskSystemModel::AllTime& left, long long minutesPerText, std::size_t texts);

/// Whether the row credits coins, a material, a prop (each tested on its own).
bool givesCoin(const json& row);
bool givesMaterial(const json& row);
bool givesProp(const json& row);

/// The task ids of the table to list, sorted as text: a task whose use counter equals its
/// `count` is left out (one whose counter is above it is listed).
std::vector<std::string> listedTasks(const json& table, const json& useCounters);

/// The head picture of a hero id ("" for an id without one).
std::string headImage(const json& heroId);

}  // namespace collect
