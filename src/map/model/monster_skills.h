// The monsters' skills on the map: the 25 passive skill processors a monster's trigger runs in
// map mode, over the registered MapWorld and the grid MAPRANDOM. They place bombs and mines,
// split and summon, change monsters, move them, hit cells and resist or shrug off the squad's
// map skills. Their random picks draw from the built-in generator (standardRandom).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "map/model/card_passive_skill.h"
#include "map/model/map_cell.h"

class MapWorld;

/// Adds the monster skill processors to a map-mode table (FireResist is a card passive).
void addMonsterSkillProcessors(std::map<std::string, CardPassiveSkill::MapProcessor>& table);

/// The directions (LEFT_UP, RIGHT_UP, RIGHT_DOWN, LEFT_DOWN, in this order) whose neighbour of
/// `cell` (counted from 1) lies on the grid and may be entered by a monster.
std::vector<int> freeDirections(const MapWorld& world, GridPos cell);
/// The neighbour of a cell one step in a direction (the cell itself for another value).
GridPos stepFrom(GridPos cell, int direction);
/// The skeleton file pair of a monster's spineName: "anim/<name>.json" and ".atlas" (a name
/// that already starts with "anim/" is not prefixed again).
std::pair<std::string, std::string> monsterSkeletonFiles(const std::string& spineName);
