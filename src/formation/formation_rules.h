// The rules of the formation screens, apart from their widgets: the mode numbers, the working
// slots (slot key "1".."5" -> role id), the role records the strip and cards show, the drop
// and tap rules, the commit's team list and stored slots, the skill sequence of one hero and
// the battle backpack's carried potions.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class RolesModel;
class PlayerModel;

namespace formation {

using json = nlohmann::json;

// Mode numbers shared by the scene, the skill sequence editor and the backpack.
constexpr int TYPE_PVE = 1;
constexpr int TYPE_PVE_INMAP = 2;
constexpr int TYPE_PVP_ATTACK = 3;
constexpr int TYPE_PVP_DEFENCE = 4;
constexpr int TYPE_COLOSSEUM = 5;
constexpr int TYPE_ENDLESS = 6;
constexpr int TYPE_ENDLESS_INMAP = 7;
constexpr int TYPE_FIGHTSKILL = 8;
constexpr int TYPE_PVE_LIMIT = 9;
constexpr int TYPE_PVE_SELF = 10;
constexpr int TYPE_ROGUELIKE = 99;

constexpr int DRAG_MODE_NONE = 0;
constexpr int DRAG_MODE_ROLE = 1;
constexpr int DRAG_MODE_HEAD = 2;

constexpr long long LOCKED_STEP = -9;

/// Role id standing in slot n (0 when empty, missing or not a number).
long long slotRole(const json& slots, int n);
/// Slot 1..4 holding the role, -1 when none.
int positionOf(const json& slots, long long roleId);
/// False when slots 1..4 are all empty.
bool checkSlots(const json& slots);
/// Slot "5" becomes slot 4's role when 1..4 are all filled, else it is removed.
void getFiveRole(json& slots);
/// Role ids of slots 1..count in order, 0 for an empty slot.
json teamInfo(const json& slots, int count);
/// A stored slot table from a team list: "n" -> id for every entry above 0.
json slotsFromTeamInfo(const json& team);
/// Free slot for a tapped head: the first empty slot of 1..4 that is not reserved, 0 when
/// none or when four of the keys 1..5 (reserved slots counted) already hold a role.
int freeSlotForTap(const json& slots, const std::set<int>& reserved);
/// Summed fighting capacity of the roles standing in the slots, each role counted once.
long long fightCapacity(const json& slots, const RolesModel& roles, const json* records);

/// The formation role records of the modes that read owned heroes (every mode but the in-map
/// and fight-skills ones): role id text -> record. `limit` (solo) may be null.
json buildRoleRecords(const json& heroes, int mode, std::optional<int> taskType, const json& limit);
/// Records from given hero records (fight-skills) or from the run's team copies (in-map):
/// the records themselves with `skillInfo` from their acquired skills.
json buildGivenRecords(const json& records, bool keepRunFields);
/// The skill rows of a hero keyed by id text, completed with `lv` and `isLocked` false.
json skillInfoFromIds(const json& heroId, const json& ids, const json& acquired);
/// Applies the colosseum status: hp from hpPercent (1/10000 of hpMax), ap.
void applyColosseumStatus(json& records, const json& status);
/// Empties the slots whose role is dead or not offered; marks the others `isUp`.
void settleOpeningSlots(json& slots, json& records);

/// Result of releasing a lifted slot role or a dragged strip head.
struct DropResult {
  int placedSlot = 0;          ///< slot the dragged role took (0: none)
  long long leftRole = 0;      ///< role that left the formation (0: none)
  long long swappedRole = 0;   ///< role moved into the lifted slot (swap)
};
/// Drop of a role lifted from `fromSlot` (already removed from the slots) over `target`
/// (0: no card); `moved` whether the finger moved.
DropResult dropLiftedRole(json& slots, long long role, int fromSlot, int target, bool moved);
/// Drop of a strip head over `target` (0: no card).
DropResult dropStripHead(json& slots, long long role, int target);

// ---- skill sequence of one hero ----

class SkillSequence {
 public:
  /// Reads the record's `skillInfo` and `selectedWeaponSkills`.
  explicit SkillSequence(const json& record);
  const json& acquired() const { return acquired_; }
  /// Skill id at step 1..4, "" when empty.
  std::string at(int step) const;
  bool isLocked(int step) const { return locked_.count(step) != 0; }
  bool isRaised(const std::string& id) const { return stepOf(id) > 0; }
  int stepOf(const std::string& id) const;
  bool isBig(const std::string& id) const;
  /// Strip cells: ids ascending as numbers, level above 0, class other than 2.
  std::vector<std::string> stripIds() const;
  /// First free step for the skill: 4 for a big one, else the lowest free of 1..3; -1.
  int firstFree(const std::string& id) const;
  /// Tap on a strip cell: places a lowered skill in its first free step; true when placed.
  bool tap(const std::string& id);
  /// Whether a press on that step starts a drag (a skill not marked isLocked).
  bool canLift(int step) const;
  /// The target after the void rules (-1 when void).
  int target(int step, bool is4th) const;
  /// Release of a drag from step `from`; `to` after target().
  void releaseFromStep(int from, int to, bool moved);
  /// Release of a drag from the strip; `to` after target().
  void releaseFromStrip(const std::string& id, int to);
  /// Steps 1..4: the id as text, 0 for an empty or locked step.
  json stepList() const;
  /// Record steps "1".."4": ids as numbers, -9 kept on a -9 step, 0 otherwise.
  json recordSteps() const;
  /// Fight-skills form: only filled steps, ids as numbers.
  json filledSteps() const;
  bool holdsMinusNine(int step) const { return minusNine_.count(step) != 0; }

 private:
  json acquired_;
  std::map<int, std::string> index_;
  std::set<int> locked_, minusNine_;
};

/// Sequence field of the hero record that a mode reads.
const char* sequenceField(std::optional<int> mode);

// ---- battle backpack ----

struct BagCategory {
  std::string itemType, typeIcon;
};
const std::vector<BagCategory>& bagCategories();
/// Carried list field of the player model for a mode, "" when the mode has none.
std::string bagListField(int mode);
/// Request name of a mode's backpack change, "" when none.
std::string bagRequest(int mode);
/// Depot potions of one category, in the depot's order.
json depotOf(const json& depotList, const std::string& itemType);
/// Carried potion per category (null when none) from carried ids: the later id wins, ids
/// the depot lacks are skipped.
std::vector<json> carriedFrom(const json& ids, const json& depotList);
/// The carried count: the preset's count when given, else the lesser of count and limit.
long long carriedCount(const json& record, const json& preset);

// ---- older team slot editor ----

/// Puts the hero into the lowest free slot of 1..4 unless it stands in one already; true
/// when it was placed.
bool putIntoFirstFreeSlot(json& slots, long long heroId);

}  // namespace formation
