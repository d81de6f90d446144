// The seven-day sign-in: the seven days' rewards from DaySevenActivityConf, the next day's
// rewards previewed, taken days grey and marked; the next day's panel claims it with
// "Day7SighIn" and credits its premium currency and items.
#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/scene/node.h"

namespace tw::ui {
class Widget;
class ListView;
}  // namespace tw::ui
class PopLayoutEffect;

class TaskDayLayer : public tw::Node {
 public:
  using json = nlohmann::json;
  static constexpr const char* kLayout = "ui/seven_login.json";
  static constexpr const char* kPremiumIcon = "common/shop_icon_jade.png";
  static constexpr const char* kPremiumFrame = "common/r1f.png";

  static std::shared_ptr<TaskDayLayer> create();
  void close();

  /// The day widget named by the fixed text, the day and (for slots and panels) a number.
  tw::ui::Widget* dayWidget(const char* kind, int day, int n = 0) const;

  long long count = 0;        ///< days taken, the screen's copy
  std::optional<int> boundDay;  ///< the day whose panel claims
  json rows = json::object();   ///< the table's rows by day
  json serverCounts = json::object();
  tw::ui::Widget* root = nullptr;
  tw::ui::Widget* btn_back = nullptr;
  tw::ui::ListView* ltv_items = nullptr;
  tw::ui::Widget* previews[3] = {};
  tw::ui::Widget* pnl_reward = nullptr;
  tw::ui::Widget* btn_sure = nullptr;
  tw::ui::Widget* pnl_black = nullptr;

 private:
  void build();
  void claim();
  void markTaken(int day, bool animate);
  std::shared_ptr<PopLayoutEffect> popup_;
};
