/*
 * Draws a seven-day reward screen from a table and the player's count of taken days, then lets the
 * next day be claimed. The build step reads the rows and the count first, because the slots, the
 * preview, the taken marks, the scroll and the claim handler all derive from them. A claim goes to
 * the server, and only an accepted reply credits the player and the depots, marks the day and
 * moves the count on. Handlers and the reply callback reach the layer through weak pointers, so
 * neither keeps it alive.
 */
#include "hub/task_day_layer.h"

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/player_model.h"
#include "hub/social_rules.h"
#include "hub/social_widgets.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/list_view.h"
#include "ui/item_icon_lookup.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {
using json = nlohmann::json;
using tw::ui::Widget;
}  // namespace

// Building is separate from construction because build() calls weak_from_this(), which yields an
// empty pointer until a shared_ptr owns the layer.
std::shared_ptr<TaskDayLayer> TaskDayLayer::create() {
  auto layer = std::make_shared<TaskDayLayer>();
  layer->build();
  return layer;
}

// Puts together the layout's widget name: "img_item_bg", day 2, slot 1 gives "mode2img_item_bg1",
// and "img_gray", day 2 gives "img_gray2" with `n` unused. A new kind needs its own branch, else
// the name stays empty. Callers check the result for null.
Widget* TaskDayLayer::dayWidget(const char* kind, int day, int n) const {
  const std::string d = std::to_string(day), k = std::to_string(n);
  std::string name;
  const std::string what = kind;
  if (what == "img_item_bg") name = "mode" + d + "img_item_bg" + k;
  else if (what == "img_item_") name = "mode" + d + "img_item_" + k;
  else if (what == "_itemPnl_") name = "mode" + d + "_itemPnl_" + k;
  else if (what == "img_gray") name = "img_gray" + d;
  else if (what == "img_geted") name = "img_geted" + d;
  else if (what == "pnl_mode") name = "pnl_mode" + d;
  return tw::ui::find(root, name);
}

void TaskDayLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto content = ref.root();
  root = content.get();
  ref.require("img_top");
  ref.require("img_name_bg");
  ref.require("lbl_desc");
  ref.require("img_title_bg");
  ref.require("lbl_title_name");
  btn_back = ref.require("btn_back");
  ltv_items = ref.require<tw::ui::ListView>("ltv_items");
  for (int k = 0; k < 3; ++k) previews[k] = ref.require("pnl_" + std::to_string(k + 1));
  pnl_reward = ref.require("pnl_reward");
  btn_sure = ref.require("btn_sure");
  pnl_black = ref.require("pnl_black");

  const float visibleWidth = tw::Director::getInstance()->getVisibleSize().width;
  const tw::Vec2 p = btn_back->getPosition();
  // Moves the button left by half the width beyond the design width: a view 100 points wider
  // shifts it by 50.
  btn_back->setPosition({p.x - (visibleWidth - DESIGN_WIDTH) / 2, p.y});

  DaySevenActivityConf conf;
  if (conf.load()) {
    // The table is copied because the conf is unloaded right after. If loading fails, `rows` stays
    // an empty object and the slots keep the layout's pictures.
    if (auto d = conf.dictionary()) rows = *d;
    conf.unload();
  }
  auto player = GameData::getInstance().getPlayer();
  count = player ? player->daySevenSighCount : 0;

  // 1. Each day's slots.
  for (int day = 1; day <= social::kSevenDays; ++day) {
    const json row = rows.value(std::to_string(day), json::object());
    const json group = row.value("itemGroup", json::array());
    int j = 0;
    if (group.is_array())
      for (const auto& it : group) {
        // A day has three slots, so a fourth item is not drawn; it stays in the row that
        // signCredit reads.
        if (++j > 3) break;
        const IconAndScale info = getIconAndScale(it.value("id", json()));
        if (auto* f = dynamic_cast<tw::ui::ImageView*>(dayWidget("img_item_bg", day, j)))
          f->loadTexture("common/r" + std::to_string(info.quality) + "f.png");
        if (auto* i = dynamic_cast<tw::ui::ImageView*>(dayWidget("img_item_", day, j))) {
          i->loadTexture(info.icon);
          i->setScale(static_cast<float>(info.scale));
        }
      }
    if (social::fieldNumber(row, "premium") != 0) {
      // Premium goes in slot 3 and is drawn after the items, so it takes the place of a third
      // item's picture.
      if (auto* f = dynamic_cast<tw::ui::ImageView*>(dayWidget("img_item_bg", day, 3))) f->loadTexture(kPremiumFrame);
      if (auto* i = dynamic_cast<tw::ui::ImageView*>(dayWidget("img_item_", day, 3))) {
        i->loadTexture(kPremiumIcon);
        i->setScale(1);
      }
    }
  }
  // 2. The next day's preview; a player with all seven days taken has none.
  boundDay = social::nextSignDay(count);
  if (boundDay) {
    for (int k = 1; k <= 3; ++k) {
      // The preview clones the day's own panels, so this must run after the loop that loads their
      // pictures.
      Widget* src = dayWidget("_itemPnl_", *boundDay, k);
      if (!src) continue;
      auto copy = src->clone();
      copy->setPosition({0, 0});
      copy->setScale(1.5f);
      previews[k - 1]->addChild(copy);
    }
  }
  // 3. Taken days.
  for (int day = 1; day <= std::min<long long>(count, social::kSevenDays); ++day) markTaken(day, false);
  // 4. The scroll.
  if (auto pct = social::signScrollPercent(count)) ltv_items->scrollToPercentHorizontal(*pct, 1.0f, true);
  // 5. The claim handler on the next day's panel only.
  std::weak_ptr<tw::Node> weak = weak_from_this();
  // A strong pointer here would form a cycle, since the layer's widgets hold these handlers. Once
  // the layer is gone, the cast yields null and the handlers do nothing.
  auto me = [weak] { return std::static_pointer_cast<TaskDayLayer>(weak.lock()); };
  if (boundDay)
    social::onRelease(dayWidget("pnl_mode", *boundDay), uikit::kBackSound, [me] {
      if (auto l = me()) l->claim();
    });
  for (Widget* w : {btn_sure, pnl_black})
    social::onRelease(w, uikit::kButtonSound, [me] {
      if (auto l = me()) l->pnl_reward->setVisible(false);
    });
  social::onRelease(btn_back, uikit::kBackSound, [me] {
    if (auto l = me()) l->close();
  });

  popup_ = PopLayoutEffect::create(content);
  addChild(popup_);
}

// Shared by the build, which marks past days at once, and by the claim, which animates. The grey
// cover is shown even if the mark widget is missing.
void TaskDayLayer::markTaken(int day, bool animate) {
  if (Widget* g = dayWidget("img_gray", day)) g->setVisible(true);
  Widget* mark = dayWidget("img_geted", day);
  if (!mark) return;
  mark->setVisible(true);
  if (animate) {
    mark->setAnchorPoint({0, 0});
    // The mark starts at 3.1 times its size and shrinks to 1 in 0.05 seconds, like a stamp coming
    // down.
    mark->setScale(3.1f);
    mark->runAction(tw::ScaleTo::create(0.05f, 1.0f));
  }
}

void TaskDayLayer::claim() {
  std::weak_ptr<tw::Node> weak = weak_from_this();
  netRequest_Day7SighIn([weak](const json& reply, bool ok) {
    auto l = std::static_pointer_cast<TaskDayLayer>(weak.lock());
    // A failed request, or a reply that comes after the layer is gone, returns before anything is
    // credited or counted.
    if (!l || !ok) return;
    if (reply.is_array())
      for (const auto& r : reply)
        if (r.is_object() && r.contains("id")) l->serverCounts[social::fieldText(r, "id")] = r.value("count", json(0));
    // The day comes from the count as it stands when the reply arrives: with 2 days taken, day 3
    // is credited.
    const auto day = social::nextSignDay(l->count);
    if (!day) return;  // every day is taken: there is no row to credit
    const social::SignCredit credit = social::signCredit(l->rows.value(std::to_string(*day), json::object()), reply);
    auto player = GameData::getInstance().getPlayer();
    if (player && credit.premium > 0) player->addPremium(credit.premium);
    for (const auto& [id, n] : credit.items) {
      // The credit lists ids as text, so itemKey turns digit-only ones back into numbers before
      // the depot sees them.
      DepotManager::add(social::itemKey(id), n);
    }
    l->markTaken(*day, true);
    l->pnl_reward->setVisible(true);
    // The player model and the layer's copy advance together; if one were missed, a reopened
    // screen and this one would disagree on the next day.
    if (player) player->daySevenSighCount += 1;
    l->count += 1;
  });
}

void TaskDayLayer::close() {
  // Removal may drop the last other owner, so this pointer keeps the layer alive until the
  // function returns.
  auto keep = shared_from_this();
  removeFromParent();
}
