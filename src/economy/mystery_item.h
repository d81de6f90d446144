// The goods cell of the mystery shop and the collection hall: name, price plate (coin or
// premium icon), an item cell and the sold-out mark. A tap on the cell hands it to the
// callback; a tap on the sold-out mark says the good is gone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class MaterialItemLayer;
namespace tw::ui {
class Text;
}

inline constexpr const char* kSoldOutText = "真可惜，该物品已经卖完了";

class MysteryItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_sec_mastery_item.json";
  using Callback = std::function<void(MysteryItem* cell)>;

  static std::shared_ptr<MysteryItem> create(Callback callback);
  /// Money type 2: premium icon and price x count; 1: coin icon and price x count; any other:
  /// a premium price other than 0 shows the premium icon and premiumPrice x count, else the
  /// coin icon and price x count.
  void setMysteryItemData(long long count, const std::string& name, bool soldOut, long long premiumPrice,
                          long long price, const std::string& icon, const nlohmann::json& moneyType,
                          const nlohmann::json& itemId, const nlohmann::json& rarity,
                          std::optional<double> iconScale = std::nullopt);
  void showSoldOut();
  void hideSoldOut();

  /// The good's record the screen attaches.
  nlohmann::json data;
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::Widget* panel() const { return bg_; }
  tw::ui::Widget* soldOutMark() const { return soldOut_; }
  tw::ui::Widget* premiumIcon() const { return premium_; }
  tw::ui::Widget* coinIcon() const { return coin_; }
  tw::ui::Text* priceLabel() const { return count_; }
  tw::ui::Text* nameLabel() const { return name_; }
  MaterialItemLayer* itemCell() const { return item_.get(); }

 private:
  void build();
  Callback callback_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<MaterialItemLayer> item_;
  tw::ui::Widget *bg_ = nullptr, *soldOut_ = nullptr, *premium_ = nullptr, *coin_ = nullptr;
  tw::ui::Text *count_ = nullptr, *name_ = nullptr;
};
