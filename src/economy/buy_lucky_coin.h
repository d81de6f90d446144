// The lucky-coin dialogs: `BuyLayer` (a count chosen with a stepper, the price at one premium
// a lucky coin) and `BuyPromptLayer` (the lucky coins missing, a fixed purchase of exactly that
// many, or a custom purchase that opens `BuyLayer`). They compute counts and prices only: no
// request exchanges premium currency for lucky coins, so their confirm buttons do nothing.
#pragma once

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Text;
}

enum BUY_TYPE { LUCKY_COIN = 1 };

/// What a purchase type sells: premium per unit, the currency's and the goods' resource rows.
struct BuyDeltaArgs {
  long long buy_ratio = 1;
  nlohmann::json currency_info = nlohmann::json::object();
  nlohmann::json goods_info = nlohmann::json::object();
  /// The arguments of a type; false for a type the dialogs do not sell.
  static bool of(int type, BuyDeltaArgs& out);
};

class BuyLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/buy.json";
  /// Null for a type other than LUCKY_COIN.
  static std::shared_ptr<BuyLayer> create(int type, std::function<void()> callback = {});
  int buyType() const { return buy_type; }
  long long buyNum() const { return buy_num; }
  /// Calls the function (if any), then removes the dialog.
  void exit();

 private:
  void initUI();
  void updateUI();
  int buy_type = LUCKY_COIN;
  std::function<void()> callback;
  long long buy_num = 0;
  BuyDeltaArgs delta_args;
  std::shared_ptr<tw::ui::Widget> root_;
  tw::ui::Text* Label_num = nullptr;
  tw::ui::Text* Label_price = nullptr;
};

class BuyPromptLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "ui/buy_prompt.json";
  /// Null for a type other than LUCKY_COIN.
  static std::shared_ptr<BuyPromptLayer> create(int type, long long missing, std::function<void()> callback = {});
  int buyType() const { return buy_type; }
  long long buyNum() const { return buy_num; }
  void exit();
  /// Opens `BuyLayer` under this prompt's parent and removes the prompt (without the function).
  void customBuy();

 private:
  void initUI();
  void updateUI();
  int buy_type = LUCKY_COIN;
  long long buy_num = 0;
  std::function<void()> callback;
  BuyDeltaArgs delta_args;
  std::shared_ptr<tw::ui::Widget> root_;
};
