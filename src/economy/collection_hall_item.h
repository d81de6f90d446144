// The collection hall's goods cell with a time text: like MysteryItem, plus the hall's time
// left on the cell ("1时2分3秒").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class MaterialItemLayer;
namespace tw::ui {
class Text;
}

class CollectionHallItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "shop_sec_cpdt_item.json";
  using Callback = std::function<void(CollectionHallItem* cell)>;

  static std::shared_ptr<CollectionHallItem> create(Callback callback);
  /// Shows hours, "时", minutes, "分", seconds and "秒" without leading zeros.
  void setCollectionTime(long long hours, long long minutes, long long seconds);
  /// Money type 1 shows the coin icon, 2 the premium icon, any other leaves both as they are.
  void setMysteryItemData(long long count, const std::string& name, bool soldOut, long long price,
                          const std::string& icon, const nlohmann::json& moneyType);
  void showSoldOut();
  void hideSoldOut();

  nlohmann::json data;
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::Widget* panel() const { return bg_; }
  tw::ui::Widget* soldOutMark() const { return soldOut_; }
  tw::ui::Widget* premiumIcon() const { return premium_; }
  tw::ui::Widget* coinIcon() const { return coin_; }
  tw::ui::Text* priceLabel() const { return count_; }
  tw::ui::Text* timeLabel() const { return time_; }
  MaterialItemLayer* itemCell() const { return item_.get(); }

 private:
  void build();
  Callback callback_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<MaterialItemLayer> item_;
  tw::ui::Widget *bg_ = nullptr, *soldOut_ = nullptr, *premium_ = nullptr, *coin_ = nullptr, *timeBg_ = nullptr;
  tw::ui::Text *count_ = nullptr, *name_ = nullptr, *time_ = nullptr;
};
