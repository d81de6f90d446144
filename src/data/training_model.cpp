/*
 * Records a training in two shared places that must agree: the hero's entry in the roles table and
 * the player's map from training place to hero id. Starting fills both; finishing reads the place
 * and skill back from the hero's entry, moves the result into the acquired skills and frees the
 * place. Both methods run their checks before the first write.
 */
#include "data/training_model.h"

#include "data/conf/abstract_conf.h"
#include "data/constants.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"

using nlohmann::json;

std::optional<std::string> TrainingModel::addTrainingStatusChangeListener(Listener fn) {
  if (!fn) return std::nullopt;
  // The counter never goes back, so a removed key is not handed out again: after "1" is removed
  // the next listener still gets "2".
  std::string key = std::to_string(statusChangeListenerIndex++);
  statusChangeListeners[key] = std::move(fn);
  return key;
}

std::optional<std::string> TrainingModel::addTrainingProgressListener(Listener fn) {
  if (!fn) return std::nullopt;
  std::string key = std::to_string(progressListenerIndex++);
  progressListeners[key] = std::move(fn);
  return key;
}

bool TrainingModel::startTraining(const json& heroId, const json& skillId, const json& start,
                                  const json& end, const json& place, const json& targetLv) {
  auto roles = GameData::getInstance().getRoles();
  auto player = GameData::getInstance().getPlayer();
  if (!roles || !player) return false;
  auto it = roles->roles.find(ConfId(heroId).key());
  if (it == roles->roles.end() || !it->is_object()) return false;
  json& r = *it;
  r["curTrainingSkill"] = jf::number(jf::num(skillId));
  r["startTrainingTimestamp"] = start;
  r["completeTrainingTimestamp"] = end;
  r["trainingPosition"] = place;
  r["trainingStatus"] = TRAINING_STATUS_ING;
  r["trainingTargetLv"] = targetLv;
  // Indexing an array or a number by a text key throws in nlohmann::json, so a value that is no
  // object is replaced first.
  if (!player->roleTrainingPosition.is_object()) player->roleTrainingPosition = json::object();
  player->roleTrainingPosition[ConfId(place).key()] = jf::number(jf::num(heroId));
  return true;
}

bool TrainingModel::finishTraining(const json& heroId, const json& newLevel, const json& newExp) {
  auto roles = GameData::getInstance().getRoles();
  auto player = GameData::getInstance().getPlayer();
  if (!roles || !player) return false;
  auto it = roles->roles.find(ConfId(heroId).key());
  if (it == roles->roles.end() || !it->is_object()) return false;
  json& r = *it;
  // Status and skill are both tested here, ahead of the writes, so a refusal leaves hero and
  // player as they were.
  if (jf::wholeAt(r, "trainingStatus", TRAINING_STATUS_NONE) != TRAINING_STATUS_ING || !r.contains("curTrainingSkill"))
    return false;
  if (!player->roleTrainingPosition.is_object()) player->roleTrainingPosition = json::object();
  // The place must be read before `trainingPosition` is reset below. Its key stays in the map with
  // hero id 0.
  player->roleTrainingPosition[ConfId(jf::get(r, "trainingPosition", json(0))).key()] = 0;
  // The key is copied out because `curTrainingSkill` is erased further down, after the level and
  // experience are stored under it.
  const std::string skill = ConfId(r["curTrainingSkill"]).key();
  jf::slot(r, "acquiredSkills", json::object())[skill] = newLevel;
  jf::slot(r, "acquiredSkillsCurExp", json::object())[skill] = newExp;
  r.erase("curTrainingSkill");
  r["startTrainingTimestamp"] = 0;
  r["completeTrainingTimestamp"] = 0;
  r["trainingPosition"] = 0;
  r["trainingStatus"] = TRAINING_STATUS_NONE;
  r["trainingTargetLv"] = 0;
  return true;
}
