// Lists of equipment the blacksmith shows: one weapon class or one armour table, each entry
// marked unlocked or (weapons only) locked but listed from the row's hunterRank on.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class EquipUnlockListFactory {
 public:
  static EquipUnlockListFactory createWeaponUnlockList(int weaponClass);
  static EquipUnlockListFactory createLightHelmetsUnlockList();
  static EquipUnlockListFactory createHeavyHelmetsUnlockList();
  static EquipUnlockListFactory createLightClothesUnlockList();
  static EquipUnlockListFactory createHeavyClothesUnlockList();
  /// Row id text -> copy of the row with isUnlock (and count, maxLv, created for weapons).
  nlohmann::json getList() const;

  std::string confClassName;
  std::optional<int> classId;
  std::string type = "armor";
};
