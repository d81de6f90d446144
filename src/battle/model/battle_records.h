// Typed views of the skill and hit records the squad battle reads every turn. A fighter's skill
// records stay JSON (its own, shared with the screens and the map); the battle reads each of
// them once, the first time the fighter acts, into a SkillRecord, so an action looks up no JSON
// key. The view is made again when the fighter's skill list or one of its records is replaced;
// a field changed in place inside a record the battle has already read is not seen until then.
// The use count (skillNumberLimit) is still counted down on the JSON record.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"

/// One trigger entry of a hit record: its stage and isActive, and the entry as written (each
/// run works on a copy of it).
struct HitTriggerRecord {
  long long stage = -1;
  bool active = false;
  nlohmann::json entry;
};

/// One hit entry of a skill.
struct HitRecord {
  /// The entry is an object (anything else strikes nothing and runs no trigger).
  bool isObject = false;
  /// targetTypeOf of the entry.
  int targetType = 0;
  double atkFactor = 0;
  double dmgValue = 0;
  /// The object entries of its `triggers` array, in order.
  std::vector<HitTriggerRecord> triggers;

  static HitRecord from(const nlohmann::json& hit);
};

/// One skill record as the battle reads it.
struct SkillRecord {
  /// The record read (valid while the view is) and its object's storage, which tells a
  /// replaced record from the one read.
  const nlohmann::json* source = nullptr;
  const void* body = nullptr;
  /// The record is an object with an `id`; the id as the skill look-up compares it (its
  /// text key) and as the use count's look-up compares it (a number).
  bool hasId = false;
  std::string key;
  double numericId = 0;
  long long chargeLv = 0;
  std::string animation;
  std::string chargeAnimation;
  nlohmann::json chargeTriggers;
  long long hitTimes = 1;
  bool magic = false;
  std::string skillType;
  bool isSuper = false;
  /// The animation carries a strike number ("_%d").
  bool numbered = false;
  std::string name;
  std::string icon;
  /// `hits` is an array whose first entry is an object.
  bool hasHits = false;
  std::vector<HitRecord> hits;
  /// Place (0-based) in the fighter's list of the record whose use count this skill counts
  /// down, -1 for none; set for a fighter's own records only.
  int ownPlace = -1;

  static SkillRecord from(const nlohmann::json& skill);
};

/// The place (0-based) in `skills` of the record whose use count `skill` counts down: the first
/// record with an id of the same number, when it holds a numeric skillNumberLimit; -1 otherwise.
int skillOwnPlace(const std::vector<nlohmann::json>& skills, const nlohmann::json& skill);

/// The storage of a JSON object (nullptr for anything else): a record replaced by another has
/// other storage, one changed in place keeps it.
inline const void* recordBody(const nlohmann::json& record) {
  return record.is_object() ? static_cast<const void*>(&record.get_ref<const nlohmann::json::object_t&>()) : nullptr;
}

/// The battle's views of one fighter's skill list, place by place.
struct FighterSkillRecords {
  /// The fighter (held weakly: its storage is not reused while the entry lives).
  std::weak_ptr<Fighter> fighter;
  const Fighter* raw = nullptr;
  /// The list read: its storage and length.
  const nlohmann::json* data = nullptr;
  std::size_t size = 0;
  std::vector<SkillRecord> places;

  /// Reads every place of the fighter's list.
  static std::shared_ptr<const FighterSkillRecords> of(const std::shared_ptr<Fighter>& fighter);
  /// The list and each record are the ones read.
  bool current(const Fighter& f) const;
};
