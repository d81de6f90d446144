// Monster skills act on the map through triggers. When the map reaches a stage for a monster
// (it waits, it is about to move, it dies, a skill of the squad hits it), the first trigger of
// that stage on the monster team's first fighter is counted; on every `counter`-th reach it
// fires and applies its passive skill to an area of cells around the monster, through the card
// model's passive skills in map mode and the registered MapWorld.
//
// The squad battle counts its fighters' triggers through the same operations; a fighter stands
// on no map cell, so a trigger of its never reaches any cell.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"
#include "map/model/map_world.h"
#include "map/model/stage.h"

/// What a fired trigger did: whether its passive skill took effect, the skill's name and the
/// value it gave (null for none).
struct TriggerResult {
  bool tookEffect = false;
  std::string name;
  nlohmann::json value = nullptr;
};

/// Runs the first trigger of `stage` on the actor's team's first fighter (position 1). None
/// when there is no such trigger (or no team or fighter), else processTrigger's result.
/// `skillInfo` is null or a record whose `skillType` is the hitting map skill's type.
std::optional<TriggerResult> processTriggers(const MapMonsterInfo& actor, const nlohmann::json& skillInfo,
                                             int stage);
/// Counts the trigger and, on its `counter`-th reach, fires it: none when it does not fire (or
/// the actor has no point, or the passive skill table lacks its skill), else the result.
std::optional<TriggerResult> processTrigger(const MapMonsterInfo& actor, const nlohmann::json& skillInfo,
                                            nlohmann::json& trigger);

/// A squad-battle fighter: it has no team entry of the map, so nothing runs and none comes back.
inline std::optional<TriggerResult> processTriggers(const Fighter&, const nlohmann::json&, int) { return std::nullopt; }
/// A squad-battle fighter's trigger: counted; when it fires, no cell is reached and none comes back.
std::optional<TriggerResult> processTrigger(const Fighter& actor, const nlohmann::json& target,
                                            nlohmann::json& trigger, bool active = false);

/// True when the result says the passive skill took effect.
inline bool triggerTookEffect(const std::optional<TriggerResult>& r) { return r && r->tookEffect; }

/// Counts one reach of the trigger (`curCounter` + 1); true when it fires now (`curCounter`
/// then back to 0). A counter of 0 or below never fires.
bool countTrigger(nlohmann::json& trigger);
