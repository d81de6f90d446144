// The arena's honour-coin shop: twelve items the server offers, on two pages of six, each
// bought once with honour coins (the player's arena coins); a paid refresh has the server draw
// a new offer. The opener adds the layer; its back button (or a tap outside) removes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

class PopLayoutEffect;
class MaterialItemLayer;
namespace tw::ui {
class Text;
class Widget;
}  // namespace tw::ui

class BuyItemsLayer : public tw::ui::Layout {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "pvp_deal_layer_new.json";
  static constexpr const char* kCoinImage = "pvp/pvp_daibi.png";
  static constexpr const char* kShort = "荣誉币不足";
  static constexpr const char* kSoldOut = "真可惜，该物品已经卖完了";
  static constexpr int kItems = 12;

  static std::shared_ptr<BuyItemsLayer> create();

  /// Fills positions 1..12 from an offer (a list of {id, count, bought}).
  void setOffer(const json& offer);
  /// Opens the detail pop-up of the item at a position (1..12).
  void showDetail(int position);
  /// Buys the item at a position: sends the purchase when the balance covers its price.
  void buy(int position);
  /// Opens the paid refresh question.
  void askRefresh();
  void turnTo(int page, bool byArrow);
  void close();

  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  PopLayoutEffect* detail() const { return detail_.get(); }
  PopLayoutEffect* question() const { return question_.get(); }
  tw::ui::Widget* itemPanel(int position) const;
  MaterialItemLayer* itemCell(int position) const;
  /// The shown item of a position: its row with count, bought and unitPrice (null when none).
  const json& shown(int position) const;
  /// The price of a position: count x unit price.
  long long price(int position) const;
  int page() const { return page_; }
  bool requestOut() const { return busy_; }

 private:
  void build();
  void requestOffer(bool refresh);
  void showBalance();
  void setArrows();
  void closeDetail();
  void closeQuestion();

  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_, detail_, question_;
  std::vector<tw::ui::Widget*> panels_;
  std::vector<std::shared_ptr<MaterialItemLayer>> cells_;
  std::vector<json> shown_;
  int page_ = 1;
  bool byArrow_ = false;
  bool busy_ = false;
  bool closed_ = false;
};
