// The task hall's rules apart from its screens: the chapter a list opens at, the order and the
// filtering of a list's keys, the bounty records of a "TaskHourGet" reply, the hall's greyed
// entries, a task's attempts left and the checks of its start and sweep, difficulty records.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace taskhall {

using json = nlohmann::json;

/// The highest chapter marked true in a chapter status list (chapter text -> flag); 1 when
/// none is open.
long long highestOpenChapter(const json& status);
/// The keys of a record table, the battle-trial tasks "10190".."10192" left out unless
/// `battleTest`, sorted as text ascending.
std::vector<std::string> listKeys(const json& records, bool battleTest);
/// The bounty records of a "TaskHourGet" reply ([first id, second id, base slot index]) over the
/// bounty table's rows (id text -> row): for each slot whose id is present and not 0, a copy of
/// its row with `count` 1, `preEnergy` 2, `energy` 8, `baseId` the id and `_index` the base index
/// plus the slot number. A slot whose row is missing is skipped.
json hourRecords(const json& reply, const json& rows);
/// The boss and solo records of a reply (a list of ids): copies of their rows with `preEnergy`
/// 0, `energy` 0 and `baseId` the id; ids without a row are skipped.
json idListRecords(const json& reply, const json& rows);
/// The area name of an area number (1..8), "" for any other.
std::string areaName(const json& area);

/// The hall's entry names in list order (position 1 first).
const std::vector<std::string>& entryNames();
/// Whether the hall's entry is greyed at that guide step: each entry has the step it waits for
/// (the hot-spring entry waits for `advance`); with `advance` nothing is greyed.
bool entryGreyed(const std::string& entry, long long guideStep, bool advance);
/// The list title of a task type ("" for none).
std::string typeTitle(int taskType);

/// What the attempt counters of a task's type read: the player's `allTaskCounter` entry of a
/// key and the bounty completion flag of a slot index.
struct AttemptCounters {
  std::function<long long(const json& key)> used;
  std::function<int(const json& index)> hourFlag;
};
/// Whether the type counts attempts a day (elite, bounty, boss, solo).
bool hasAttemptLimit(int taskType);
/// `count` minus the attempts used (elite and boss: the counter of `id`; solo: of `baseId`;
/// bounty: the flag of `_index`), never below 0; main: -1 (no limit).
long long attemptsLeft(int taskType, const json& record, const AttemptCounters& counters);
/// What the player holds that a start or a sweep reads.
struct Purse {
  long long coin = 0, energy = 0, tickets = 0;
};
/// The toast that stops a start before the formation ("" when it may go on): too few coins for
/// `requireCoin`, energy below `energy` + `preEnergy`, no attempt left (`attemptsLeft` 0).
std::string startRefusal(int taskType, const json& record, const Purse& purse, long long attemptsLeft);
/// The toast that stops a sweep before it is sent ("" when it may go): no attempt left, no
/// ticket, and, as for a start, too few coins or too little energy (a sweep the client could not
/// charge is never sent).
std::string sweepRefusal(int taskType, const json& record, const Purse& purse, long long attemptsLeft);
/// The start request of a type ("StartTask" for main and any unknown type).
std::string startRequest(int taskType);
/// The sweep request of a type ("TaskEliteSweep" for elite, else "TaskSweep").
std::string sweepRequest(int taskType);
/// `energy` + `preEnergy` of a record (missing parts count 0).
long long runEnergy(const json& record);
/// A task record at one difficulty: a deep copy of the task with every field of the row
/// written over it.
json difficultyRecord(const json& task, const json& row);
/// The ids of a record's drop lists in the detail's order, each {id, kind}: `rewardEquip`
/// ("equip"), then the first `pseudoDrop` entry's materials, props, baptize stones, then the
/// first `randomDrop` entry's (kinds "material", "prop", "stone").
json dropEntries(const json& record);

}  // namespace taskhall
