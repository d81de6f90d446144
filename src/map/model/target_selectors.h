// Where a skill lands. The map family turns a release scope into cells of the map grid around
// a point, in a shape that may follow a facing; the four-slot family picks target fighters
// among the four slots of a side of the squad battle.
//
// Map selectors read the grid MAPRANDOM and the squad's cell ROLEPOSITION and draw from the
// built-in generator (standardRandom); four-slot selectors draw from the seeded one
// (random_dice), and how many draws each takes is part of its contract.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"
#include "map/model/map_cell.h"

using CellList = std::vector<GridPos>;
/// A map selector: (point, direction, count) -> cells, all counted from 1.
using MapSelector = std::function<CellList(GridPos point, int direction, int count)>;

/// The fifteen map selectors by name: towardRandom_1..4, sideRandom_1..4, side3x3, side5x5,
/// towardRow_1..4, targetCenter.
const std::map<std::string, MapSelector>& TargetType();
/// The `name` of the release scope row (conf/ReleaseScope.json), "" for an unknown id.
std::string getTargetTypeName(const nlohmann::json& releaseScopeId);
/// The map selector the row names, or nullptr when no selector has that name.
const MapSelector* getTargetSelector(const nlohmann::json& releaseScopeId);

/// The candidate cells of a named shape around p, in the order of generation, before the
/// filter (targetCenter: p itself; an unknown name: none).
CellList mapSelectorCandidates(const std::string& name, GridPos p, int direction);
/// The filter: cells on the map; with count 99 those with a floor and no fog, else those with a
/// floor, no wall or furniture, no loot, unit or event tile, not the squad's cell, no point and
/// no fog. Keeps the order. Nothing passes without a grid.
CellList filterMapCells(const CellList& cells, int count);

// ---- Four-slot selectors (slots 1..4; 1 and 2 front, 3 and 4 back) ----
using SlotList = std::map<int, FighterPtr>;
using FighterList = std::vector<FighterPtr>;

/// Alive (hp above 0) and visible (no Invisible buff).
bool isTargetable(const Fighter& f);
bool hasInvisibleBuff(const Fighter& f);

/// Slots 1..4 of the acting side (skipping `excluded`), then of the passive side, alive,
/// visible and each once; the first `count`, without a draw.
FighterList randomAllFightersByCount(const SlotList& activeSide, const SlotList& passiveSide, int count,
                                     std::optional<int> excluded = std::nullopt);
/// The same over the running squad battle's sides (BATTLE's curActiveSide and curPassiveSide
/// targetsPool); nothing without a battle.
FighterList randomAllFightersByCount(int count, std::optional<int> excluded = std::nullopt);
/// Slots 1..4, alive, visible, each once; then up to `count` picks, each random_dice(number of
/// candidates) (a last single candidate takes no draw).
FighterList randomFightersByCount(const SlotList& slots, int count);
/// Slots 1 and 2 (alive, visible), each fighter weighted by randomTargetWeight per slot it
/// stands in, else slots 3 and 4 the same way: random_dice(total weight) picks (a total of 1
/// takes no draw); nothing at all gives an empty list without a draw.
FighterList randomFront(const SlotList& slots);
/// As randomFront with slots 3 and 4 first.
FighterList randomBack(const SlotList& slots);
/// Alive fighters of slots 1 and 2 (visible or not), each once; else of slots 3 and 4.
FighterList frontAll(const SlotList& slots);
/// Alive fighters of slots 3 and 4, each once; else of slots 1 and 2.
FighterList backAll(const SlotList& slots);
/// The first alive, visible fighter in the order 1, 2, 3, 4 (attacker in 1 or 3) or 2, 1, 4, 3
/// (2 or 4); none when nothing qualifies or the position is not 1..4.
std::optional<FighterList> frontSingle(int attackerPosition, const SlotList& slots);
/// The same in the order 3, 4, 1, 2 or 4, 3, 2, 1.
std::optional<FighterList> backSingle(int attackerPosition, const SlotList& slots);
/// Alive fighters of the attacker's column (1 and 3, or 2 and 4; visible or not), each once;
/// else of the other column; none when both are empty or the position is not 1..4.
std::optional<FighterList> column(int attackerPosition, const SlotList& slots);

// The same three selectors writing into a list the caller keeps (emptied first), for a caller
// that fills one list strike after strike: the same fighters in the same order; false where the
// forms above give none.
bool frontSingleInto(int attackerPosition, const SlotList& slots, FighterList& out);
void frontAllInto(const SlotList& slots, FighterList& out);
bool columnInto(int attackerPosition, const SlotList& slots, FighterList& out);
