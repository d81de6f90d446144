/*
 * Builds the task hall and the layers a player passes through from it: a chapter or reply list,
 * its cards, a difficulty picker for bounty and solo tasks, the detail, and then a formation and
 * run or a sweep with its result. A task travels as a JSON record copied from layer to layer,
 * while attempts, coins, energy and tickets live in the player and depot models. The rules come
 * from task_hall_rules; the code here feeds them and shows their answers. Callbacks hold weak
 * pointers, because a layer may be gone when a reply, a scheduled step or a closed formation calls
 * back.
 */
#include "taskhall/task_hall_screens.h"

#include <algorithm>

#include "battle/battle_factory.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/tint_helpers.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/conf/conf_rows.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "economy/common_shop_layer.h"
#include "formation/formation_scene.h"
#include "hub/main_scene.h"
#include "map/map_entry.h"
#include "platform/render/draw_node.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/scene/transition.h"
#include "platform/sys/json_util.h"
#include "platform/ui/ui.h"
#include "run/task_system_model.h"
#include "taskhall/task_hall_rules.h"
#include "ui/currency_widgets.h"
#include "ui/item_icon_lookup.h"
#include "ui/kindly_reminder_layer.h"
#include "ui/material_item_layer.h"
#include "ui/player_info.h"
#include "ui/pop_layout_effect.h"
#include "ui/screen_hooks.h"
#include "ui/tutorial/mask_layer.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using tw::ui::TouchEventType;
using tw::ui::Widget;

namespace {

using uikit::onRelease;
using uikit::replaceRunning;

std::shared_ptr<PlayerModel> player() { return GameData::getInstance().getPlayer(); }
std::shared_ptr<TaskSystemModel> tasks() { return GameData::getInstance().getTask(); }
// Without a player the step reads 9999, which is above every threshold of the hall's entries and
// matches no case in the guide switches, so no hook runs.
long long guideStep() {
  auto p = player();
  return p ? p->DoWhichGuideAction() : 9999;
}
// A guide hook acts while its own step is unsaved and the quick-start account is not in use.
bool hookActs(long long step) {
  auto p = player();
  return !ADVANCE && p && !p->isGuideTaskComplete(step);
}

tw::Scene* running() { return uikit::runningScene(); }

void toast(const std::string& text) { KindlyReminderLayer::show(text); }

void setText(Widget* root, const std::string& name, const std::string& text) {
  if (auto* t = tw::ui::find<tw::ui::Text>(root, name)) t->setString(text);
}
void show(Widget* root, const std::string& name, bool on) {
  if (auto* w = tw::ui::find(root, name)) w->setVisible(on);
}
std::string num(long long n) { return std::to_string(n); }
long long whole(const json& v) { return jf::isNum(v) ? jf::whole(v) : 0; }

// Adapts the player model to the callbacks attemptsLeft expects. Without a player, or with a key
// that is neither text nor number, each reports 0 used, so a record without its id field still
// yields a count.
taskhall::AttemptCounters counters() {
  taskhall::AttemptCounters c;
  c.used = [](const json& key) {
    auto p = player();
    return p && (key.is_string() || key.is_number()) ? p->getTaskUsedCount(key) : 0LL;
  };
  c.hourFlag = [](const json& index) {
    auto p = player();
    return p && (index.is_string() || index.is_number()) ? p->getTaskHourCompleteFlag(index) : 0;
  };
  return c;
}

long long ticketsHeld() { return DepotManager::getCountById(json(20001)); }

// Read afresh for every check, since a sweep changes coins, energy and tickets while the detail
// stays open. Without a player coins and energy are 0, which makes any task with a cost refuse.
taskhall::Purse purse() {
  taskhall::Purse p;
  if (auto pl = player()) {
    p.coin = pl->coin;
    p.energy = pl->energy;
  }
  p.tickets = ticketsHeld();
  return p;
}

// Removes a node on the next step: a pop-up's own touch handler may be running when it asks.
void removeLater(std::weak_ptr<tw::Node> weak) {
  tw::Director::getInstance()->post([weak] {
    if (auto n = weak.lock()) n->removeFromParent();
  });
}

// The owner must already be held by a shared_ptr, because shared_from_this is called on it. That
// is why the layers here are made with make_shared first and built afterwards, not in a
// constructor. The pop-up holds its owner weakly, as the owner holds the pop-up as a child and a
// strong pointer would form a cycle.
std::shared_ptr<PopLayoutEffect> wrap(tw::Node* owner, std::shared_ptr<Widget> content, bool popIn) {
  std::weak_ptr<tw::Node> weak = owner->shared_from_this();
  auto pop = PopLayoutEffect::create(std::move(content), [weak] { removeLater(weak); }, popIn);
  owner->addChild(pop);
  return pop;
}

// The mask goes on the running scene, not on the layer that asks, so it lies above sibling layers
// with a lower order than 100. Without a target or a running scene nothing is made and the result
// is null; `tapped` is then never called.
std::shared_ptr<MaskLayer> addMask(tw::Node* target, std::function<void()> tapped = {}) {
  auto* scene = running();
  if (!target || !scene) return nullptr;
  auto mask = MaskLayer::create(target);
  if (tapped) mask->setEndCallBack([tapped = std::move(tapped)](std::any) { tapped(); });
  scene->addChild(mask, 100);
  return mask;
}

// An item cell of a drop list: rarity, icon, name and count.
std::shared_ptr<MaterialItemLayer> dropCell(const json& id, long long count) {
  auto cell = MaterialItemLayer::create();
  const auto icon = getIconAndScale(id);
  const auto row = ConfManager::getItemById(id);
  // The item's own `rareRank` decides the rarity. The icon's quality stands in when there is no
  // item row or the row lacks that field.
  json rarity = row ? jf::get(*row, "rareRank", json(icon.quality)) : json(icon.quality);
  cell->setData(rarity, icon.icon, icon.name, count, icon.scale);
  cell->data = {{"id", id}, {"count", count}};
  return cell;
}

// The grid is a child of `holder`, which keeps it alive; callers that store the raw pointer rely
// on that. With a null holder the grid has size 0 and only the returned pointer owns it. `cell`
// sets the size of the default item, so it has to fit what the caller pushes.
std::shared_ptr<tw::ui::GridList> makeGrid(Widget* holder, tw::ui::ScrollDirection flow, size_t units, float across,
                                           float down, bool bounce, tw::Size cell) {
  auto grid = tw::ui::GridList::create(flow, units);
  grid->setContentSize(holder ? holder->getContentSize() : tw::Size{0, 0});
  grid->setItemMargin(across, down);
  grid->setBounceEnabled(bounce);
  auto model = tw::ui::Layout::create();
  model->setContentSize(cell);
  grid->setDefaultItem(model);
  if (holder) holder->addChild(grid);
  return grid;
}

template <class T>
std::shared_ptr<T> selfOf(T* t) {
  return std::static_pointer_cast<T>(t->shared_from_this());
}

}  // namespace

namespace taskhall {
PopLayoutEffect* popupOf(tw::Node* layer) {
  if (!layer) return nullptr;
  // Looks at direct children only and returns the first match. The pointer is borrowed from the
  // layer and ends with it.
  for (const auto& c : layer->getChildren())
    if (auto* p = dynamic_cast<PopLayoutEffect*>(c.get())) return p;
  return nullptr;
}
}  // namespace taskhall

// ---------------------------------------------------------------- the hall

namespace {
// The words an entry carries: its list's title (the collection entry has no list).
std::string entryTitle(const std::string& entry) {
  if (entry == "task_menu_main") return taskhall::typeTitle(TASK_TYPE_MAIN);
  if (entry == "task_menu_elite") return taskhall::typeTitle(TASK_TYPE_ELITE);
  if (entry == "task_menu_hour") return taskhall::typeTitle(TASK_TYPE_HOUR);
  if (entry == "task_menu_boss") return taskhall::typeTitle(TASK_TYPE_BOSS);
  if (entry == "task_menu_limit") return taskhall::typeTitle(TASK_TYPE_LIMIT);
  if (entry == "task_menu_self") return taskhall::typeTitle(TASK_TYPE_SELF);
  return "采集任务";
}
}  // namespace

std::shared_ptr<TaskMainScene> TaskMainScene::create() {
  // The order matters: initUI creates the list that initData fills, initGreyItem finds the entries
  // by the names initData gave them, and the guide hook comes last because it may open an entry
  // that was just greyed.
  auto s = std::make_shared<TaskMainScene>();
  s->setName("TaskMainScene");
  s->initUI();
  s->initData();
  s->initGreyItem();
  s->runGuideHook();
  return s;
}

Widget* TaskMainScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

tw::ui::ImageView* TaskMainScene::entry(const std::string& name) const {
  return list_ ? tw::ui::find<tw::ui::ImageView>(list_, name) : nullptr;
}

tw::Node* TaskMainScene::cellOf(const std::string& name) const {
  auto* e = entry(name);
  return e ? e->getParent() : nullptr;
}

void TaskMainScene::initUI() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  // Half the width beyond 1334 centres the layout. At a visible width of 1534, `extra` is 100: the
  // root moves right by 100 and the back button left by 100 inside it, so the button keeps its
  // place at the screen's edge.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - 1334.f) / 2;
  root_->setPositionX(extra);
  auto* back = ref.require("btn_back");
  back->setPositionX(back->getPositionX() - extra);
  onRelease(back, [] { replaceRunning(MainScene::create(false)); }, uikit::kButtonSound);
  auto* holder = ref.require("pnl_list");
  // The main entry's picture is loaded only to learn its size, which sets the default cell for the
  // whole list. The 200 added to the height matches the cells made in initData; change both
  // together.
  const tw::Size image = tw::ui::ImageView::create("ui/task/task_menu_main.png")->getContentSize();
  auto grid = makeGrid(holder, tw::ui::ScrollDirection::Horizontal, 1, 10, 0, false,
                       {image.width, image.height + 200});
  grid->setName("taskMenuList");
  list_ = grid.get();
}

void TaskMainScene::initData() {
  // The listeners are stored in nodes this scene owns, so they take a weak pointer; a strong one
  // would keep the scene alive through its own children.
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  for (const auto& name : taskhall::entryNames()) {
    auto img = tw::ui::ImageView::create("ui/task/" + name + ".png");
    // The image carries the entry's name and entry() searches by it. The surrounding cell has no
    // name, so cellOf reaches it as the image's parent.
    img->setName(name);
    const tw::Size size = img->getContentSize();
    auto cell = tw::ui::Layout::create();
    cell->setContentSize({size.width, size.height + 200});
    img->setPosition(size.width / 2, (size.height + 200) / 2);
    cell->addChild(img);
    auto title = tw::ui::Text::create(entryTitle(name), uikit::fontOrDefault(uikit::kGameFont), 32);
    title->setName("lbl_title");
    title->setPosition(size.width / 2, size.height - 50);
    img->addChild(title);
    img->setTouchEnabled(true);
    img->addTouchEventListener([weak, name](Widget*, TouchEventType type) {
      if (type == TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
      else if (type == TouchEventType::Ended)
        if (auto s = weak.lock()) s->openEntry(name);
    });
    list_->pushBackCustomItem(cell);
  }
  list_->refreshView();
}

void TaskMainScene::initGreyItem() {
  const long long step = guideStep();
  for (const auto& name : taskhall::entryNames()) {
    auto* e = entry(name);
    if (!e) continue;
    // Tint and touch are both set in either case, so the result does not depend on what state the
    // entry was in before. The guide hooks later undo the grey for single entries through unGrey.
    const bool grey = taskhall::entryGreyed(name, step, ADVANCE);
    if (grey) greyUIImageView(e);
    else originalUIImageView(e);
    e->setTouchEnabled(!grey);
  }
}

void TaskMainScene::openEntry(const std::string& name) {
  // Opens the list at the highest chapter marked open. Without a model the status is an empty
  // object and highestOpenChapter gives 1.
  auto chapterOf = [](int type) {
    auto m = tasks();
    return taskhall::highestOpenChapter(m ? m->getLevelStatusList(type) : json::object());
  };
  // Main and elite lists need a chapter; bounty, boss and solo lists are filled from a server
  // reply and get none. Collection and self tasks are scenes of their own, so they replace the
  // running scene instead of being added to the hall.
  if (name == "task_menu_main") {
    addChild(TaskChoose::create(TASK_TYPE_MAIN, chapterOf(TASK_TYPE_MAIN)), 0, "layerTaskChoose");
  } else if (name == "task_menu_elite") {
    addChild(TaskChoose::create(TASK_TYPE_ELITE, chapterOf(TASK_TYPE_ELITE)));
  } else if (name == "task_menu_hour") {
    addChild(TaskChoose::create(TASK_TYPE_HOUR));
  } else if (name == "task_menu_boss") {
    addChild(TaskChoose::create(TASK_TYPE_BOSS));
  } else if (name == "task_menu_limit") {
    addChild(TaskChoose::create(TASK_TYPE_LIMIT));
  } else if (name == "task_menu_collection" || name == "task_menu_self") {
    auto node = name == "task_menu_self" ? makeTaskSelfScene() : makeTaskCollectScene();
    if (auto scene = std::dynamic_pointer_cast<tw::Scene>(node)) replaceRunning(std::move(scene));
  }
}

void TaskMainScene::runGuideHook() {
  // Picks at most one hook by the current guide step. Each hook then checks through hookActs that
  // its step is still unsaved, and some also ask for a finished task.
  switch (guideStep()) {
    case 4: showTask_4(); break;
    case 9: showTask_9(); break;
    case 11: showTask_11(); break;
    case 13: showTask_13(); break;
    case 20: showTask_20(); break;
    case 28: showTask_28(); break;
    case 36: showTask_36(); break;
    case 38: showTask_38(); break;
    default: break;
  }
}

void TaskMainScene::maskOver(tw::Node* target, std::function<void()> tapped) {
  if (target) addMask(target, std::move(tapped));
}

// Grows the entry's cell to 1.1 in a quarter second, calls `between` at full size, shrinks it
// back, then calls `after` if given. The hooks open a greyed entry in `between`, so the colour
// changes at the peak. If the cell is not found neither callback runs, and whatever they would
// save or unlock stays undone.
void TaskMainScene::pulse(const std::string& name, std::function<void()> between, std::function<void()> after) {
  auto* cell = cellOf(name);
  if (!cell) return;
  std::vector<tw::ActionPtr> steps{tw::ScaleTo::create(0.25f, 1.1f), tw::CallFunc::create(std::move(between)),
                                   tw::ScaleTo::create(0.25f, 1.f)};
  if (after) steps.push_back(tw::CallFunc::create(std::move(after)));
  cell->runAction(tw::Sequence::create(std::move(steps)));
}

namespace {
void unGrey(TaskMainScene* s, const std::string& name) {
  if (auto* e = s->entry(name)) {
    originalUIImageView(e);
    e->setTouchEnabled(true);
  }
}
// Only a stored boolean true counts as done; an absent id, a list that is not an object or a
// missing model all read as not done.
bool emergencyDone(const char* id) {
  auto m = tasks();
  return m && m->completeEmergencyList.is_object() && m->completeEmergencyList.value(id, json(false)) == true;
}
}  // namespace

void TaskMainScene::showTask_4() {
  if (!hookActs(4)) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  // The hall is still being created when the hook runs, so it is not yet the running scene that
  // addMask needs. The short delay lets it start, and the weak pointer covers a hall left in the
  // meantime.
  scheduleOnce([weak](float) {
    if (auto s = weak.lock()) s->maskOver(s->entry("task_menu_main"));
  }, 0.1f, "guide_4");
}
void TaskMainScene::showTask_9() {
  if (!hookActs(9)) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    if (auto s = weak.lock()) s->maskOver(s->entry("task_menu_main"));
  }, 0.1f, "guide_9");
}
void TaskMainScene::showTask_11() {
  if (!hookActs(11)) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    if (auto s = weak.lock()) s->maskOver(s->entry("task_menu_main"));
  }, 0.1f, "guide_11");
}
void TaskMainScene::showTask_13() {
  // Points the player back out of the hall, but only once task 10105 is finished. Until then the
  // step stays open and the hook does nothing.
  auto m = tasks();
  if (!hookActs(13) || !m || !m->isHallTaskCompleted(json("10105"))) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  // The hall is not running yet while it is being created: the mask comes on its first step.
  scheduleOnce([weak](float) {
    if (auto s = weak.lock()) s->maskOver(s->widget("btn_back"));
  }, 0, "guide_13");
}
void TaskMainScene::showTask_20() {
  if (!hookActs(20) || !emergencyDone("10112")) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    // The solo entry is near the right end of the list, so the list is scrolled at once before the
    // mask is laid over the cell.
    s->list_->scrollToRight(0);
    s->maskOver(s->cellOf("task_menu_limit"));
    // At step 20 this entry is still grey, as it waits for step 21. The pulse opens it for this
    // visit, and saving step 20 comes after the pulse ends, without waiting for a tap.
    s->pulse("task_menu_limit", [weak] {
      if (auto h = weak.lock()) unGrey(h.get(), "task_menu_limit");
    }, [] {
      if (auto p = player()) p->saveGuideTask(20);
    });
  }, 0.1f, "guide_20");
}
void TaskMainScene::showTask_28() {
  if (!hookActs(28)) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    // Here the mask waits for the middle of the pulse, after unGrey: at step 28 the elite entry,
    // which waits for 29, takes no touches until then. Step 28 is saved through the mask's
    // callback, not by the pulse itself.
    s->pulse("task_menu_elite", [weak] {
      auto h = weak.lock();
      if (!h) return;
      unGrey(h.get(), "task_menu_elite");
      h->maskOver(h->cellOf("task_menu_elite"), [] {
        if (auto p = player()) p->saveGuideTask(28);
      });
    });
  }, 0, "guide_28");
}
void TaskMainScene::showTask_36() {
  if (!hookActs(36) || !emergencyDone("10312")) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    // The collection entry waits for step 37, so at step 36 it is grey and the pulse has to open
    // it. Scrolling comes first so that the masked cell is in view.
    s->list_->scrollToRight(0);
    s->maskOver(s->cellOf("task_menu_collection"));
    s->pulse("task_menu_collection", [weak] {
      if (auto h = weak.lock()) unGrey(h.get(), "task_menu_collection");
    });
  }, 0.1f, "guide_36");
}
void TaskMainScene::showTask_38() {
  if (!hookActs(38) || !emergencyDone("10317")) return;
  std::weak_ptr<TaskMainScene> weak = selfOf(this);
  scheduleOnce([weak](float) {
    auto s = weak.lock();
    if (!s) return;
    // The boss entry waits for step 39 and is opened in the middle of the pulse. The mask is laid
    // over it right away, and its callback saves step 38.
    s->pulse("task_menu_boss", [weak] {
      if (auto h = weak.lock()) unGrey(h.get(), "task_menu_boss");
    });
    s->maskOver(s->cellOf("task_menu_boss"), [] {
      if (auto p = player()) p->saveGuideTask(38);
    });
  }, 0.1f, "guide_38");
}

// ---------------------------------------------------------------- the list

std::shared_ptr<TaskChoose> TaskChoose::create(int taskType, const json& chapter, const json& emergency, bool noPopIn) {
  // Type and chapter must be set before build, which draws the title and the stars from them. A
  // type of 0 or less becomes main; a chapter that is neither number nor text, or is negative,
  // becomes 0, meaning a list without chapters.
  auto l = std::make_shared<TaskChoose>();
  l->setName("TaskChoose");
  l->type_ = taskType > 0 ? taskType : TASK_TYPE_MAIN;
  l->chapter_ = jf::isNum(chapter) || chapter.is_string() ? std::max(0LL, jf::whole(chapter)) : 0;
  l->build(noPopIn);
  // An emergency task is shown only in main and elite lists, because those are filled at once.
  // fill loads the chapter's records first, then the second createPageView adds the emergency
  // record and draws the page again.
  if (emergency.is_object() && (l->type_ == TASK_TYPE_MAIN || l->type_ == TASK_TYPE_ELITE)) {
    l->records_ = json::object();
    l->fill();
    l->createPageView(emergency);
  } else {
    l->fill();
  }
  l->runGuideHook();
  return l;
}

void TaskChoose::build(bool noPopIn) {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  popup_ = wrap(this, root_, !noPopIn);
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - 1334.f) / 2;
  auto* back = ref.require("task_choose_btn_back");
  back->setPositionX(back->getPositionX() - extra);
  std::weak_ptr<TaskChoose> weak = selfOf(this);
  onRelease(back, [weak] {
    if (auto l = weak.lock()) l->close();
  }, uikit::kBackSound);
  setText(root_.get(), "lb_title", taskhall::typeTitle(type_));
  auto* stars = ref.require("starLayer");
  if (chapter_ > 0) {
    const float w = 24, gap = 6;
    // Centres the row of stars. For chapter 3 the total is 3 * 24 + 2 * 6 = 84, so the first
    // star's centre lies 42 left of the middle plus half a star, 12, and the next ones follow
    // every 30.
    const float total = chapter_ * w + (chapter_ - 1) * gap;
    float x = (stars->getContentSize().width - total) / 2 + w / 2;
    for (long long i = 0; i < chapter_ && i < 20; ++i, x += w + gap) {
      auto star = tw::ui::ImageView::create("ui/common/common_small_star.png");
      star->setPosition(x, stars->getContentSize().height / 2);
      stars->addChild(star);
    }
  } else {
    stars->setVisible(false);
  }
  onRelease(ref.require("btn_rank"), [weak] {
    auto l = weak.lock();
    if (!l) return;
    if (auto rank = makeRankListLayer(2)) l->addChild(rank, 10);
  }, uikit::kButtonSound);
  onRelease(ref.require("btn_shop"), [weak] {
    if (auto l = weak.lock()) l->addChild(CommonShopLayer::create(5), 10);
  }, uikit::kButtonSound);
  // Both arrows start hidden, since lists filled by a reply have no page until it arrives;
  // showArrows decides about them when a page is made.
  ref.require("task_choose_btn_left")->setVisible(false);
  ref.require("task_choose_btn_right")->setVisible(false);
}

void TaskChoose::close() {
  // Back, a chapter turn and the end of an emergency card's fade can each ask to close. The flag
  // lets the first one through, and the other paths read it to see that this list is finished.
  if (closed_) return;
  closed_ = true;
  removeFromParent();
}

// Main and elite records come straight from the task model, so the page exists when this returns.
// The other three types send a request and the page is built in its callback; until then `grid_`
// stays null, which cardOf and maskCard allow for.
void TaskChoose::fill() {
  auto m = tasks();
  if (type_ == TASK_TYPE_MAIN || type_ == TASK_TYPE_ELITE) {
    records_ = m ? m->getTaskListByTypeAndLevel(type_, json(chapter_)) : json::object();
    if (!records_.is_object()) records_ = json::object();
    createPageView(nullptr);
    return;
  }
  std::weak_ptr<TaskChoose> weak = selfOf(this);
  // Shared last step of the three replies. A list closed before its reply arrives is simply
  // skipped.
  auto take = [weak](json records) {
    auto l = weak.lock();
    if (!l) return;
    // The model must know these tasks before a card is opened, because the detail asks it for the
    // type by id. This loop has to run before `records` is moved away.
    if (auto model = tasks())
      for (const auto& [k, r] : records.items()) model->rememberTask(l->type_, r);
    l->records_ = std::move(records);
    l->createPageView(nullptr);
  };
  if (type_ == TASK_TYPE_HOUR) {
    netRequest_TaskHourGet([take](const json& reply, bool ok) {
      if (!ok) return;
      // An empty or malformed bounty reply means nothing is open now: the player gets a toast and
      // no page is built. A failed request stops one line earlier, without this toast.
      if (!reply.is_array() || reply.empty()) {
        toast("未开放！");
        return;
      }
      take(taskhall::hourRecords(reply, confRows<TaskHourConf>()));
    });
  } else if (type_ == TASK_TYPE_BOSS) {
    netRequest_TaskBossGet([take](const json& reply, bool ok) {
      if (ok) take(taskhall::idListRecords(reply, confRows<TaskBossConf>()));
    });
  } else if (type_ == TASK_TYPE_LIMIT) {
    netRequest_TaskLimitGet([take](const json& reply, bool ok) {
      if (ok) take(taskhall::idListRecords(reply, confRows<TaskLimitConf>()));
    });
  }
}

std::vector<std::string> TaskChoose::shownKeys() const {
  // The reversed text order puts the highest id first: 10103, 10102, 10101. The guide hooks count
  // cards in this order, so changing it changes which card they mask.
  auto keys = taskhall::listKeys(records_, BATTLE_TEST);
  std::reverse(keys.begin(), keys.end());
  return keys;
}

// The card is found by the name createPageView gave it. The pointer is borrowed from the grid and
// must not be kept across a rebuild of the page.
tw::ui::Widget* TaskChoose::cardOf(const std::string& key) const {
  if (!grid_) return nullptr;
  for (const auto& item : grid_->getItems())
    if (item->getName() == "card_" + key) return item.get();
  return nullptr;
}

void TaskChoose::createPageView(const json& emergency) {
  // Callers pass null for an ordinary page. With an emergency record, the record is stored under
  // its own id so that shownKeys sorts it in among the others; a record without a usable id adds
  // no card and starts no fade.
  if (emergency.is_object()) {
    emergencyId_ = tw::idText(jf::get(emergency, "id"));
    if (!emergencyId_.empty()) records_[emergencyId_] = emergency;
    show(root_.get(), "pnl_bg", true);
  }
  auto* page = tw::ui::require(root_.get(), "pnl_1");
  // Removing the children drops the old grid, so `grid_` is cleared at once and set again only
  // when the new grid is a child of the page.
  page->removeAllChildren();
  grid_ = nullptr;
  const tw::Size ps = page->getContentSize();
  auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 3);
  grid->setName("taskListView");
  grid->setContentSize({ps.width, ps.height - 30});
  grid->setItemMargin(10, -6);
  grid->setBounceEnabled(false);
  auto model = tw::ui::Layout::create();
  model->setContentSize({262, 241});
  grid->setDefaultItem(model);
  page->addChild(grid);
  grid_ = grid.get();
  for (const auto& key : shownKeys()) {
    auto card = TaskItemLayer::create(records_[key], type_);
    card->setName("card_" + key);
    grid->pushBackCustomItem(card);
  }
  grid->refreshView();
  showArrows();
  tw::ui::require(root_.get(), "task_choose_pnl_curPage")->removeAllChildren();
  if (!emergencyId_.empty()) {
    if (auto* card = cardOf(emergencyId_)) {
      std::weak_ptr<TaskChoose> weak = selfOf(this);
      // Lets the fade reach the picture and labels inside the card, not just the button itself.
      card->setCascadeOpacityEnabled(true);
      card->runAction(tw::Sequence::create(tw::FadeOut::create(1.5f), tw::CallFunc::create([weak] {
        auto l = weak.lock();
        // A player may leave during the 1.5 seconds of fading. Without this check a new list would
        // open after the old one was closed.
        if (!l || l->closed_) return;
        // The faded list is replaced by a fresh one of the same type and chapter, without the
        // emergency record and without the pop-in, so the change looks like the card vanishing. It
        // joins the same parent before the old list goes.
        if (auto* parent = l->getParent())
          parent->addChild(TaskChoose::create(l->type_, json(l->chapter_), nullptr, true));
        l->close();
      })));
    }
  }
  show(root_.get(), "pnl_other", type_ == TASK_TYPE_BOSS);
}

void TaskChoose::showArrows() {
  auto* left = tw::ui::require(root_.get(), "task_choose_btn_left");
  auto* right = tw::ui::require(root_.get(), "task_choose_btn_right");
  // Hidden and untouchable is the starting state, and the checks below bring an arrow back only
  // when the neighbouring chapter is open. Lists without a chapter stop right after it.
  left->setVisible(false);
  right->setVisible(false);
  left->setTouchEnabled(false);
  right->setTouchEnabled(false);
  if (chapter_ <= 0) return;
  auto m = tasks();
  const json status = m ? m->getLevelStatusList(type_) : json::object();
  // A chapter absent from the status list counts as closed, so the right arrow also stays hidden
  // after the last chapter.
  auto open = [&status](long long ch) { return status.is_object() && status.value(std::to_string(ch), json(false)) == true; };
  std::weak_ptr<TaskChoose> weak = selfOf(this);
  if (chapter_ > 1 && open(chapter_ - 1)) {
    left->setVisible(true);
    // The two moves cancel out, 10 left and 10 right, so the arrow swings in place over one second
    // and does not drift.
    left->runAction(tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.5f, {-10, 0}),
                                                                   tw::MoveBy::create(0.5f, {10, 0}))));
    onRelease(left, [weak] {
      if (auto l = weak.lock()) l->turnChapter(-1);
    }, uikit::kButtonSound);
  }
  if (open(chapter_ + 1)) {
    right->setVisible(true);
    right->runAction(tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.5f, {10, 0}),
                                                                    tw::MoveBy::create(0.5f, {-10, 0}))));
    onRelease(right, [weak] {
      if (auto l = weak.lock()) l->turnChapter(1);
    }, uikit::kButtonSound);
  }
}

void TaskChoose::turnChapter(int delta) {
  // Refuses a list that is already closing, so a second tap cannot open two chapters, and any step
  // below chapter 1.
  if (closed_ || chapter_ + delta < 1) return;
  // A turn makes a whole new list on the running scene without the pop-in, then closes this one.
  // Nothing of the old page is carried over but its type.
  if (auto* scene = running()) scene->addChild(TaskChoose::create(type_, json(chapter_ + delta), nullptr, true));
  close();
}

void TaskChoose::runGuideHook() {
  switch (guideStep()) {
    case 4: showTask_4(); break;
    case 5: showTask_5(); break;
    case 9: showTask_9(); break;
    case 10: showTask_10(); break;
    case 11: showTask_11(); break;
    case 13: showTask_13(); break;
    default: break;
  }
}

void TaskChoose::maskCard(size_t index) {
  std::weak_ptr<TaskChoose> weak = selfOf(this);
  // The grid places its cards once drawn: the mask follows on the next step.
  scheduleOnce([weak, index](float) {
    auto l = weak.lock();
    // The grid is null while a reply is awaited and may hold fewer cards than the guide expects;
    // no mask is shown in either case.
    if (!l || !l->grid_ || index >= l->grid_->getItemCount()) return;
    addMask(l->grid_->getItem(index));
  }, 0, "guide_card");
}

bool TaskChoose::step5Condition() const {
  auto m = tasks();
  if (!m) return false;
  // Always looks at chapter 1 of the main tasks, whatever chapter this list shows: task 10102 has
  // to exist there and be unfinished.
  const json main1 = m->getTaskListByTypeAndLevel(TASK_TYPE_MAIN, json(1));
  return main1.is_object() && main1.contains("10102") && jf::get(main1["10102"], "isCompleted") != true;
}

void TaskChoose::showTask_4() {
  if (hookActs(4)) maskCard(0);
}
void TaskChoose::showTask_5() {
  if (hookActs(5) && step5Condition()) maskCard(1);
}
void TaskChoose::showTask_9() {
  if (hookActs(9)) maskCard(0);
}
void TaskChoose::showTask_10() {
  // This step looks at step 5's record.
  if (hookActs(5) && step5Condition()) maskCard(1);
}
void TaskChoose::showTask_11() {
  if (hookActs(11)) maskCard(1);
}
void TaskChoose::showTask_13() {
  // Step 13 sends the player back once 10105 is complete, and reads that from this list's own
  // records. In a list without 10105 the hook does nothing.
  if (!hookActs(13) || !records_.contains("10105") || jf::get(records_["10105"], "isCompleted") != true) return;
  std::weak_ptr<TaskChoose> weak = selfOf(this);
  scheduleOnce([weak](float) {
    if (auto l = weak.lock()) addMask(tw::ui::find(l->root_.get(), "task_choose_btn_back"));
  }, 0, "guide_13");
}

// ---------------------------------------------------------------- the card

std::shared_ptr<Widget> TaskItemLayer::create(const json& record, int taskType) {
  tw::ui::LayoutRef ref(kLayout);
  auto* found = ref.require("task_list_btn_task_mode");
  // The button is taken out of a freshly loaded layout. The shared pointer has to be held before
  // removeFromParent, or the button could be destroyed with its last owner.
  std::shared_ptr<Widget> card = std::static_pointer_cast<Widget>(found->shared_from_this());
  card->removeFromParent();
  Widget* c = card.get();
  show(c, "task_list_img_emer", jf::get(record, "emergency") == true);
  show(c, "task_list_img_new", jf::get(record, "isNew") == true);
  show(c, "task_list_img_clear", jf::get(record, "isCompleted") == true);
  setText(c, "task_list_lbl_task", jf::get(record, "name").is_string() ? record["name"].get<std::string>() : "");
  setText(c, "task_list_lbl_number", tw::idText(jf::get(record, "orderId")));
  // The order number is hidden on an emergency task, whose own marker is shown instead.
  show(c, "task_list_lbl_number", jf::get(record, "emergency") != true);
  setText(c, "task_list_lbl", taskhall::areaName(jf::get(record, "area")));
  auto* picture = tw::ui::find<tw::ui::ImageView>(c, "img_monster");
  std::string path;
  const json iconId = jf::get(record, "iconId");
  if (picture && (iconId.is_number() || iconId.is_string())) {
    // The picture path takes two steps: the record's `iconId` names a row of the art index, and
    // that row's `image` is the file. If either is missing the picture is hidden rather than left
    // with the layout's default.
    const json rows = confRows<ArtResIndexConf>();
    const json row = jf::get(rows, tw::idText(iconId));
    if (jf::get(row, "image").is_string()) path = row["image"].get<std::string>();
  }
  if (picture) {
    if (!path.empty()) picture->loadTexture(path);
    picture->setVisible(!path.empty());
  }
  // The handler needs its own copy: `record` refers to an entry of the list's records, which may
  // be replaced while the card lives.
  const json copy = record;
  onRelease(c, [copy, taskType] {
    uikit::playSound("sound/ui/pop.wav");
    open(copy, taskType);
  }, uikit::kButtonSound);
  return card;
}

void TaskItemLayer::open(const json& record, int taskType) {
  auto* scene = running();
  if (!scene) return;
  // A solo task is played with one given role, so it opens only if the player has the role named
  // by `clazz`. The id is turned to text first, so a number and its text form are looked up alike.
  if (taskType == TASK_TYPE_LIMIT) {
    auto roles = GameData::getInstance().getRoles();
    const json clazz = jf::get(record, "clazz");
    if (!roles || !(clazz.is_number() || clazz.is_string()) || !roles->getRoleByID(json(tw::idText(clazz)))) {
      toast("角色未解锁");
      return;
    }
  }
  // Bounty and solo tasks go through the difficulty picker, which opens the detail with the merged
  // record. The others go to the detail directly.
  if (taskType == TASK_TYPE_HOUR || taskType == TASK_TYPE_LIMIT)
    scene->addChild(TaskDifficultyLayer::create(record, taskType));
  else
    scene->addChild(TaskDetailLayer::create(record));
}

// ---------------------------------------------------------------- the detail

std::shared_ptr<TaskDetailLayer> TaskDetailLayer::create(const json& record) {
  auto l = std::make_shared<TaskDetailLayer>();
  l->setName("TaskDetailLayer");
  l->record_ = record.is_object() ? record : json::object();
  auto m = tasks();
  // The type is not passed in but asked of the task model by id, so a record from outside its
  // tables has to be registered with rememberTask beforehand. Without a model the detail treats
  // the task as main.
  l->type_ = m ? m->getTaskLevelByID(jf::get(l->record_, "id")).second : TASK_TYPE_MAIN;
  l->backGround();
  switch (guideStep()) {
    case 4: l->showTask_4(); break;
    case 5: l->showTask_5(); break;
    case 9: l->showTask_9(); break;
    case 11: l->showTask_11(); break;
    default: break;
  }
  return l;
}

Widget* TaskDetailLayer::startButton() const {
  // Both panels hold a button of the same name, so the search has to start from the visible panel;
  // a search from the root could return the hidden one.
  const char* panel = sweepable_ ? "task_detail_layer_sweep" : "task_detail_layer_nosweep";
  return tw::ui::find(tw::ui::find(root_.get(), panel), "task_detail_btn_accept");
}
Widget* TaskDetailLayer::sweepButton() const { return tw::ui::find(root_.get(), "task_detail_btn_sweep"); }

void TaskDetailLayer::backGround() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  popup_ = wrap(this, root_, true);
  Widget* r = root_.get();
  const json& t = record_;
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  onRelease(ref.require("task_detail_btn_back"), [weak] {
    if (auto l = weak.lock()) l->close();
  }, uikit::kBackSound);
  setText(r, "task_detail_lbl_task_name", jf::get(t, "name").is_string() ? t["name"].get<std::string>() : "");
  setText(r, "task_detail_lbl_task_detail", jf::get(t, "desc").is_string() ? t["desc"].get<std::string>() : "");
  show(r, "task_detail_img_clear", jf::get(t, "isCompleted") == true);
  // Read from the counters once, when the detail opens. From then on countPlay and onSwept lower
  // it by hand alongside the player's counter. Main tasks hold -1, which no check here treats as
  // used up.
  left_ = taskhall::attemptsLeft(type_, t, counters());
  const std::string energy = num(taskhall::runEnergy(t));
  const char* panels[] = {"pnl_main", "pnl_elite", "pnl_hour", "pnl_boss"};
  // All four panels are hidden first, so exactly the one chosen below remains. Boss and solo tasks
  // share a panel.
  for (const char* p : panels) show(r, p, false);
  switch (type_) {
    case TASK_TYPE_ELITE:
      show(r, "pnl_elite", true);
      setText(r, "lb_elite_reward", num(whole(jf::get(t, "rewardCoin"))));
      setText(r, "lb_elite_energy", energy);
      setText(r, "lb_elite_count", num(left_));
      break;
    case TASK_TYPE_HOUR:
      show(r, "pnl_hour", true);
      setText(r, "lb_hour_energy", energy);
      setText(r, "lb_hour_count", num(left_));
      break;
    case TASK_TYPE_BOSS:
    case TASK_TYPE_LIMIT:
      show(r, "pnl_boss", true);
      setText(r, "lb_boss_count", num(left_));
      show(r, "img_drop_icon", false);
      show(r, "lb_drop_text", false);
      break;
    default:
      show(r, "pnl_main", true);
      setText(r, "lb_main_reward", num(whole(jf::get(t, "rewardCoin"))));
      setText(r, "lb_main_require", num(whole(jf::get(t, "requireCoin"))));
      setText(r, "lb_main_energy", energy);
      break;
  }
  // A sweep is offered only for main and elite tasks whose `isSubTaskCompleted` is true. The flag
  // also decides which panel startButton searches.
  sweepable_ = (type_ == TASK_TYPE_MAIN || type_ == TASK_TYPE_ELITE) && jf::get(t, "isSubTaskCompleted") == true;
  show(r, "task_detail_layer_sweep", sweepable_);
  show(r, "task_detail_layer_nosweep", !sweepable_);
  // Both start buttons are wired, though only one panel shows, so it makes no difference which
  // panel the task ends up with.
  for (const char* panel : {"task_detail_layer_sweep", "task_detail_layer_nosweep"})
    onRelease(tw::ui::find(tw::ui::find(r, panel), "task_detail_btn_accept"), [weak] {
      if (auto l = weak.lock()) l->start();
    }, uikit::kButtonSound);
  onRelease(sweepButton(), [weak] {
    if (auto l = weak.lock()) l->sweep();
  }, uikit::kButtonSound);
  refreshTickets();
  fillDrops();
  if (auto* h = ref.find("pnl_coin")) h->addChild(CoinWidget::create());
  if (auto* h = ref.find("pnl_jade")) h->addChild(PremiumWidget::create());
  if (auto* h = ref.find("pnl_energy")) h->addChild(EnergyWidget::create());
}

void TaskDetailLayer::refreshTickets() {
  setText(root_.get(), "task_detail_sweep_count", "( 扫荡劵$:" + num(ticketsHeld()) + ")");
}

void TaskDetailLayer::fillDrops() {
  auto* holder = tw::ui::find(root_.get(), "pnl_drop");
  if (!holder) return;
  auto grid = makeGrid(holder, tw::ui::ScrollDirection::Horizontal, 1, 4, 4, true, {96, 126});
  grid->setName("dropList");
  // The names in white, as the sweep result draws them: the cell's own black is lost on the panel.
  for (const auto& e : taskhall::dropEntries(record_)) {
    // The detail lists what may drop, not how much, so each cell gets a count of 1.
    auto cell = dropCell(e["id"], 1);
    cell->setNameColorToWhite();
    grid->pushBackCustomItem(cell);
  }
  grid->refreshView();
}

void TaskDetailLayer::close() {
  // A layer that has already left its parent is not removed again, so a repeated close does
  // nothing.
  if (!getParent()) return;
  removeFromParent();
}

void TaskDetailLayer::start() {
  // One formation at a time: a second tap before the pushed formation runs opens none.
  if (starting_ || formationOut_) return;
  const std::string why = taskhall::startRefusal(type_, record_, purse(), left_);
  if (!why.empty()) {
    toast(why);
    return;
  }
  // Sweeping is blocked while the formation is open; a cancelled formation turns the button on
  // again in onFormation.
  if (auto* s = sweepButton()) s->setTouchEnabled(false);
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  auto cb = [weak](bool ok, const json& slots, const json*) {
    if (auto l = weak.lock()) l->onFormation(ok, slots);
  };
  std::shared_ptr<FormationScene> formation;
  // A solo task brings its own hero, so the formation is built from the record: position 1, the
  // four skills in fixed order with `superSkill` last, and an empty list when `usableSkill` is not
  // an array. Other types let the player choose by task type.
  if (type_ == TASK_TYPE_LIMIT) {
    const json clazz = jf::get(record_, "clazz");
    const json usable = jf::get(record_, "usableSkill");
    json hero = {{"position", 1},
                 {"clazz", clazz},
                 {"currentSkills", json::array({jf::get(record_, "skill1"), jf::get(record_, "skill2"),
                                                jf::get(record_, "skill3"), jf::get(record_, "superSkill")})},
                 {"usableSkills", usable.is_array() ? usable : json::array()}};
    formation = FormationScene::createPVELimit(json{{tw::idText(clazz), hero}}, cb);
  } else {
    formation = FormationScene::createPVE(type_, cb);
  }
  // Set before the push, so further taps are refused from this moment. It is cleared as the first
  // thing in onFormation, for both outcomes.
  formationOut_ = true;
  tw::Director::getInstance()->pushScene(formation);
}

void TaskDetailLayer::onFormation(bool ok, const json& slots) {
  // Receives the formation's answer. `ok` false means the player backed out: nothing is charged,
  // the sweep button works again and the currency widgets are refreshed. Otherwise the team is
  // checked and the run is requested.
  formationOut_ = false;
  if (!ok) {
    if (auto* s = sweepButton()) s->setTouchEnabled(true);
    if (auto p = player()) p->updateCommonWidgetCount();
    return;
  }
  if (starting_) return;
  int filled = 0;
  const json team = slots.is_object() ? slots : json::object();
  // `slots` maps the positions "1" to "4" to numbers, and a position counts as filled when its
  // number is above 0. For {"1": 101, "2": 0} one is filled, which is enough.
  for (int n = 1; n <= 4; ++n)
    if (whole(jf::get(team, std::to_string(n))) > 0) ++filled;
  if (filled == 0) {
    toast("至少要有一只喵参战哟");
    return;
  }
  if (taskhall::hasAttemptLimit(type_) && left_ <= 0) {
    toast("今天的任务次数已使用完毕");
    return;
  }
  // Stays set until startTaskRun reports back, whatever the outcome, so one detail cannot send two
  // start requests at once.
  starting_ = true;
  const json id = jf::get(record_, "id");
  const std::string idText = tw::idText(id);
  TaskRunStart how;
  how.request = taskhall::startRequest(type_);
  how.idAsNumber = true;
  how.map = jf::get(record_, "map");
  how.popToRoot = true;
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  // Record and type are copied into the callbacks below, because this layer may no longer exist
  // when the server answers.
  const json record = record_;
  const int type = type_;
  how.accepted = [weak, record, type](const json&) {
    auto p = player();
    const json coin = jf::get(record, "requireCoin");
    // Charges happen only after the server has accepted. Coins are taken in full, but of the
    // energy just `preEnergy`: a bounty with `preEnergy` 2 and `energy` 8 must have 10 to start
    // and pays 2 here.
    if (p && jf::isNum(coin)) p->useCoin(jf::whole(coin));
    if (p) p->useEnergy(whole(jf::get(record, "preEnergy")));
    if (auto m = tasks()) {
      const json taskId = jf::whole(jf::get(record, "id"));
      // Only a bounty passes its slot index along, since its completion is tracked by slot and not
      // by id.
      m->accept(taskId, type == TASK_TYPE_HOUR ? jf::get(record, "_index") : json());
      (void)m->getCurrentTaskData();
    }
    if (auto l = weak.lock()) l->countPlay();
    else {
      // The detail may be gone (a scene change under it): the play still counts.
      auto d = std::make_shared<TaskDetailLayer>();
      // countPlay reads just the record, the type and `left_`, so it works on a layer that was
      // never built. Keep it free of widget access, or this path would reach a null root.
      d->record_ = record;
      d->type_ = type;
      d->countPlay();
    }
  };
  if (type_ == TASK_TYPE_BOSS) {
    // Boss runs open their own battle scene, wrapped in a tile transition of 0.4 seconds whose
    // tiles are drawn as solid black. A null result says that no battle could be made.
    how.openScene = [record](const json&) -> std::shared_ptr<tw::Scene> {
      auto battle = BattleFactory::createPvEBossBattleScene(record);
      if (!battle) return nullptr;
      return tw::TransitionTurnOffTiles::create(0.4f, battle, [](const tw::Rect& tile) {
        auto d = tw::DrawNode::create();
        d->drawSolidRect({0, 0}, {tile.size.width, tile.size.height}, {0.f, 0.f, 0.f, 1.f});
        return d;
      });
    };
  }
  startTaskRun(idText, std::move(how), [weak](bool) {
    if (auto l = weak.lock()) l->starting_ = false;
  });
}

void TaskDetailLayer::countPlay() {
  auto p = player();
  if (!p) return;
  // Writes to the same keys attemptsLeft reads: `id` for elite and boss, `baseId` for solo, the
  // slot flag for bounty. The two must change together. Main tasks return before `left_` is
  // touched, so it keeps its -1.
  switch (type_) {
    case TASK_TYPE_ELITE:
    case TASK_TYPE_BOSS: p->addTaskUsedCount(jf::get(record_, "id"), 1); break;
    case TASK_TYPE_LIMIT: p->addTaskUsedCount(jf::get(record_, "baseId"), 1); break;
    case TASK_TYPE_HOUR: p->addTaskHourCompleteFlag(jf::get(record_, "_index")); break;
    default: return;
  }
  if (left_ > 0) --left_;
}

void TaskDetailLayer::sweep() {
  // One sweep at a time: the flag holds from the request to its reply and is also cleared on
  // failure. The checks run again on every call, so a repeat from the result layer is refused with
  // a toast once tickets or energy run out.
  if (sweeping_) return;
  const std::string why = taskhall::sweepRefusal(type_, record_, purse(), left_);
  if (!why.empty()) {
    toast(why);
    return;
  }
  sweeping_ = true;
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  auto done = [weak](const json& reply, bool ok) {
    auto l = weak.lock();
    if (!l) return;
    l->sweeping_ = false;
    // A failed request charges nothing. A successful reply that is not a list still counts as a
    // sweep, only without drops.
    if (!ok) return;
    l->onSwept(reply.is_array() ? reply : json::array());
  };
  const json id = jf::get(record_, "id");
  if (type_ == TASK_TYPE_ELITE) netRequest_TaskEliteSweep(id, done);
  else netRequest_TaskSweep(id, done);
}

void TaskDetailLayer::onSwept(const json& dropsIn) {
  // Entries without a usable id are dropped here, once, because both the depot update and the
  // result layer below read `id` without checking.
  json drops = json::array();
  for (const auto& d : dropsIn)
    if (d.is_object() && (jf::get(d, "id").is_number() || jf::get(d, "id").is_string())) drops.push_back(d);
  auto p = player();
  // A sweep pays `energy` and `preEnergy` together, unlike a start, and the same sum is granted as
  // experience: 8 + 2 takes 10 energy and gives 10 experience.
  const long long energy = taskhall::runEnergy(record_);
  json levels = json::array();
  bool rose = false;
  if (p) {
    p->useEnergy(energy);
    const json coin = jf::get(record_, "requireCoin");
    if (jf::isNum(coin)) p->useCoin(jf::whole(coin));
  }
  for (const auto& d : drops) {
    // A missing count means 1, and 0 or a negative count is raised to 1, so each drop adds at
    // least one item.
    const long long n = std::max(1LL, whole(jf::get(d, "count", json(1))));
    DepotManager::add(d["id"], n);
  }
  // One ticket is used per sweep. The label is refreshed right after, as the detail stays open
  // beneath the result.
  DepotManager::del(json(20001), 1);
  refreshTickets();
  if (p) {
    p->addCoin(whole(jf::get(record_, "rewardCoin")));
    auto exp = p->addExp(energy);
    levels = exp.rows;
    rose = exp.levelledUp;
  }
  if (type_ == TASK_TYPE_ELITE) {
    // Only elite tasks count attempts among those that can be swept. The local number, the
    // player's counter and the label are moved together.
    if (left_ > 0) --left_;
    if (p) p->addTaskUsedCount(jf::get(record_, "id"), 1);
    setText(root_.get(), "lb_elite_count", num(left_));
  }
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  const json record = record_;
  auto showResult = [weak, record, drops] {
    auto* scene = running();
    if (!scene) return;
    // Asking for another sweep goes back through sweep() on the same detail, if it still exists,
    // and so through all its checks.
    scene->addChild(TaskSweepLayer::create(record, drops, [weak](bool again) {
      if (!again) return;
      if (auto l = weak.lock()) l->sweep();
    }), TaskSweepLayer::kZOrder);
  };
  // When the level rose, the level-up layer comes first and opens the sweep result as its own
  // callback. It needs the two rows, before and after; with fewer the result is shown straight
  // away.
  if (rose && levels.is_array() && levels.size() >= 2) {
    auto* scene = running();
    if (scene)
      scene->addChild(PlayerLevelUpLayer::create(levels[0], levels[1], showResult), PlayerLevelUpLayer::kZOrder);
    else
      showResult();
  } else {
    showResult();
  }
}

void TaskDetailLayer::guideMask(long long step) {
  if (!hookActs(step)) return;
  std::weak_ptr<TaskDetailLayer> weak = selfOf(this);
  scheduleOnce([weak](float) {
    auto l = weak.lock();
    if (!l) return;
    // The guide points at the start button of the panel without sweeping, so its steps expect a
    // task that cannot be swept yet.
    addMask(tw::ui::find(tw::ui::find(l->root_.get(), "task_detail_layer_nosweep"), "task_detail_btn_accept"));
  }, 0, "guide_start");
}
void TaskDetailLayer::showTask_4() { guideMask(4); }
void TaskDetailLayer::showTask_5() { guideMask(5); }
void TaskDetailLayer::showTask_9() { guideMask(9); }
void TaskDetailLayer::showTask_11() { guideMask(11); }

// ---------------------------------------------------------------- the sweep result

std::shared_ptr<TaskSweepLayer> TaskSweepLayer::create(const json& record, const json& drops,
                                                       std::function<void(bool)> callback) {
  auto l = std::make_shared<TaskSweepLayer>();
  l->setName("TaskSweepLayer");
  l->callback_ = std::move(callback);
  tw::ui::LayoutRef ref(kLayout);
  l->root_ = ref.root();
  l->popup_ = wrap(l.get(), l->root_, true);
  Widget* r = l->root_.get();
  setText(r, "label_exp", num(taskhall::runEnergy(record)));
  const json coin = jf::get(record, "rewardCoin");
  // A record without `rewardCoin` hides the whole coin line, while a reward of 0 is still shown as
  // 0.
  const bool hasCoin = !coin.is_null();
  for (const char* n : {"desp_img_coin", "desp_lb_coin", "label_coin"}) show(r, n, hasCoin);
  if (hasCoin) setText(r, "label_coin", num(whole(coin)));
  show(r, "label_lv", false);
  show(r, "img_lvup", false);
  setText(r, "label_sweepCount", "(扫荡劵$:" + num(ticketsHeld()) + ")");
  show(r, "label_sweepCount", false);
  auto grid = makeGrid(ref.require("layer_drop"), tw::ui::ScrollDirection::Vertical, 5, 10, 2, true, {96, 126});
  grid->setName("dropList");
  l->grid_ = grid.get();
  if (drops.is_array())
    for (const auto& d : drops) {
      // Each drop must carry an `id`, as this reads a const object by key and cannot create a
      // missing one. onSwept filters its drops accordingly.
      auto cell = dropCell(d["id"], whole(jf::get(d, "count", json(1))));
      cell->setNameColorToWhite();
      grid->pushBackCustomItem(cell);
    }
  grid->refreshView();
  std::weak_ptr<TaskSweepLayer> weak = l;
  // `ref` is taken by reference only for the outer helper, which is used up before create returns.
  // The stored handlers keep just the weak pointer and the flag.
  auto wire = [&ref, weak](const char* name, bool again) {
    onRelease(ref.require(name), [weak, again] {
      if (auto s = weak.lock()) s->finish(again);
    }, uikit::kButtonSound);
  };
  wire("btn_back", false);
  wire("btn_confirm", false);
  wire("btn_sweep", true);
  return l;
}

void TaskSweepLayer::finish(bool again) {
  // Three buttons lead here, and the flag makes sure the callback runs once, whichever is tapped
  // first.
  if (done_) return;
  done_ = true;
  // Removing the layer may release its last owner, so the callback is copied and the layer held
  // until the end. The callback runs after the removal, so a repeated sweep starts with this
  // result already gone.
  auto cb = callback_;
  auto keep = selfOf(this);
  removeFromParent();
  if (cb) cb(again);
}

// ---------------------------------------------------------------- the difficulty picker

std::shared_ptr<TaskDifficultyLayer> TaskDifficultyLayer::create(const json& record, int taskType,
                                                                 std::function<void()> onClose) {
  auto l = std::make_shared<TaskDifficultyLayer>();
  l->setName("TaskDifficultyLayer");
  tw::ui::LayoutRef ref(kLayout);
  l->root_ = ref.root();
  std::weak_ptr<tw::Node> weakNode = l;
  l->popup_ = PopLayoutEffect::create(l->root_, [weakNode, onClose] {
    if (onClose) onClose();
    removeLater(weakNode);
  });
  l->addChild(l->popup_);
  std::weak_ptr<TaskDifficultyLayer> weak = l;
  onRelease(ref.require("btn_close"), [weak] {
    if (auto s = weak.lock()) s->removeFromParent();
  }, uikit::kButtonSound);
  Widget* r = l->root_.get();
  setText(r, "lb_title", jf::get(record, "name").is_string() ? record["name"].get<std::string>() : "");
  setText(r, "lb_energy", num(taskhall::runEnergy(record)));
  // Shows the attempts for the task as a whole, before a difficulty is chosen.
  setText(r, "lb_count", num(std::max(0LL, taskhall::attemptsLeft(taskType, record, counters()))));
  const json rows = taskType == TASK_TYPE_HOUR ? confRows<TaskHourDiffConf>() : confRows<TaskLimitDiffConf>();
  const json group = jf::get(record, "difficultyGroup");
  auto m = tasks();
  // Each id of `difficultyGroup` names a row of the difficulty table, which is laid over the
  // task's record. Ids without a row are skipped.
  if (group.is_array())
    for (const auto& id : group) {
      if (!id.is_number() && !id.is_string()) continue;
      const json row = jf::get(rows, tw::idText(id));
      if (!row.is_object()) continue;
      json d = taskhall::difficultyRecord(record, row);
      // Bounty difficulties appear only when the model reports them unlocked, so without a model
      // none are listed. Solo difficulties are listed without this check.
      if (taskType == TASK_TYPE_HOUR && !(m && m->isSpecialTaskUnlock(d))) continue;
      // A row may give the difficulty an id of its own: the detail asks the model for its type.
      if (m) m->rememberTask(taskType, d);
      l->listed_.push_back(std::move(d));
    }
  tw::ui::LayoutRef item(kItemLayout);
  const tw::Size cell = item.require("btn_item")->getContentSize();
  auto grid = makeGrid(ref.require("pnl_list"), tw::ui::ScrollDirection::Horizontal, 1, -20, 0, false, cell);
  grid->setName("difficultyList");
  l->grid_ = grid.get();
  for (size_t k = 0; k < l->listed_.size(); ++k) {
    // Every button needs its own load of the item layout, since the button is taken out of it and
    // moved into the grid.
    tw::ui::LayoutRef copy(kItemLayout);
    auto* found = copy.require("btn_item");
    auto btn = std::static_pointer_cast<Widget>(found->shared_from_this());
    btn->removeFromParent();
    // Name and picture follow the place in `listed_`, not in `difficultyGroup`: if the second of
    // three ids is left out, the third is numbered 2.
    btn->setName("btn_item_" + std::to_string(k + 1));
    if (auto* img = tw::ui::find<tw::ui::ImageView>(btn.get(), "Image_3"))
      img->loadTexture("ui/common/difficulty_" + std::to_string(k + 1) + ".png");
    const json d = l->listed_[k];
    onRelease(btn.get(), [d] {
      if (auto* scene = running()) scene->addChild(TaskDetailLayer::create(d));
    }, uikit::kButtonSound);
    grid->pushBackCustomItem(btn);
  }
  grid->refreshView();
  return l;
}

// ---------------------------------------------------------------- the chapter chooser

std::shared_ptr<TaskLvChooseSceneScene> TaskLvChooseSceneScene::create() {
  auto s = std::make_shared<TaskLvChooseSceneScene>();
  s->setName("TaskLvChooseSceneScene");
  s->build();
  return s;
}

Widget* TaskLvChooseSceneScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

// Gives the rows in list order; the pointers are borrowed from the list and become invalid when
// its items are removed.
std::vector<Widget*> TaskLvChooseSceneScene::items() const {
  std::vector<Widget*> out;
  auto* list = tw::ui::find<tw::ui::ListView>(root_.get(), "task_lv_lsv");
  if (list)
    for (const auto& i : list->getItems()) out.push_back(i.get());
  return out;
}

void TaskLvChooseSceneScene::choose(long long chapter) {
  addChild(TaskChoose::create(TASK_TYPE_MAIN, json(chapter)));
}

void TaskLvChooseSceneScene::build() {
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - 1334.f) / 2;
  root_->setPositionX(extra);
  auto* back = ref.require("task_lv_btn_back");
  back->setPositionX(back->getPositionX() - extra);
  onRelease(back, [] { replaceRunning(TaskMainScene::create()); }, uikit::kBackSound);
  // The opening: the villager comes in from the left, then the bubble rises, then its text.
  auto* icon = ref.require("icon_3");
  auto* bubble = ref.require("icon_3_1");
  auto* txt = ref.require("lbl_txt");
  // The final positions are read before anything is shifted, as the moves below need them as
  // targets. The icon starts 50 to the left, the bubble 15 lower, both transparent.
  const tw::Vec2 iconAt = icon->getPosition(), bubbleAt = bubble->getPosition();
  icon->setPosition(iconAt.x - 50, iconAt.y);
  icon->setOpacity(0);
  bubble->setVisible(false);
  bubble->setOpacity(0);
  bubble->setPosition(bubbleAt.x, bubbleAt.y - 15);
  txt->setVisible(false);
  Widget* bubbleW = bubble;
  Widget* txtW = txt;
  // Move and fade run together, and each stage starts the next from a callback: 0.4 seconds for
  // the villager, 0.2 for the bubble, then the text appears at once. The captured pointers are
  // nodes of the same layout as the icon running the action.
  icon->runAction(tw::Sequence::create(
      tw::Spawn::create(tw::MoveTo::create(0.4f, iconAt), tw::FadeIn::create(0.4f)),
      tw::CallFunc::create([bubbleW, bubbleAt, txtW] {
        bubbleW->setVisible(true);
        bubbleW->runAction(tw::Sequence::create(
            tw::Spawn::create(tw::MoveTo::create(0.2f, bubbleAt), tw::FadeIn::create(0.2f)),
            tw::CallFunc::create([txtW] { txtW->setVisible(true); })));
      })));
  auto* list = ref.require<tw::ui::ListView>("task_lv_lsv");
  auto* templ = ref.require("task_lv_btn_mode");
  // The row pattern is cloned before the list is emptied, so it does not depend on the template
  // outliving removeAllItems.
  auto model = templ->clone();
  list->removeAllItems();
  auto m = tasks();
  const json status = m ? m->getLevelStatusList(TASK_TYPE_MAIN) : json::object();
  std::vector<long long> chapters;
  // Keys that are not plain digits are ignored, and at most 9 digits reach std::stoll, so the
  // conversion cannot overflow.
  for (const auto& [k, v] : status.items())
    if (!k.empty() && k.size() < 10 && k.find_first_not_of("0123456789") == std::string::npos) chapters.push_back(std::stoll(k));
  // Sorted as numbers, because the keys come in text order, where "10" stands before "2".
  std::sort(chapters.begin(), chapters.end());
  for (long long ch : chapters) {
    const bool open = status[std::to_string(ch)] == true;
    auto item = model->clone();
    item->setName("chapter_" + std::to_string(ch));
    const tw::Size size = item->getContentSize();
    // Centres the chapter's stars at 30 apart: for chapter 3 they stand at the middle minus 30,
    // the middle, and the middle plus 30.
    const float x0 = size.width / 2 - 30.f * static_cast<float>(ch - 1) / 2;
    for (long long i = 0; i < ch && i < 20; ++i) {
      auto star = tw::ui::ImageView::create(open ? kRedStar : kGreyStar);
      star->setName("star");
      star->setPosition(x0 + 30.f * static_cast<float>(i), size.height * 0.6f);
      item->addChild(star);
    }
    // A closed chapter keeps its row, dimmed and with grey stars, so the rows after it do not move
    // up.
    item->setBright(open);
    item->setTouchEnabled(open);
    list->pushBackCustomItem(item);
  }
  list->refreshView();
  std::weak_ptr<TaskLvChooseSceneScene> weak = selfOf(this);
  list->addEventListener([weak](tw::ui::ListView* sender, tw::ui::ListViewEvent e) {
    // A closed chapter's row takes no touches: the list's selection passes it over.
    const long at = sender->getCurSelectedIndex();
    // The index may be negative or past the end when nothing valid is selected, so it is checked
    // before the row is read.
    auto* item = at >= 0 && static_cast<size_t>(at) < sender->getItems().size() ? sender->getItems()[at].get() : nullptr;
    if (!item || !item->isTouchEnabled()) return;
    if (e == tw::ui::ListViewEvent::SelectedItemStart) uikit::playSound(uikit::kButtonSound);
    else if (e == tw::ui::ListViewEvent::SelectedItemEnd)
      if (auto s = weak.lock()) s->choose(at + 1);
  });
}
