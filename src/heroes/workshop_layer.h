// The workshop screen: the workshop level and its upgrade ("workShop.WorkShopLvUp"), five tabs
// of projects (weapon, off-hand, cloth, toy, other), the forge mastery of the shown tab, and
// per project a collapsed or an expanded item with its output, its needs times the count
// (normal items of the depot, manor stocks) and production ("workShop.Production", which
// carries the count). Nothing in the running game opens it: a developer adds
// WorkShopLayer::create() to a scene (the debug menu will).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/layout.h"

namespace tw::ui {
class ListView;
class Widget;
}  // namespace tw::ui
class PopLayoutEffect;
class WorkShopModel;

class WorkShopLayer : public tw::ui::Layout {
 public:
  static constexpr const char* kLayout = "workShop_main_page.json";
  static constexpr const char* kSmallItem = "ui/workShop_list_small.json";
  static constexpr const char* kOpenItem = "ui/workShop_list_open.json";
  static constexpr const char* kTabButtons[5] = {"btn_weapon", "btn_offHand", "btn_cloth", "btn_toy", "btn_other"};

  /// One project shown in a tab's list.
  struct Item {
    nlohmann::json project;
    int tab = 1;
    bool open = false;
    long long count = 1;
    bool busy = false;  ///< a production of it is out
    std::shared_ptr<tw::ui::Widget> widget;
  };

  /// The production button's own title (a short need replaces it with "缺" and its name).
  static constexpr const char* kMakeTitle = "制造";
  static std::shared_ptr<WorkShopLayer> create();

  void updateUI();
  void showTab(int t);
  void buildList(int t);
  /// Replaces item i of tab t by its other form, at the same position.
  void toggle(int t, std::size_t i);
  void changeCount(int t, std::size_t i, long long delta);
  void produce(int t, std::size_t i);
  void openLevelUp();
  void closeLevelUp();
  void levelUp();
  void close();

  int currentTab() const { return current_; }
  tw::ui::Widget* layoutRoot() const { return root_.get(); }
  tw::ui::ListView* list(int t) const;
  /// Item i of tab t, null outside.
  Item* item(int t, std::size_t i) const;
  std::size_t itemCount(int t) const;
  PopLayoutEffect* popup() const { return popup_.get(); }

 private:
  std::shared_ptr<Item> makeItem(int t, const nlohmann::json& project, bool open);
  void fillOpen(Item& it);
  void drawNeeds(Item& it);
  void showMastery(int t);
  void fillLevelUp();

  std::shared_ptr<WorkShopModel> model_;
  std::shared_ptr<tw::ui::Widget> root_;
  std::shared_ptr<PopLayoutEffect> popup_;
  std::array<tw::ui::ListView*, 5> lists_{};
  std::array<std::vector<std::shared_ptr<Item>>, 5> items_;
  tw::ui::Widget* alert_ = nullptr;
  int current_ = 1;
  bool levelBusy_ = false;
  bool closed_ = false;
};
