// WeaponCardLayer: a weapon's stat card from an equipment-table row (picture, name, rarity,
// hero level, quality badge, attacks, and a list of the further attributes it has).
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class ListView;
}

class WeaponCardLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/weapon_card_1.json";
  static constexpr float kRowWidth = 440, kRowHeight = 28;
  /// Loads and fills the card once; `weaponData` is the weapon's table row.
  static std::shared_ptr<WeaponCardLayer> create(const nlohmann::json& classId, const nlohmann::json& weaponData);

  nlohmann::json classId;
  nlohmann::json weaponData;
  tw::ui::ListView* attrListLayer = nullptr;
  tw::ui::Widget* attrLine = nullptr;
  tw::ui::Widget* root() const { return root_.get(); }

 private:
  void fill();
  std::shared_ptr<tw::ui::Widget> root_;
};
