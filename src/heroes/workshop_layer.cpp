/*
 * Builds the workshop screen from layout files and turns taps into changes of a WorkShopModel.
 * create() wires the fixed buttons and fills the lists; each list entry is an Item that pairs a
 * project's JSON with its widget. lists_ and items_ are kept in the same order, so one index
 * addresses both the widget and the Item. Production and level-up go out as requests whose
 * callbacks hold the model strongly and the screen weakly, so a reply still reaches the model
 * after the screen has gone.
 */
#include "heroes/workshop_layer.h"

#include <algorithm>

#include "core/net_wrappers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "heroes/screen_buttons.h"
#include "heroes/workshop_model.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using nlohmann::json;

namespace {

tw::ui::Text* textOf(tw::Node* parent, const std::string& name) { return tw::ui::require<tw::ui::Text>(parent, name); }

// Turns a table value into label text: a string passes unchanged, a number goes through
// formatNumber(), and anything else, null included, gives empty text.
std::string figureOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return formatNumber(v.get<double>());
  return "";
}

// The equipment row a project makes, null when there is none.
json outputRow(const json& project) {
  // The item id itself decides which table class applies, so an id without a class ends here
  // before a table is created.
  const json id = jf::get(project, "outputItem", json());
  if (!WeaponsConfNew::getClassById(id)) return nullptr;
  auto table = WeaponsConfNew::create(id);
  if (!table || !table->load()) return nullptr;
  const ConfId key(id);
  if (!table->has(key)) return nullptr;
  const json* row = table->get(key);
  // Returned as a copy, so the caller does not depend on the lifetime of the local `table`.
  return row && row->is_object() ? *row : json();
}

}  // namespace

// The model is set first, then the buttons and lists_, because updateUI() near the end uses the
// model and the lists. The handlers capture a weak pointer: a shared one, stored in widgets the
// screen itself owns, would form a cycle and keep the screen alive.
std::shared_ptr<WorkShopLayer> WorkShopLayer::create() {
  auto w = std::make_shared<WorkShopLayer>();
  w->model_ = GameData::getInstance().getWorkShop();
  if (!w->model_) {
    // Without a workshop record the screen runs on an empty one. The model's constructor takes a
    // non-const reference, so it needs a named object; static storage keeps that object alive for
    // the rest of the program, and the assignment below starts each such screen from an empty
    // object.
    static json empty;
    empty = json::object();
    w->model_ = std::make_shared<WorkShopModel>(empty);
  }
  tw::ui::LayoutRef ref(kLayout);
  w->root_ = ref.root();
  std::weak_ptr<WorkShopLayer> weak = w;
  heroesui::onRelease(ref.require("btn_close"), [weak] {
    if (auto self = weak.lock()) self->close();
  }, uikit::kBackSound);
  auto* bottom = ref.require("Panel_botom");
  // Tabs are numbered from 1 and the arrays from 0: tab 3 uses kTabButtons[2], lists_[2] and the
  // list view "srv_3".
  for (int t = 1; t <= WorkShopModel::kTabCount; ++t) {
    heroesui::onTouch(tw::ui::require(bottom, kTabButtons[t - 1]), [weak, t] {
      if (auto self = weak.lock()) self->showTab(t);
    });
    w->lists_[static_cast<std::size_t>(t - 1)] = ref.require<tw::ui::ListView>("srv_" + std::to_string(t));
  }
  heroesui::onTouch(ref.require("btn_lv_up"), [weak] {
    if (auto self = weak.lock()) self->openLevelUp();
  });
  // The level-up panel belongs to the same layout and starts hidden; openLevelUp() shows and fills
  // it.
  w->alert_ = ref.require("panel_alert_lv_up");
  w->alert_->setVisible(false);
  heroesui::onTouch(tw::ui::require(w->alert_, "btn_lv_up_cannel"), [weak] {
    if (auto self = weak.lock()) self->closeLevelUp();
  }, uikit::kBackSound);
  heroesui::onRelease(tw::ui::require(w->alert_, "btn_lv_up_sure"), [weak] {
    if (auto self = weak.lock()) self->levelUp();
  });
  w->updateUI();
  // This callback ends in close(), as btn_close does, and close() tolerates being called twice.
  w->popup_ = PopLayoutEffect::create(w->root_, [weak] {
    if (auto self = weak.lock()) self->close();
  });
  w->addChild(w->popup_);
  return w;
}

// Redraws everything from the model and goes back to tab 1. The hidden lists are built as well, so
// showTab() later only has to switch visibility. Rebuilding replaces the Items, which collapses
// open entries and resets their counts to 1.
void WorkShopLayer::updateUI() {
  textOf(root_.get(), "lb_main_title_lv")->setString(std::to_string(model_->lv()));
  showTab(1);
  for (int t = 1; t <= WorkShopModel::kTabCount; ++t) buildList(t);
}

tw::ui::ListView* WorkShopLayer::list(int t) const {
  return t >= 1 && t <= WorkShopModel::kTabCount ? lists_[static_cast<std::size_t>(t - 1)] : nullptr;
}

// The pointer is borrowed from items_. It is valid until toggle() or buildList() replaces the
// entry, so do not keep it across either call.
WorkShopLayer::Item* WorkShopLayer::item(int t, std::size_t i) const {
  if (t < 1 || t > WorkShopModel::kTabCount) return nullptr;
  const auto& v = items_[static_cast<std::size_t>(t - 1)];
  return i < v.size() ? v[i].get() : nullptr;
}

std::size_t WorkShopLayer::itemCount(int t) const {
  return t >= 1 && t <= WorkShopModel::kTabCount ? items_[static_cast<std::size_t>(t - 1)].size() : 0;
}

// Shows one list, hides the others and lets the mastery panel follow. A tab number out of range
// changes nothing, current_ included. create() must have filled lists_ before this runs.
void WorkShopLayer::showTab(int t) {
  if (t < 1 || t > WorkShopModel::kTabCount) return;
  current_ = t;
  for (int k = 1; k <= WorkShopModel::kTabCount; ++k) list(k)->setVisible(k == t);
  showMastery(t);
}

void WorkShopLayer::showMastery(int t) {
  auto* panel = tw::ui::require(root_.get(), "panel_skilled");
  // "other" has no forge mastery: its tab shows none rather than the previous tab's.
  panel->setVisible(t >= 1 && t <= WorkShopModel::kMasteryTabs);
  // The panel is hidden for such a tab, so its labels can keep their old contents.
  if (t < 1 || t > WorkShopModel::kMasteryTabs) return;
  const auto m = WorkShopModel::mastery(model_->tab(t));
  textOf(panel, "lb_num")->setString(m.numText);
  textOf(panel, "lb_skilled")->setString(m.levelText);
  tw::ui::require<tw::ui::LoadingBar>(panel, "ProgressBar_24")->setPercent(m.percent);
}

// Drops the tab's Items and makes new, collapsed ones from the unlocked projects. Callbacks hold
// Items weakly, so they notice when theirs has been dropped.
void WorkShopLayer::buildList(int t) {
  auto* view = list(t);
  if (!view) return;
  view->removeAllItems();
  auto& v = items_[static_cast<std::size_t>(t - 1)];
  v.clear();
  for (const json& project : model_->projects(t)) {
    auto it = makeItem(t, project, false);
    view->pushBackCustomItem(it->widget);
    v.push_back(std::move(it));
  }
  view->refreshView();
}

// Makes an Item and its widget but places neither: the caller puts the widget in the view and the
// Item in items_ at the same index. The two forms load different layouts, so the child names
// looked up below depend on `open`.
std::shared_ptr<WorkShopLayer::Item> WorkShopLayer::makeItem(int t, const json& project, bool open) {
  auto it = std::make_shared<Item>();
  it->project = project;
  it->tab = t;
  it->open = open;
  tw::ui::LayoutRef ref(open ? kOpenItem : kSmallItem);
  it->widget = ref.root();
  // shared_from_this() needs the screen to be owned by a shared_ptr already, which create() sees
  // to before it calls updateUI().
  std::weak_ptr<WorkShopLayer> weak = std::static_pointer_cast<WorkShopLayer>(shared_from_this());
  std::weak_ptr<Item> weakItem = it;
  // The item's place in its list at the time of a tap.
  auto act = [weak, weakItem, t](auto fn) {
    return [weak, weakItem, t, fn] {
      auto self = weak.lock();
      // These strong copies last until fn returns, so the Item survives even a toggle() that
      // replaces this very Item.
      auto item = weakItem.lock();
      if (!self || !item) return;
      auto& v = self->items_[static_cast<std::size_t>(t - 1)];
      auto pos = std::find(v.begin(), v.end(), item);
      // An Item that is no longer in the list is not found, and its tap does nothing.
      if (pos != v.end()) fn(*self, static_cast<std::size_t>(pos - v.begin()));
    };
  };
  const std::string name = jf::textAt(project, "name");
  if (!open) {
    textOf(it->widget.get(), "lb_name")->setString(name);
    textOf(it->widget.get(), "lb_lv")->setString("Lv:" + figureOf(jf::get(project, "outputLevel", json(0))));
    heroesui::onRelease(ref.require("btn_open"),
                        act([t](WorkShopLayer& s, std::size_t i) { s.toggle(t, i); }));
    return it;
  }
  auto* box = ref.require("item_open");
  heroesui::onRelease(tw::ui::require(box, "btn_open"), act([t](WorkShopLayer& s, std::size_t i) { s.toggle(t, i); }));
  heroesui::onRelease(tw::ui::require(box, "btn_less"),
                      act([t](WorkShopLayer& s, std::size_t i) { s.changeCount(t, i, -1); }));
  heroesui::onRelease(tw::ui::require(box, "btn_more"),
                      act([t](WorkShopLayer& s, std::size_t i) { s.changeCount(t, i, 1); }));
  heroesui::onRelease(tw::ui::require(box, "btu_do_it"),
                      act([t](WorkShopLayer& s, std::size_t i) { s.produce(t, i); }));
  fillOpen(*it);
  return it;
}

// Fills the part of an open entry that stays the same while the count changes. What depends on the
// count is left to drawNeeds(), which can then run alone after a tap on less or more.
void WorkShopLayer::fillOpen(Item& it) {
  auto* box = tw::ui::require(it.widget.get(), "item_open");
  const json& project = it.project;
  textOf(box, "lb_name")->setString(jf::textAt(project, "name"));
  textOf(box, "lb_lv_num")->setString(figureOf(jf::get(project, "outputLevel", json(0))));
  auto* icon = tw::ui::require<tw::ui::ImageView>(box, "img_goods_icon");
  auto* random = textOf(box, "lb_attr_random");
  const double level = confNumber(jf::get(project, "outputLevel", json(0))).value_or(0);
  // Tabs up to kMasteryTabs take the icon and base attributes from the output's own row. Without a
  // row, the default icon is loaded and the attribute lines are hidden.
  if (it.tab <= WorkShopModel::kMasteryTabs) {
    const json row = outputRow(project);
    const std::string picture = row.is_object() ? jf::textAt(row, "icon") : "";
    icon->loadTexture(picture.empty() ? WorkShopModel::kNoIcon : picture);
    const json props = row.is_object() ? jf::get(row, "basicProperty", json::array()) : json::array();
    for (int i = 1; i <= 4; ++i) {
      auto* label = textOf(box, "lb_attr_" + std::to_string(i));
      auto* value = textOf(box, "lb_attr_" + std::to_string(i) + "_num");
      const bool has = props.is_array() && static_cast<int>(props.size()) >= i && props[static_cast<std::size_t>(i - 1)].is_object();
      label->setVisible(has);
      value->setVisible(has);
      if (!has) continue;
      const json& p = props[static_cast<std::size_t>(i - 1)];
      const auto type = confNumber(jf::get(p, "propertyType", json(0))).value_or(0);
      label->setString(PropertyToHanzi(static_cast<int>(type)).value_or("") + ":");
      value->setString(formatNumber(WorkShopModel::attributeValue(p, level)));
    }
    // A missing basicQuality must default to -1, which has no text and hides the line; 0 is a real
    // quality with a text of its own.
    const auto text = WorkShopModel::randomAttributeText(jf::wholeAt(project, "basicQuality", -1));
    random->setVisible(text.has_value());
    random->setString(text.value_or(""));
  } else {
    icon->loadTexture(WorkShopModel::kNoIcon);
    textOf(box, "lb_need")->setString("");
    for (int i = 1; i <= 4; ++i) {
      textOf(box, "lb_attr_" + std::to_string(i))->setVisible(false);
      textOf(box, "lb_attr_" + std::to_string(i) + "_num")->setVisible(false);
    }
    random->setVisible(false);
  }
  drawNeeds(it);
}

// Redraws what depends on it.count: the number, the need slots and the production button. A
// collapsed Item is left alone, because its widget comes from the other layout and lacks the box
// used here.
void WorkShopLayer::drawNeeds(Item& it) {
  if (!it.open) return;
  auto* box = tw::ui::require(it.widget.get(), "item_open");
  textOf(box, "lb_make_num")->setString(std::to_string(it.count));
  const auto needs = WorkShopModel::needs(it.project, it.count);
  for (int i = 1; i <= WorkShopModel::kNeedSlots; ++i) {
    const auto& n = needs[static_cast<std::size_t>(i - 1)];
    auto* icon = tw::ui::require<tw::ui::ImageView>(box, "img_need_goods" + std::to_string(i));
    auto* label = textOf(box, "lb_need_goods" + std::to_string(i));
    icon->setVisible(n.shown);
    label->setVisible(n.shown);
    if (!n.shown) continue;
    icon->loadTexture(n.icon);
    label->setString(n.text);
  }
  // A production the player cannot pay is not offered: the button names what is missing.
  const std::string missing = WorkShopModel::missingNeed(it.project, it.count);
  auto* make = tw::ui::require<tw::ui::Button>(box, "btu_do_it");
  make->setTitleText(missing.empty() ? kMakeTitle : "缺" + missing);
  make->setEnabled(missing.empty());
  make->setBright(missing.empty());
}

// The two forms are different layouts, so the entry is rebuilt rather than altered. The count
// starts again at 1.
void WorkShopLayer::toggle(int t, std::size_t i) {
  auto* view = list(t);
  auto* old = item(t, i);
  if (!view || !old) return;
  // `old` points into items_, so its project and state are read before the last line overwrites
  // that slot.
  auto fresh = makeItem(t, old->project, !old->open);
  // Removing and then inserting at the same index keeps the order: with i = 2 the next entry
  // slides to 2 and is pushed back to 3, so the view matches items_ again.
  view->removeItem(i);
  view->insertCustomItem(fresh->widget, i);
  view->refreshView();
  items_[static_cast<std::size_t>(t - 1)][i] = std::move(fresh);
}

// The count never drops below 1: at 1, a delta of -1 is ignored. No upper limit is set here; a
// count the stocks do not cover disables the production button through drawNeeds().
void WorkShopLayer::changeCount(int t, std::size_t i, long long delta) {
  auto* it = item(t, i);
  if (!it || !it->open) return;
  if (it->count + delta < 1) return;
  it->count += delta;
  drawNeeds(*it);
}

// Sends one production and changes stocks only once the reply reports success. `busy` holds back a
// second request from the same Item until then.
void WorkShopLayer::produce(int t, std::size_t i) {
  auto* it = item(t, i);
  if (!it || !it->open || it->busy) return;
  if (!WorkShopModel::missingNeed(it->project, it->count).empty()) return;  // not paid: not sent
  it->busy = true;
  std::weak_ptr<WorkShopLayer> weak = std::static_pointer_cast<WorkShopLayer>(shared_from_this());
  std::weak_ptr<Item> weakItem = items_[static_cast<std::size_t>(t - 1)][i];
  auto model = model_;
  // Project and count are copied because the player may change the count or collapse the entry
  // before the reply comes; the deduction has to use what was sent.
  const json project = it->project;
  const long long count = it->count;
  // The request carries the count: the server makes exactly what the client takes off.
  netRequest_Production(jf::get(project, "id", json()), jf::get(project, "outputVariety", json()), count,
                        [weak, weakItem, model, project, count, t](const json& reply, bool ok) {
                          auto item = weakItem.lock();
                          // Cleared before the failure exit below, or a failed request would leave
                          // this Item unable to produce again.
                          if (item) item->busy = false;
                          if (!ok) return;
                          // Counts the reply carries are mirrored; the others are taken here.
                          WorkShopModel::deductNeeds(project, count, reply);
                          model->takeReply(reply);
                          // Runs after takeReply(), so experience the reply brings already counts
                          // towards the next mastery level.
                          if (t <= WorkShopModel::kMasteryTabs) WorkShopModel::masteryStep(model->tab(t));
                          GameNotice::toast(WorkShopModel::madeText(project, t, count));
                          auto self = weak.lock();
                          // Only widgets are touched from here on, which needs an open screen. The
                          // stocks, the record and the toast above are handled even after closing.
                          if (!self || self->closed_) return;
                          // The tabs share one mastery panel, so it is redrawn only while the tab
                          // of this production is still the one shown.
                          if (self->current_ == t) self->showMastery(t);
                          if (item) self->drawNeeds(*item);
                        });
}

void WorkShopLayer::openLevelUp() {
  alert_->setVisible(true);
  fillLevelUp();
}

// Shows the wood cost of the next level and the first project it unlocks. levelUp() calls it again
// after a success, so each branch sets the labels anew rather than relying on what they held.
void WorkShopLayer::fillLevelUp() {
  // The cost names the stock as the manor does, with the stock's own icon.
  const auto wood = WorkShopModel::woodStock();
  auto* icon = tw::ui::require<tw::ui::ImageView>(alert_, "Image_icon");
  icon->loadTexture(wood.icon);
  textOf(alert_, "lb_lvup_name")->setString(wood.name);
  auto* next = tw::ui::require<tw::ui::ImageView>(alert_, "Image_icon_next");
  auto* sure = tw::ui::require(alert_, "btn_lv_up_sure");
  // This label is optional: it is looked up with find() and used only when present.
  auto* cost = tw::ui::find(alert_, "lb_lvup_cost");
  const json row = model_->nextLevelRow();
  const bool top = !row.is_object();
  // At the top there is no cost: the panel says that the workshop is at the top.
  icon->setVisible(!top);
  if (cost) cost->setVisible(!top);
  if (top) {
    textOf(alert_, "lb_lvup_name")->setString(WorkShopModel::kTopLevelText);
    textOf(alert_, "lb_lvup_num")->setString("");
    next->loadTexture(WorkShopModel::kNoIcon);
    textOf(alert_, "lb_next_name")->setString("");
    textOf(alert_, "lb_next_lv")->setString("");
    // levelUp() reads this flag too, so reaching the top blocks the request itself as well as the
    // tap.
    sure->setEnabled(false);
    return;
  }
  textOf(alert_, "lb_lvup_num")->setString(figureOf(jf::get(row, "woodConsume", json(0))));
  const json unlock = jf::get(row, "unlockProject", json::array());
  WorkShopConf projects;
  // `first` points into `projects`, so that table has to stay in scope until the labels below are
  // set.
  const json* first = nullptr;
  if (unlock.is_array() && !unlock.empty() && projects.load()) {
    const ConfId key(unlock[0]);
    if (projects.has(key)) first = projects.get(key);
  }
  if (first && first->is_object()) {
    textOf(alert_, "lb_next_name")->setString(jf::textAt(*first, "name"));
    textOf(alert_, "lb_next_lv")->setString(figureOf(jf::get(*first, "outputLevel", json(""))));
    const std::string picture = jf::textAt(*first, "icon");
    next->loadTexture(picture.empty() ? WorkShopModel::kNoIcon : picture);
  } else {
    textOf(alert_, "lb_next_name")->setString("");
    textOf(alert_, "lb_next_lv")->setString("");
    next->loadTexture(WorkShopModel::kNoIcon);
  }
}

void WorkShopLayer::closeLevelUp() { alert_->setVisible(false); }

// A request goes out only when none is pending, the button is enabled and a next level exists.
// levelBusy_ is released by the reply, whether it succeeded or not.
void WorkShopLayer::levelUp() {
  auto* sure = tw::ui::require(alert_, "btn_lv_up_sure");
  if (levelBusy_ || !sure->isEnabled() || !model_->nextLevelRow().is_object()) return;
  levelBusy_ = true;
  std::weak_ptr<WorkShopLayer> weak = std::static_pointer_cast<WorkShopLayer>(shared_from_this());
  auto model = model_;
  netRequest_WorkShopLvUp([weak, model](const json& reply, bool ok) {
    auto self = weak.lock();
    if (self) self->levelBusy_ = false;
    if (!ok) return;
    // Read before takeReply(), to tell whether the reply has raised the level itself. From level
    // 4, a plain "lv" of 5 is stored as 5; a level of 5 inside "workShop" is already taken, so
    // nothing is added; with neither, the result is 4 + 1 = 5.
    const long long before = model->lv();
    model->takeReply(reply);
    auto lv = reply.is_object() ? reply.find("lv") : reply.end();
    if (reply.is_object() && lv != reply.end() && lv->is_number()) {
      model->workShop["lv"] = jf::whole(*lv);
    } else if (model->lv() == before) {
      model->workShop["lv"] = before + 1;
    }
    if (!self || self->closed_) return;
    textOf(self->root_.get(), "lb_main_title_lv")->setString(std::to_string(model->lv()));
    // The reply may have unlocked projects, so the lists are rebuilt. Unlike updateUI(), this path
    // then shows the current tab again instead of tab 1.
    for (int t = 1; t <= WorkShopModel::kTabCount; ++t) self->buildList(t);
    self->showTab(self->current_);
    // The confirmation stays open, showing what the next level costs and opens.
    self->fillLevelUp();
  });
}

// closed_ makes a second call do nothing and tells late replies to leave the widgets alone.
void WorkShopLayer::close() {
  if (closed_) return;
  closed_ = true;
  // Leaving the parent may drop the last other owner, so `keep` holds the screen until this
  // function returns.
  auto keep = shared_from_this();
  removeFromParent();
}
