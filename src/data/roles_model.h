// The owned heroes (hero id text -> completed record, the login reply's `roles` itself):
// completion from the hero table, copies for screens, equipment changes, equipment sums with
// suit bonuses, experience with level-ups, fight capacity.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

class RolesModel {
 public:
  using json = nlohmann::json;
  explicit RolesModel(json& rolesTable);
  json& roles;

  /// Hero table row of the id, overlaid by the server record, overlaid by its roleAttribute.
  static json completeRoleData(const json& id, const json& serverRecord);
  /// Adds a new hero (toast "猎人已经存在，不能再创建" and false when already owned).
  bool AddRole(const json& serverRecord);
  void delRoleByID(const json& id);
  json& getAllRoles() { return roles; }
  json getAllRoleInfos() const { return roles; }
  /// A copy of the record, or nullopt.
  std::optional<json> getRoleByID(const json& id) const;
  long long getRoleLv(const json& id) const;
  bool isHaveTheRoleByRoleId(const json& id) const;
  std::optional<json> getRoleActiveSkillById(const json& id) const;
  std::optional<json> getRolePassiveSkillById(const json& id) const;
  void setRolePassiveSkill(const json& id, const json& skillId, const json& lv,
                           const json& ex = 0, const json& totleEx = 0);
  void delRolePassiveSkill(const json& id);

  enum class Slot { Weapon, OffHand, Cloth, Toy };
  static const char* slotName(Slot s);
  /// The worn piece's key and record ("" and {} when nothing is worn); nullopt when the
  /// record has no such slot field or the hero is not owned.
  std::optional<std::pair<std::string, json>> getWearedInfo(const json& id, Slot s) const;
  bool isWeared(const json& id, Slot s) const;
  void setRoleSlot(const json& id, Slot s, json slotMap);
  /// Mirrors an accepted equipment change: the old piece goes back to its depot unmarked,
  /// the slot takes the new map, the new piece is marked as worn, and another hero that wore
  /// the new piece in that slot no longer does (a piece is worn by one hero).
  void changeSlot(const json& id, Slot s, const json& newSlotMap);
  void changeWeapon(const json& id, const json& m) { changeSlot(id, Slot::Weapon, m); }
  void changeOffHand(const json& id, const json& m) { changeSlot(id, Slot::OffHand, m); }
  void changeCloth(const json& id, const json& m) { changeSlot(id, Slot::Cloth, m); }
  void changeToy(const json& id, const json& m) { changeSlot(id, Slot::Toy, m); }

  /// Property number text -> sum over the worn pieces, each worn suit's enabled bonuses once.
  json getRoleEquipProperty(const json& id) const;
  /// The suit's three bonuses (for 2, 3, 4 worn pieces) with isEnable for this hero.
  json getSuitAttrsById(const json& id, const json& suitPieceId) const;
  json getAllSuitName(const json& id, const json& suitPieceId) const;
  json getAllSuitId(const json& id, const json& suitPieceId) const;
  double getBasicProperty(const json& id, const std::string& key, double level) const;

  struct ExpState {
    long long exp = 0, lv = 0, expMax = 0;
  };
  /// Adds experience with level-ups (growth row added once per level); (before, after).
  std::pair<ExpState, ExpState> addExp(const json& id, long long amount);
  /// Fight capacity of the owned record, or of `records[id]` when given.
  long long getRoleFcbyRoleId(const json& id, const json* records = nullptr) const;
  static long long fightCapacity(const json& record);

  /// Writes a committed skill sequence (steps "1".."4" -> id, 0 or -9; or the sent list of id
  /// texts and 0) into the hero's sequence field of the formation mode; a sequence without a
  /// mode belongs to one task only and changes nothing. Defined with the formation screens.
  void setRoleSelectedSkillsById(const json& id, const json& steps, std::optional<int> mode);
  /// The hero of that class learns the skill at that level (kept when already higher).
  void addNewSkill(const json& classId, const json& skillId, const json& level);
  /// The amulet record the hero wears (its `amulet` field), or nullopt.
  std::optional<json> getAmuletWearedById(const json& id) const;
  /// The worn weapon of the class's hero: (equipmentId or 0, eqLevel).
  std::pair<long long, long long> getWearedWeaponIdAndLv(const json& classId) const;
  /// Weapon ids the class has made (the hero's `weaponTree`), [] when none.
  json getWeaponTree(const json& classId) const;
  /// Whether the hero of that id has made the weapon (its id is in the hero's `weaponTree`).
  bool isWeaponUnlocked(const json& heroId, const json& weaponId) const;
  /// A fresh copy of the weapon table row of the piece the hero wears, with the piece's
  /// `starLv` (its eqLevel when it has none) and the row's skeleton names (`spineName`, [] when
  /// the row has none); nullopt when the hero is not owned, wears nothing or the row is missing.
  /// Defined with the arena's teams.
  std::optional<json> getWeaponWearedById(const json& id) const;

  /// Collection tasks (defined with the collection task model): marks the hero as running the
  /// task since that server time (its `curTaskCollection` and `taskCollectionStartTimestamp`).
  void beiginCollectTask(const json& id, double startMs, const json& taskId);
  /// Keeps in the hero's record (`collectTaskFC`) the capacity the server reported at the start.
  void saveCollectTaskFC(const json& id, const json& capacity);
  /// The capacity kept at the start; the current capacity for a task kept without one.
  double getRoleBeginCollectTaskFcbyRoleId(const json& id) const;
  /// The hero is idle again (task id 0).
  void endCollectTask(const json& id);
  /// At login: every hero already on a task keeps its current capacity unless one is kept.
  void keepRunningCollectTaskFCs();
  // ---- armour, skill points, the equipment change ----
  /// Heroes who wear heavy armour, by class (docs/data.md), in the wearer choice's order.
  static json getHeavyRolesClazz();
  /// Heroes who wear light armour, by class.
  static json getLightRolesClazz();
  /// Fresh copies of the display records of every worn armour piece (as the armour list gives
  /// them), each with `roleId` = its wearer's hero id.
  json getAllWearArmor() const;
  /// Adds the amount to the hero's `sp` (nothing for a hero not owned).
  void addSp(const json& id, long long amount);
  /// The hero's field that holds a worn armour piece of the record's kind ("helmetId",
  /// "clothId", "trouserId"), "" when the record is no armour.
  static std::string armorField(const json& record);
  /// The weapons depot key of a weapon record (its `depotKey`, or its `id` as the lists give it,
  /// when held; else a held piece
  /// of its equipment id, one worn by nobody else first); "" when none is held.
  std::string weaponKeyOf(const json& id, const json& record) const;
  /// The fields of "ConfigEquipment" for the hero wearing the record's piece in place of its
  /// piece of that slot (roleId, weaponId, amuletId, helmetId, clothId, trouserId; 0 for an
  /// empty slot); nullopt when the hero is not owned or the piece is not held.
  std::optional<json> equipmentConfig(const json& id, const json& record) const;
  /// Mirrors an accepted change: the hero wears the record's piece (weapon through
  /// changeSlot; armour in its field and marked on the piece), the old piece is free again,
  /// and another hero who wore the new piece no longer does.
  void applyEquipmentChange(const json& id, const json& record);
  /// What sends the change ("ConfigEquipment"); the depot screens install it.
  using EquipmentSender = std::function<void(const json& fields, std::function<void(bool accepted)> done)>;
  static void setEquipmentSender(EquipmentSender sender);
  static bool hasEquipmentSender();
  /// Sends the change and, once accepted, mirrors it; done(accepted). A change that cannot be
  /// built (hero or piece missing, no sender) is done(false) at once and sends nothing.
  void changeEqup(const json& id, const json& record, std::function<void(bool)> done);

 private:
  json* find(const json& id);
  const json* find(const json& id) const;
};
