// The depot's detail panels and sale pop-ups. Equipment details (weapon, armour, amulet) share
// the layout "depot_armor_detail_layer.json" and one button whose action the opener gives;
// stack details (materials and amulet stones, props, other valuables) share
// "ui/depot_valuable_detail_layer_2.json" with a sale button and a second button. The sale
// pop-ups sell a chosen number of a stack, or one piece of equipment, through the sale request
// of the item's kind; pieces and coins change only after the server accepted the sale.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"
#include "ui/ui_kit.h"

class MaterialItemLayer;
class PopLayoutEffect;
namespace tw::ui {
class Button;
class ImageView;
class ListView;
class Text;
class Widget;
}  // namespace tw::ui

namespace depotkit {
using uikit::kBackSound;
using uikit::kButtonSound;
inline constexpr const char* kTabSound = "sound/ui/tab.wav";
using uikit::onRelease;
/// The kind a sale of the record goes by: its `itemType`, else the kind of its `id`.
int saleKind(const nlohmann::json& item);
/// The sale request of a kind ("SellMaterial", ...), "" for a kind that has none.
std::string saleRequest(int kind);
/// Shows a button usable or greyed out (and not taking taps).
void setUsable(tw::ui::Widget* button, bool usable);
/// The wearer's hero id of a record (`roleId` as number or text), nullopt when unset.
std::optional<long long> wearerOf(const nlohmann::json& item);
}  // namespace depotkit

/// Stack sale and equipment sale.
class ItemSaleLayer : public tw::ui::Layout {
 public:
  using OnSold = std::function<void()>;
  static constexpr const char* kStackLayout = "depot_sale_layer.json";
  static constexpr const char* kEquipLayout = "depot_sale_equ.json";
  static std::shared_ptr<ItemSaleLayer> create(const nlohmann::json& item, OnSold onSold);
  static std::shared_ptr<ItemSaleLayer> create_EQUSaleLayer(const nlohmann::json& item, OnSold onSold);

  void setItemSale();
  void saleItem();
  void close();
  long long chosen() const { return n_; }
  long long held() const;
  bool busy() const { return busy_; }
  const nlohmann::json& item() const { return item_; }
  tw::ui::Widget* content() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  /// The price label of the stack sale (n x sellPrice).
  std::string priceText() const;

 private:
  void buildStack();
  void buildEquip();
  void showPrice();
  void saleEquip();
  nlohmann::json item_;
  OnSold onSold_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::shared_ptr<MaterialItemLayer> cell_;
  long long n_ = 1;
  bool busy_ = false, closed_ = false, stack_ = true;
};

/// Base of the detail panels: the record shown and the kind tag the item panel gives it.
class DepotDetail : public tw::ui::Layout {
 public:
  const nlohmann::json& record() const { return record_; }
  int tag = 0;
  tw::ui::Widget* content() const { return root_.get(); }
  MaterialItemLayer* cell() const { return cell_.get(); }

 protected:
  nlohmann::json record_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<MaterialItemLayer> cell_;
};

/// Weapon, armour and amulet details.
class EquipDetailLayout : public DepotDetail {
 public:
  enum class Member { Weapon, Armor, Amulet };
  using Action = std::function<void(const nlohmann::json& item)>;
  static constexpr const char* kLayout = "depot_armor_detail_layer.json";
  void showRecord(const nlohmann::json& item);
  void setBtnName(const std::string& caption);
  void showWearedName(const std::optional<std::string>& name = std::nullopt);
  void setWearState(bool worn);
  void hideBtnAndMoney();
  void setBtnUnvisible();
  void setLvNeedToRed();
  Member member() const { return member_; }
  /// The attribute rows last shown.
  tw::ui::ListView* list() const { return list_; }
  /// The price label.
  tw::ui::Text* price() const { return price_; }

 protected:
  void build(Member m, const nlohmann::json& item, std::optional<nlohmann::json> compared, Action action);
  Member member_ = Member::Weapon;
  std::optional<nlohmann::json> compared_;
  Action action_;
  tw::ui::ListView* list_ = nullptr;
  tw::ui::Text* price_ = nullptr;
  bool shownOnce_ = false;
  std::shared_ptr<tw::ui::Text> amuletWorn_;
};

class WeaponDetailLayout : public EquipDetailLayout {
 public:
  static std::shared_ptr<WeaponDetailLayout> create(const nlohmann::json& item,
                                                    std::optional<nlohmann::json> compared, Action action);
  void setWeaponDetail(const nlohmann::json& item) { showRecord(item); }
};

class ArmorDetailLayout : public EquipDetailLayout {
 public:
  static std::shared_ptr<ArmorDetailLayout> create(const nlohmann::json& item,
                                                   std::optional<nlohmann::json> compared, Action action);
  void setArmorDetail(const nlohmann::json& item) { showRecord(item); }
  /// Slot text of an armour kind ("重头", ...), "" for another kind.
  static std::string slotText(int itemType);
};

class AmuletDetailLayout : public EquipDetailLayout {
 public:
  static std::shared_ptr<AmuletDetailLayout> create(const nlohmann::json& item, Action action);
  void setAmuletDetail(const nlohmann::json& item) { showRecord(item); }
};

/// Materials and amulet stones, props, other valuables.
class StackDetailLayout : public DepotDetail {
 public:
  enum class Member { Stone, Prop, Valuable };
  using OnChanged = std::function<void(const nlohmann::json& itemId)>;
  static constexpr const char* kLayout = "ui/depot_valuable_detail_layer_2.json";
  void showRecord(const nlohmann::json& item);
  void showAmuletStonesDetail(const nlohmann::json& item) { showRecord(item); }
  void showPropDetail(const nlohmann::json& item) { showRecord(item); }
  /// After a sale or a use: re-reads the count, shows the record again, tells the opener.
  void afterChange();
  void openSale();
  Member member() const { return member_; }
  /// The open sale pop-up, if any.
  ItemSaleLayer* sale() const { return sale_.lock().get(); }
  /// Formula pop-ups of the prop panel.
  void showPropFormula(const nlohmann::json& item) { showFormula(item, false); }
  void showRuneFormula(const nlohmann::json& item) { showFormula(item, true); }
  void showPropResource(const nlohmann::json& item, const nlohmann::json& ingredients, const std::string& side);
  tw::ui::Widget* formula() const;
  tw::ui::Widget* resource() const;

  /// The screens the second button opens: the item's sources (stones) and the potion screens
  /// (experience and skill waters), over the item panel. Tests and tools may replace them.
  static constexpr int kPopupZ = 100;
  static std::function<void(tw::Node* parent, const nlohmann::json& item)>& sourceOpener();
  static std::function<void(tw::Node* parent, const nlohmann::json& item, std::function<void()> onUsed)>& potionOpener();

 protected:
  void build(Member m, const nlohmann::json& item, OnChanged onChanged, int sceneMode);
  void second();
  void showFormula(const nlohmann::json& item, bool rune);
  void fillSourceBox(tw::ui::Widget* root, const nlohmann::json& item, const nlohmann::json& ingredients,
                     std::function<void(const std::string& side)> onIngredient);
  Member member_ = Member::Stone;
  OnChanged onChanged_;
  int sceneMode_ = 0;
  std::weak_ptr<ItemSaleLayer> sale_;
  std::weak_ptr<tw::Node> formula_, resource_;
};

class AmuletStoneDetailLayout : public StackDetailLayout {
 public:
  static std::shared_ptr<AmuletStoneDetailLayout> create(const nlohmann::json& item, OnChanged onChanged);
};

class PropDetailLayout : public StackDetailLayout {
 public:
  /// `sceneMode` 3 (the depot's prop mode) hides the sale button. Saves the return point.
  static std::shared_ptr<PropDetailLayout> create(const nlohmann::json& item, OnChanged onChanged,
                                                  int sceneMode = 0);
};

class OthersValuableLayout : public StackDetailLayout {
 public:
  static std::shared_ptr<OthersValuableLayout> create(const nlohmann::json& item, OnChanged onChanged);
};
