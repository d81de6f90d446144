// The task hall's rules apart from its screens: the chapter a list opens at, the order and the
// filtering of a list's keys, the bounty records of a "TaskHourGet" reply.
#pragma once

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

}  // namespace taskhall
