// Typed views of the skill and hit records the squad battle reads every turn. A fighter's skill
// records stay JSON (shared records, read by the screens and the map too); the battle reads each
// of them into a SkillRecord, so an action looks up no JSON key. The view is kept with the shared
// record, so it is made once for every fighter and battle holding that record, and made again
// after the record is edited. A battle's list of a fighter's views is made again when the
// fighter's skill list or one of its records is replaced; a field changed in place inside a
// record the battle has already read is not seen until then. The use count
// (skillNumberLimit) is still counted down on the JSON record.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "map/model/fighter.h"
#include "map/model/shared_record.h"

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
  /// The record read (valid while the record lives).
  const nlohmann::json* source = nullptr;
  /// The record is an object with an `id`; the id as the skill look-up compares it (its
  /// text key) and as the use count's look-up compares it (a number).
  bool hasId = false;
  /// The record's `id` field (valid while the record lives).
  const nlohmann::json* id = nullptr;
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
  /// The record holds a numeric use count (skillNumberLimit).
  bool countsUses = false;

  static SkillRecord from(const nlohmann::json& skill);
  /// The view kept with a shared record (made the first time it is asked for).
  static std::shared_ptr<const SkillRecord> of(const SharedRecord& skill);
};

/// The place (0-based) in `skills` of the record whose use count `skill` counts down: the first
/// record with an id of the same number, when it holds a numeric skillNumberLimit; -1 otherwise.
int skillOwnPlace(const std::vector<SharedRecord>& skills, const nlohmann::json& skill);

/// The battle's views of one fighter's skill list, place by place.
struct FighterSkillRecords {
  struct Place {
    std::shared_ptr<const SkillRecord> record;
    /// Keeps the record's storage from being reused while the entry lives, so that a record
    /// made where a freed one was is not taken for the one read.
    std::weak_ptr<const void> watched;
    /// Place of the record whose use count this skill counts down (skillOwnPlace), -1 for none.
    int ownPlace = -1;
  };

  /// The fighter (held weakly: its storage is not reused while the entry lives).
  std::weak_ptr<Fighter> fighter;
  const Fighter* raw = nullptr;
  std::vector<Place> places;

  /// Reads every place of the fighter's list.
  static std::shared_ptr<const FighterSkillRecords> of(const std::shared_ptr<Fighter>& fighter);
  /// The list holds the records read, place by place.
  bool current(const Fighter& f) const;
};
