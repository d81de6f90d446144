// The exchange shop of each game mode's own coin (types 1 to 5): six goods bought with the
// mode's coin, a paid refresh of the six in the same coin, and the note of the daily renewal
// at 21:00. The opener adds the layer to its own screen; the back button (or a tap outside the
// shop) removes it. Also the helpers the mystery shop shares with it: the merchant's entry
// animation, the goods records and the charging of an accepted price.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"
#include "ui/ui_kit.h"

class PopLayoutEffect;
class MaterialItemLayer;
namespace tw::ui {
class Text;
class Widget;
}  // namespace tw::ui

namespace shopkit {
using uikit::kBackSound;
using uikit::kButtonSound;
inline constexpr const char* kQuestionLayout = "ui/shop_buy_gold.json";
inline constexpr const char* kDetailLayout = "shop_material_detail_layer_2.json";

/// The merchant's entry: the bubble and its text hidden, merchant and bubble transparent; the
/// merchant fades in over 0.4 s coming from 50 points to the left, then the bubble fades in
/// over 0.2 s rising 15 points, then the text shows.
void setUIAction(tw::Node* npc, tw::Node* bubble, tw::Node* text);
using uikit::onRelease;
/// A copy of the item's row (ConfManager::getItemById); an id no item table holds gets a row
/// made from the item icon lookup (id, name, icon, rareRank, desc), so every good shows.
nlohmann::json itemRecord(const nlohmann::json& itemId);
/// Fills a good's detail pop-up (kDetailLayout, its root `root`) from the good's row `rec`: name,
/// type, "RARE-n", description, the good's cell, how many the player holds of `heldId`, and the
/// price with the coin picture `coinImage`.
void fillDetail(tw::ui::Widget* root, const nlohmann::json& rec, const nlohmann::json& heldId,
                const std::string& coinImage, long long price);
/// A goods reply as a list of goods {id, count, bought}: the reply's list (or its `goods`
/// list), records without a usable `id` left out; null when the reply holds no list.
std::optional<nlohmann::json> goodsList(const nlohmann::json& reply);
/// Takes an accepted price from the player: `amount` off the balance, to 0 at worst, through
/// the player model (so the counters redraw). Money: "coin", "premium", or a shop type 2..5.
void charge(const std::string& money, long long amount);
void chargeShopCoin(int shopType, long long amount);
/// "拥有N个": how many of the item the player holds.
std::string heldText(const nlohmann::json& itemId);
}  // namespace shopkit

class CommonShopLayer : public tw::ui::Layout {
 public:
  static constexpr int TYPE_COMMODITIES = 1, TYPE_PVP = 2, TYPE_FIGHTSKILL = 3, TYPE_COLOSSEUM = 4, TYPE_BOSS = 5;
  static constexpr int kCells = 6;
  static constexpr const char* kLayout = "shop_scene.json";

  // The class-level tables by type (1..5; anything else gives type 1's entry).
  static std::string coinPhotoAddress(int type);
  static std::string typeName(int type);   ///< shop name ("竞技场")
  static std::string typeName1(int type);  ///< coin name ("竞技币")
  /// The player's coin of the type (0 without a player).
  static long long typeCoin(int type);
  /// The player's refresh counter of the type (none for type 1).
  static long long* typeRefreshCount(int type);
  /// Price of the k-th paid refresh of the day: 10 for k 1 and 2, then floor((k - 1) / 2) * 50.
  static long long refreshPrice(long long k);
  /// "下次自动刷新时间为今日21:00" before 21:00 local time at `now`, "...明日21:00" from then on.
  static std::string renewalText(double now);
  /// The refresh question with n refreshes done today.
  static std::string refreshQuestion(int type, long long n);

  static std::shared_ptr<CommonShopLayer> create(int type);

  /// Lays out goods (a list of {id, count, bought}) in cells 1..6.
  void updateItems(const nlohmann::json& goods);
  /// Opens the detail pop-up of cell n (1..6) when it holds a good.
  void showCollectionItemDetail(int cell);
  /// Buys the good of cell n: sends the purchase when the coin covers the cost, else a toast.
  void buyCollectorItem(int cell);
  /// Opens the paid refresh question (types 2..5).
  void refreshItems();
  /// Removes the shop from its parent; replies that come later change nothing.
  void close();

  int type() const { return type_; }
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  PopLayoutEffect* popup() const { return popup_.get(); }
  tw::ui::Widget* cell(int n) const;
  /// The good's record of cell n (the item row with needCoin, buyCount, curOrderedId).
  const nlohmann::json& record(int n) const;
  /// Item id text -> the record of the last cell that holds it.
  const nlohmann::json& records() const { return records_; }
  MaterialItemLayer* itemCell(int n) const;
  PopLayoutEffect* detail() const { return detail_.get(); }
  PopLayoutEffect* question() const { return question_.get(); }
  bool requestOut() const { return busy_; }
  bool closed() const { return closed_; }

 private:
  void build();
  void requestGoods(bool refresh, long long price);
  void showCoin();
  void closeDetail();
  void closeQuestion();

  int type_ = TYPE_COMMODITIES;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_, detail_, question_;
  tw::ui::Text* coinLabel_ = nullptr;
  std::vector<tw::ui::Widget*> cells_;
  std::vector<std::shared_ptr<MaterialItemLayer>> items_;
  std::vector<nlohmann::json> cellRecords_;
  nlohmann::json records_ = nlohmann::json::object();
  bool busy_ = false;
  bool closed_ = false;
};
