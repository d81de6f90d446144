// The activities pop-up: a tab list beside a list of reward cells. It carries no content yet:
// its five reward cells are blank and their buttons do nothing. ActivityTaskItem is a task
// row with a go button for the same list.
#pragma once

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class Widget;
class ListView;
class Text;
}  // namespace tw::ui
class PopLayoutEffect;

class Activity : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "activity_layer.json";
  static std::shared_ptr<Activity> create();
  void initFirstType() {}

  std::vector<int> activityTable{1, 2, 3, 4, 5};
  tw::ui::Widget* pnl_bg = nullptr;
  tw::ui::Widget* img_tab_bg = nullptr;
  tw::ui::ListView* ltv_tab = nullptr;
  tw::ui::Widget* img_item_bg = nullptr;
  tw::ui::ListView* ltv_item = nullptr;
  PopLayoutEffect* popup() const { return popup_.get(); }

 private:
  void fillItems();
  std::shared_ptr<PopLayoutEffect> popup_;
};

class ActivityRewardItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "activity_item_icon.json";
  static std::shared_ptr<ActivityRewardItem> create();
  void setItem(const nlohmann::json&) {}
  void showGo();
  void hideGo();

  tw::ui::Widget* img_bg = nullptr;
  tw::ui::Widget* img_activity_bg = nullptr;
  tw::ui::Text* lbl_name = nullptr;
  tw::ui::Text* lbl_count = nullptr;
  tw::ui::Widget* btn_get = nullptr;
  tw::ui::Widget* img_get = nullptr;
  tw::ui::Widget* img_had_get = nullptr;
  tw::ui::ListView* ltv_bg = nullptr;
};

class ActivityTaskItem : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "activity_item.json";
  static std::shared_ptr<ActivityTaskItem> create();
  void setItem(const nlohmann::json&) {}
  void showGo() {}
  void hideGo() {}

  tw::ui::Widget* img_bg = nullptr;
  tw::ui::Widget* img_activity_name_bg = nullptr;
  tw::ui::Text* lbl_name = nullptr;
  tw::ui::Widget* btn_go = nullptr;
  tw::ui::Widget* img_go = nullptr;
  tw::ui::Text* lbl_desc = nullptr;
};
