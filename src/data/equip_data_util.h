// Composes the attribute values one piece of equipment gives (star levels, baptize rolls,
// enhancement, gems, base, armour prefix, rune values) into the piece's record.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

class EquipDataUtil {
 public:
  static EquipDataUtil& getInstance();
  /// Adds the composed values to the record. A record is composed once: it is marked, and a
  /// second call on it (or on a copy of it) changes nothing.
  void composeEquipAttribute(int itemType, nlohmann::json& record) const;
  /// The attributes worth showing, each {id, name, value}.
  nlohmann::json getEquipUsefullAttributeByComposedData(int itemType, const nlohmann::json& record) const;
  static nlohmann::json getElementAtkTable();
  static nlohmann::json getElementDefTable();
  static std::string getNameByProperty(const std::string& id);
  /// Ordered properties to show, each {id, name}.
  static const nlohmann::json& propertyTable();
  /// Field marking a composed record.
  static constexpr const char* kComposedMark = "composedAttribute";
};
