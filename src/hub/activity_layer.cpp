/*
 * Builds the activities pop-up and its two kinds of row from layout files. Activity::create looks
 * up the named widgets, hands the layout root to a PopLayoutEffect that it adds as its child, and
 * then puts one reward cell in the list for each entry of activityTable. Both row types load a
 * layout of their own, take the size of its root and add that root as their child. The widget
 * fields are plain pointers into the loaded tree, so they can be used only while that tree lives.
 */
#include "hub/activity_layer.h"

#include <cstdio>

#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"

std::shared_ptr<Activity> Activity::create() {
  auto a = std::make_shared<Activity>();
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  a->pnl_bg = ref.require("pnl_bg");
  a->img_tab_bg = tw::ui::require(a->pnl_bg, "img_tab_bg");
  a->ltv_tab = tw::ui::require<tw::ui::ListView>(a->img_tab_bg, "ltv_tab");
  a->img_item_bg = tw::ui::require(a->pnl_bg, "img_item_bg");
  a->ltv_item = tw::ui::require<tw::ui::ListView>(a->img_item_bg, "ltv_item");
  a->setContentSize(content->getContentSize());
  a->popup_ = PopLayoutEffect::create(content);
  a->addChild(a->popup_);
  // Comes after the lookups because it writes through ltv_item.
  a->fillItems();
  return a;
}

// Each cell goes in at index 0 and pushes the earlier ones back, so the list runs against the
// table: entries 1, 2, 3, 4, 5 end up as 5, 4, 3, 2, 1.
void Activity::fillItems() {
  for (int entry : activityTable) {
    auto cell = ActivityRewardItem::create();
    cell->setItem(entry);
    ltv_item->insertCustomItem(cell, 0);
  }
  ltv_item->setTouchEnabled(true);
  ltv_item->addEventListener([](tw::ui::ListView* list, tw::ui::ListViewEvent e) {
    if (e == tw::ui::ListViewEvent::SelectedItemEnd) std::printf("activity item %ld\n", list->getCurSelectedIndex());
  });
}

std::shared_ptr<ActivityRewardItem> ActivityRewardItem::create() {
  auto item = std::make_shared<ActivityRewardItem>();
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  item->setContentSize(content->getContentSize());
  item->img_bg = ref.require("img_bg");
  item->img_activity_bg = tw::ui::require(item->img_bg, "img_activity_bg");
  item->lbl_name = tw::ui::require<tw::ui::Text>(item->img_bg, "lbl_name");
  item->lbl_count = tw::ui::require<tw::ui::Text>(item->img_bg, "lbl_count");
  item->btn_get = tw::ui::require(item->img_bg, "btn_get");
  item->img_get = tw::ui::require(item->btn_get, "img_get");
  item->img_had_get = tw::ui::require(item->btn_get, "img_had_get");
  item->ltv_bg = tw::ui::require<tw::ui::ListView>(item->img_bg, "ltv_bg");
  item->img_had_get->setVisible(false);
  item->btn_get->setTouchEnabled(true);
  item->btn_get->addTouchEventListener([](tw::ui::Widget*, tw::ui::TouchEventType) {});
  item->addChild(content);
  return item;
}

// Both switch the mark on the get button that create() leaves hidden.
void ActivityRewardItem::showGo() { img_had_get->setVisible(true); }
void ActivityRewardItem::hideGo() { img_had_get->setVisible(false); }

std::shared_ptr<ActivityTaskItem> ActivityTaskItem::create() {
  auto item = std::make_shared<ActivityTaskItem>();
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  item->setContentSize(content->getContentSize());
  item->img_bg = ref.require("img_bg");
  item->img_activity_name_bg = tw::ui::require(item->img_bg, "img_activity_name_bg");
  item->lbl_name = tw::ui::require<tw::ui::Text>(item->img_activity_name_bg, "lbl_name");
  item->btn_go = tw::ui::require(item->img_bg, "btn_go");
  item->img_go = tw::ui::require(item->btn_go, "img_go");
  item->lbl_desc = tw::ui::require<tw::ui::Text>(item->img_bg, "lbl_desc");
  item->btn_go->setTouchEnabled(true);
  item->btn_go->addTouchEventListener([](tw::ui::Widget*, tw::ui::TouchEventType) {});
  item->addChild(content);
  return item;
}
