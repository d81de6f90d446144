// The wearer choice: gives a piece of equipment from the depot to a hero. Armour opens a pop-up
// of the heroes who can wear the piece, as heads; a weapon goes at once to the one hero of its
// class. The change is sent and mirrored by the roles model; the callback gets the hero id
// once the change has gone through.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class FormationHeadItem;
class PopLayoutEffect;

class ChangeEquLayout : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  using Callback = std::function<void(long long heroId)>;
  static constexpr const char* kLayout = "ui/depot_change_equ.json";
  static constexpr const char* kHeavy = "重甲";

  static std::shared_ptr<ChangeEquLayout> createArmor(const json& armor, Callback callback);
  /// An empty node; the change for the hero of the weapon's class starts at once.
  static std::shared_ptr<ChangeEquLayout> createWeapon(const json& weapon, Callback callback);
  /// The classes who may wear the record, in the list's order: heavy or light armour by
  /// `armorTypeIcon`, else the one class of the weapon's `type` (its row's `clazz` for a type
  /// outside the class ranges).
  static json candidates(const json& record);
  /// Installs the roles model's sender of the change ("ConfigEquipment"), once.
  static void installSender();
  /// Commits the change for that hero (ignored while a change is out).
  void commitData(const json& hero);

  bool busy() const { return busy_; }
  const std::vector<FormationHeadItem*>& heads() const { return heads_; }
  tw::ui::Widget* content() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  void close();

 private:
  void buildArmor();
  void onHead(FormationHeadItem* head);
  json record_;
  Callback callback_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::vector<FormationHeadItem*> heads_;
  bool busy_ = false, closed_ = false;
};
