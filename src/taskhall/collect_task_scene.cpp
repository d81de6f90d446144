/*
 * Runs the collection screen over a task model shared through GameData: build() makes the cards,
 * then a one-second timer copies the model's countdown onto them. A tap on a card opens the hero
 * strip, a hero tap previews the yield, and the card's button sends the start or harvest request.
 * The reply callbacks, not the taps, book the result in the models. chosenTask, chosenHero and
 * chosenCard tie these steps together, while startOut_ and harvestOut_ admit one request of each
 * kind at a time.
 */
#include "taskhall/collect_task_scene.h"

#include <algorithm>

#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "data/collect_task_system_model.h"
#include "data/constants.h"
#include "data/conf/conf_catalogue.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "platform/scene/director.h"
#include "platform/scene/scheduler.h"
#include "platform/ui/ui.h"
#include "run/task_hall_link.h"
#include "taskhall/collect_task_rules.h"
#include "ui/ui_kit.h"

namespace {

using uikit::onRelease;
using uikit::replaceRunning;

using json = nlohmann::json;
using uikit::kButtonSound;
using uikit::kBackSound;
constexpr const char* kRefreshKey = "collect_refresh";
// Heights of the task list: low while the hero strip is hidden, high while it is open, so a change
// of the strip's visibility has to set the matching height too.
constexpr float kListLow = 100.f, kListHigh = 150.f;

// The scene that opened the model's countdown last: only it stops the countdown when it goes,
// so a collection screen replaced by a new one leaves the new one's countdown running.
const TaskCollectScene* g_countdownOwner = nullptr;

// Cards are cloned from one template, so their parts share names and must be looked up under the
// card, not under root_. A null card gives null, which lets callers pass a failed lookup straight
// on.
template <class T = tw::ui::Widget>
T* part(tw::ui::Widget* c, const char* name) {
  return c ? tw::ui::find<T>(c, name) : nullptr;
}

void setText(tw::ui::Widget* c, const char* name, const std::string& s) {
  if (auto* t = part<tw::ui::Text>(c, name)) t->setString(s);
}

void show(tw::ui::Widget* c, const char* name, bool on) {
  if (auto* w = part(c, name)) w->setVisible(on);
}

// The icon text is copied out before unload(), because the row belongs to the table. A table that
// does not load or an id without a row gives an empty text, and showReward() then hides the
// picture.
std::string itemIcon(AbstractConf& table, const json& id) {
  if (!table.load()) return "";
  std::string icon;
  if (table.has(ConfId(id))) icon = jf::textAt(*table.get(ConfId(id)), "icon");
  table.unload();
  return icon;
}

}  // namespace

// build() runs after make_shared because it calls shared_from_this(), which throws while no
// shared_ptr owns the object, as in a constructor.
std::shared_ptr<TaskCollectScene> TaskCollectScene::create() {
  auto s = std::make_shared<TaskCollectScene>();
  s->build();
  return s;
}

TaskCollectScene::~TaskCollectScene() { stopTimers(); }

void TaskCollectScene::onExit() {
  stopTimers();
  tw::Scene::onExit();
}

// Reached from the back button, onExit() and the destructor, so stopped_ makes the later calls do
// nothing. The timer captures a bare this and must be gone before the scene is freed.
void TaskCollectScene::stopTimers() {
  if (stopped_) return;
  stopped_ = true;
  tw::Director::getInstance()->getScheduler().unscheduleAllForTarget(this);
  if (g_countdownOwner == this) {
    g_countdownOwner = nullptr;
    if (model_) model_->closeTasksTimeUpdate();
  }
}

tw::ui::Widget* TaskCollectScene::widget(const std::string& name) const { return tw::ui::find(root_.get(), name); }

tw::ui::Widget* TaskCollectScene::card(const std::string& taskId) const {
  auto it = cards.find(taskId);
  return it == cards.end() ? nullptr : it->second;
}

tw::ui::Widget* TaskCollectScene::headEntry(const std::string& heroId) const {
  auto it = heads_.find(heroId);
  return it == heads_.end() ? nullptr : it->second;
}

// Points into the model's own table, so the result must not be kept past an erase of that row; the
// reply callbacks therefore ask again instead of capturing it.
const nlohmann::json* TaskCollectScene::row(const std::string& taskId) const {
  if (!model_) return nullptr;
  const json& table = model_->taskTable();
  auto it = table.find(taskId);
  return it != table.end() && it->is_object() ? &*it : nullptr;
}

void TaskCollectScene::build() {
  setName("TaskCollectScene");
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  addChild(root_);
  model_ = GameData::getInstance().getCollectTask();

  // Half of the width beyond the design width: a view 100 wider gives 50, so the content moves 50
  // to the right and the back button 50 to the left. A narrower view moves nothing.
  const float extra = std::max(0.f, tw::Director::getInstance()->getVisibleSize().width - float(DESIGN_WIDTH)) / 2;
  if (extra > 0) {
    auto* content = ref.require("pnl_content");
    content->setPositionX(content->getPositionX() + extra);
    auto* back = ref.require("btn_back");
    back->setPositionX(back->getPositionX() - extra);
  }

  taskList_ = ref.require<tw::ui::ListView>("ltv_task");
  roleList_ = ref.require<tw::ui::ListView>("ltv_role");
  strip_ = ref.require("img_ltv_head_bg");
  // The templates become the lists' default items and leave the tree.
  for (auto [list, name] : {std::pair{taskList_, "pnl_mode"}, std::pair{roleList_, "pnl_head_mode"}}) {
    auto* model = ref.require(name);
    list->setItemModel(model->clone());
    model->removeFromParent();
  }

  if (model_) {
    model_->openTasksTimeUpdate();
    g_countdownOwner = this;
  }

  // The task list: the rows of the loaded table, less those used up today.
  auto p = GameData::getInstance().getPlayer();
  std::vector<std::string> ids;
  if (model_) {
    json& table = model_->taskTable();
    ids = collect::listedTasks(table, p ? p->allTaskCounter : json::object());
    // Prunes the shared table itself, not a copy, so row() finds nothing for an unlisted task and
    // refresh() passes over it. erase() returns the next position, as the erased iterator may not
    // be advanced.
    for (auto it = table.begin(); it != table.end();)
      it = std::find(ids.begin(), ids.end(), it.key()) == ids.end() ? table.erase(it) : std::next(it);
  }
  buildHeroes();
  taskList_->setPositionY(kListLow);
  strip_->setVisible(false);
  for (const auto& id : ids) addCard(id);

  // The widgets keep these callbacks and the scene keeps the widgets, so a shared pointer here
  // would hold the scene alive in a cycle.
  std::weak_ptr<TaskCollectScene> weak = std::static_pointer_cast<TaskCollectScene>(shared_from_this());
  onRelease(ref.require("btn_back"), [weak] {
    if (auto s = weak.lock()) s->stopTimers();
    replaceRunning(createTaskMainScene());
  }, kBackSound);
  onRelease(ref.require("btn_close"), [weak] {
    if (auto s = weak.lock()) s->closeStrip();
  }, kButtonSound);

  refresh();
  tw::Director::getInstance()->getScheduler().schedule([this](float) { refresh(); }, this, 1.0f, tw::Scheduler::kRepeatForever, 0.f, kRefreshKey);
}

// Copies the heroes out of the roles model, keyed by text id. Starts and harvests must update
// both, since the strip is drawn from this copy alone.
void TaskCollectScene::buildHeroes() {
  heroes.clear();
  auto roles = GameData::getInstance().getRoles();
  if (!roles || !roles->roles.is_object()) return;
  for (const auto& [id, r] : roles->roles.items()) {
    if (!r.is_object()) continue;
    HeroEntry e;
    e.id = jf::isNum(json(jf::get(r, "id"))) ? jf::get(r, "id") : json(id);
    e.taskId = jf::get(r, "curTaskCollection", 0);
    // An idle hero may carry null, 0, an empty text or the text "0"; a task id such as 305 counts
    // as collecting.
    e.isCollecting = !(e.taskId.is_null() || (jf::isNum(e.taskId) && jf::num(e.taskId) == 0) ||
                       (e.taskId.is_string() && (e.taskId.get<std::string>().empty() || e.taskId == "0")));
    if (!e.isCollecting) e.taskId = 0;
    heroes[id] = e;
  }
}

// Rebuilds the strip from heroes, which also removes the ticks. heads_ is cleared along with the
// items because its bare pointers would otherwise outlive the widgets.
void TaskCollectScene::buildStrip() {
  roleList_->removeAllItems();
  heads_.clear();
  std::weak_ptr<TaskCollectScene> weak = std::static_pointer_cast<TaskCollectScene>(shared_from_this());
  for (const auto& [id, e] : heroes) {  // ids sorted as text
    roleList_->pushBackDefaultItem();
    auto* entry = roleList_->getItem(roleList_->getItemCount() - 1);
    entry->setName("pnl_head_" + id);
    heads_[id] = entry;
    auto* headImg = part<tw::ui::ImageView>(entry, "img_head");
    const std::string img = collect::headImage(id);
    if (headImg && !img.empty()) headImg->loadTexture(img);
    show(entry, "img_right", false);
    if (e.isCollecting) {
      if (headImg) {
        headImg->setColor({150, 150, 150});
        headImg->setTouchEnabled(false);
      }
      continue;
    }
    const std::string heroId = id;
    onRelease(headImg, [weak, heroId] {
      if (auto s = weak.lock()) s->chooseHero(heroId);
    }, kButtonSound);
  }
  roleList_->refreshView();
}

void TaskCollectScene::addCard(const std::string& taskId) {
  const json* r = row(taskId);
  if (!r) return;
  taskList_->pushBackDefaultItem();
  auto* c = taskList_->getItem(taskList_->getItemCount() - 1);
  c->setName("pnl_task_" + taskId);
  cards[taskId] = c;
  setText(c, "lbl_task_title", jf::textAt(*r, "name"));
  const std::string icon = jf::textAt(*r, "icon");
  if (auto* photo = part<tw::ui::ImageView>(c, "img_photo"); photo && !icon.empty()) photo->loadTexture(icon);
  showReward(c, *r);
  if (model_ && model_->isTaskBegin(taskId)) {
    auto& rec = model_->list[taskId];
    auto roles = GameData::getInstance().getRoles();
    showHero(c, rec.roleId, roles ? roles->getRoleBeginCollectTaskFcbyRoleId(rec.roleId) : 0);
    if (model_->isTaskComplete(taskId))
      showDone(c);
    else
      showRunning(c, taskId, *r);
  } else {
    showNotStarted(c, *r);
  }
  std::weak_ptr<TaskCollectScene> weak = std::static_pointer_cast<TaskCollectScene>(shared_from_this());
  onRelease(part(c, "img_role_bg"), [weak, taskId] {
    if (auto s = weak.lock()) s->chooseCard(taskId);
  }, kButtonSound);
  // One button serves both actions. Which one applies is decided at the tap, so the handler set
  // here stays right after the task has started.
  onRelease(part(c, "btn_begin"), [weak, taskId] {
    auto s = weak.lock();
    if (!s) return;
    if (s->model_ && s->model_->isTaskBegin(taskId))
      s->harvest(taskId);
    else
      s->start(taskId);
  }, kButtonSound);
  taskList_->refreshView();
}

// One picture per card, picked in the order coin, material, prop, while harvest() tests the three
// on their own: a row giving coins and a material shows gold but credits both.
void TaskCollectScene::showReward(tw::ui::Widget* c, const json& r) {
  std::string icon;
  if (collect::givesCoin(r)) {
    icon = "common/gold.png";
  } else if (collect::givesMaterial(r)) {
    MaterialsConf t;
    icon = itemIcon(t, jf::get(r, "isMaterial"));
  } else if (collect::givesProp(r)) {
    PropConf t;
    icon = itemIcon(t, jf::get(r, "isProp"));
  }
  if (auto* img = part<tw::ui::ImageView>(c, "img_material")) {
    img->setVisible(!icon.empty());
    if (!icon.empty()) img->loadTexture(icon);
  }
  setText(c, "lbl_title", "可获得");
  setText(c, "lbl_material_num", "\?\?\?/小时");
}

void TaskCollectScene::showNotStarted(tw::ui::Widget* c, const json& r) {
  setText(c, "lbl_time_title", "任务耗时");
  show(c, "lbl_time", true);
  setText(c, "lbl_time", CollectTaskSystemModel::durationText(jf::numAt(r, "duration")));
  show(c, "btn_begin", false);
  show(c, "img_bar_bg", false);
  show(c, "pnl_role_head", false);
  if (auto* area = part(c, "img_role_bg")) area->setTouchEnabled(true);
}

void TaskCollectScene::showRunning(tw::ui::Widget* c, const std::string& taskId, const json&) {
  setText(c, "lbl_time_title", "剩余时间");
  show(c, "lbl_time", true);
  setText(c, "lbl_time", model_ ? model_->getTaskStringTimeById(taskId) : "");
  show(c, "btn_begin", false);
  show(c, "img_bar_bg", true);
  if (auto* area = part(c, "img_role_bg")) area->setTouchEnabled(false);
}

// refresh() calls this each second for a finished card, so the steps must bear repeating: the
// caption gets a fixed x, not an offset.
void TaskCollectScene::showDone(tw::ui::Widget* c) {
  setText(c, "lbl_time_title", "已完成");
  if (auto* cap = part(c, "lbl_time_title")) cap->setPositionX(150);
  show(c, "lbl_time", false);
  if (auto* b = part<tw::ui::Button>(c, "btn_begin")) {
    b->loadTextures("common/common_btn_21.png");
    // While a harvest request is out the button stays hidden, or the next tick would bring it
    // back. After a refused reply harvestOut_ is false again and the next tick shows it.
    if (!harvestOut_) b->setVisible(true);
  }
  setText(c, "lbl_begin", "收获");
  show(c, "img_bar_bg", false);
  if (auto* area = part(c, "img_role_bg")) area->setTouchEnabled(false);
}

void TaskCollectScene::showHero(tw::ui::Widget* c, const json& heroId, double capacity) {
  show(c, "pnl_role_head", true);
  const std::string img = collect::headImage(heroId);
  if (auto* h = part<tw::ui::ImageView>(c, "img_head"); h && !img.empty()) h->loadTexture(img);
  setText(c, "lbl_fc", collect::hourlyAmount(capacity, 1));
}

// Takes back the preview chooseHero() put on a card. Null is accepted, since chosenCard is null
// until the first choice and after a close.
void TaskCollectScene::clearCardHero(tw::ui::Widget* c) {
  if (!c) return;
  show(c, "btn_begin", false);
  show(c, "pnl_role_head", false);
  setText(c, "lbl_material_num", "\?\?\?/小时");
}

// Capacity times the row's modulus is the hourly rate: 100 x 1.5 gives 150, so 2 hours gathered
// show 300.
void TaskCollectScene::showAmount(tw::ui::Widget* c, const std::string& taskId, const json& r) {
  if (!model_ || !model_->isTaskBegin(taskId)) return;
  auto& rec = model_->list[taskId];
  auto roles = GameData::getInstance().getRoles();
  const double perHour = (roles ? roles->getRoleBeginCollectTaskFcbyRoleId(rec.roleId) : 0) *
                         jf::numAt(r, "collectionModulus");
  setText(c, "lbl_title", "已获得");
  setText(c, "lbl_material_num",
          std::to_string(collect::gathered(perHour, rec.duration, rec.allTime, rec.isTimeEnough)));
}

void TaskCollectScene::showProgress(tw::ui::Widget* c, const std::string& taskId, const json& r) {
  auto* t = model_ ? model_->getTaskAllTimeById(taskId) : nullptr;
  if (!t) return;
  const json texts = jf::get(r, "processText", json::array());
  const std::size_t n = texts.is_array() ? texts.size() : 0;
  const auto p = collect::progress(model_->list[taskId].duration, *t, COLLECTTASK_TIME, n);
  std::string s;
  if (n > 0) {
    // The number counts from 1, so it is clamped to 1..n and then lowered by one: with 4 texts a 5
    // reads texts[3]. The n > 0 test is needed because std::clamp requires a lower bound not above
    // the upper.
    const std::size_t i = static_cast<std::size_t>(std::clamp<long long>(p.textNumber, 1, static_cast<long long>(n)));
    if (texts[i - 1].is_string()) s = texts[i - 1].get<std::string>();
  }
  setText(c, "lbl_bar", s);
  show(c, "lbl_bar", true);
  if (auto* bar = part<tw::ui::LoadingBar>(c, "img_bar")) {
    bar->setPercent(static_cast<float>(p.percent));
    bar->setVisible(true);
  }
  show(c, "img_bar_bg", true);
}

// Does no counting of its own. isTimeEnough alone switches a card from running to done, so no
// separate event is needed when the time runs out.
void TaskCollectScene::refresh() {
  if (!model_) return;
  for (auto& [id, rec] : model_->list) {
    auto* c = card(id);
    const json* r = row(id);
    if (!c || !r) continue;  // a task without a card is left out
    if (rec.isTimeEnough) {
      showDone(c);
      showAmount(c, id, *r);
    } else {
      show(c, "btn_begin", false);
      show(c, "lbl_time", true);
      setText(c, "lbl_time", rec.timeShow);
      showAmount(c, id, *r);
      showProgress(c, id, *r);
    }
  }
}

void TaskCollectScene::chooseCard(const std::string& taskId) {
  if (model_ && model_->isTaskBegin(taskId)) return;  // a running or done card takes no hero
  auto* c = card(taskId);
  if (!c) return;
  // The earlier card loses its preview before chosenCard moves on, or it would keep a hero and a
  // start button that no longer belong to the choice. The strip is built anew to show who is idle
  // now.
  clearCardHero(chosenCard);
  chosenHero.clear();
  buildStrip();
  taskList_->setPositionY(kListHigh);
  chosenTask = taskId;
  chosenCard = c;
  strip_->setVisible(true);
}

void TaskCollectScene::chooseHero(const std::string& heroId) {
  auto it = heroes.find(heroId);
  if (it == heroes.end() || it->second.isCollecting || !chosenCard) return;
  auto* entry = headEntry(heroId);
  auto* tick = part(entry, "img_right");
  if (tick && tick->isVisible()) {  // the ticked hero again: the choice is cleared
    tick->setVisible(false);
    chosenHero.clear();
    clearCardHero(chosenCard);
    return;
  }
  for (auto& [id, e] : heads_) {
    (void)id;
    show(e, "img_right", false);
  }
  if (tick) tick->setVisible(true);
  chosenHero = heroId;
  auto roles = GameData::getInstance().getRoles();
  const double fc = roles ? double(roles->getRoleFcbyRoleId(it->second.id)) : 0;
  if (auto* b = part<tw::ui::Button>(chosenCard, "btn_begin")) {
    b->loadTextures("common/common_btn_22.png");
    b->setVisible(!startOut_);
  }
  setText(chosenCard, "lbl_begin", "开始");
  showHero(chosenCard, it->second.id, fc);
  const json* r = row(chosenTask);
  // A capacity of 100 with a modulus of 1.5 reads 150/小时; without a row the modulus counts as 0.
  setText(chosenCard, "lbl_material_num",
          collect::hourlyAmount(fc, r ? jf::numAt(*r, "collectionModulus") : 0) + "/小时");
}

void TaskCollectScene::closeStrip() {
  chosenHero.clear();
  clearCardHero(chosenCard);
  chosenCard = nullptr;
  chosenTask.clear();
  taskList_->setPositionY(kListLow);
  strip_->setVisible(false);
}

// Sends the choice and changes the models only once the server has answered. The task must be the
// chosen one, because chosenHero was picked for that card.
void TaskCollectScene::start(const std::string& taskId) {
  if (startOut_ || taskId != chosenTask || chosenHero.empty() || !model_) return;
  auto* c = card(taskId);
  const json* r = row(taskId);
  auto hero = heroes.find(chosenHero);
  if (!c || !r || hero == heroes.end()) return;
  show(c, "btn_begin", false);
  startOut_ = true;
  const json heroId = hero->second.id;
  const json sentTask = jf::get(*r, "id", json(taskId));
  std::weak_ptr<TaskCollectScene> weak = std::static_pointer_cast<TaskCollectScene>(shared_from_this());
  netRequest_TaskCollectionStart(heroId, sentTask, [weak, taskId, heroId](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    // Freed before the reply is checked, so a refused reply does not block later starts.
    s->startOut_ = false;
    // The reply: [start time in server ms, the hero's capacity]; anything else is refused.
    if (!ok || !reply.is_array() || reply.size() < 2 || !jf::isNum(reply[0]) || !jf::isNum(reply[1])) return;
    const json* r = s->row(taskId);
    auto* c = s->card(taskId);
    auto roles = GameData::getInstance().getRoles();
    if (!r || !c || !s->model_) return;
    const double startMs = jf::num(reply[0]);
    // The start and its capacity are stored before showHero() below asks the roles model for that
    // capacity.
    if (roles) {
      roles->beiginCollectTask(heroId, startMs, jf::get(*r, "id", json(taskId)));
      roles->saveCollectTaskFC(heroId, reply[1]);
    }
    // Must come before showRunning(), which reads the remaining time from the model.
    s->model_->accept(taskId, heroId, startMs, jf::numAt(*r, "duration"));
    auto& e = s->heroes[ConfId(heroId).key()];
    e.id = heroId;
    e.isCollecting = true;
    e.taskId = jf::get(*r, "id", json(taskId));
    s->showHero(c, heroId, roles ? roles->getRoleBeginCollectTaskFcbyRoleId(heroId) : 0);
    s->showRunning(c, taskId, *r);
    s->taskList_->setPositionY(kListLow);
    s->strip_->setVisible(false);
    s->chosenTask.clear();
    s->chosenHero.clear();
    // Dropped without clearCardHero(), as the started card keeps its hero; left set, the next
    // chooseCard() would wipe that hero.
    s->chosenCard = nullptr;
  });
}

void TaskCollectScene::harvest(const std::string& taskId) {
  if (harvestOut_ || !model_ || !model_->isTaskComplete(taskId)) return;
  auto* c = card(taskId);
  if (!c) return;
  show(c, "btn_begin", false);
  // The request names the hero, not the task, so the hero is found by the task it is on; ConfId
  // lets number and text ids compare equal. Without a match 0 is sent and no hero is released
  // below.
  json heroId = 0;
  std::string heroKey;
  for (const auto& [id, e] : heroes)
    if (e.isCollecting && ConfId(e.taskId).key() == taskId) {
      heroId = e.id;
      heroKey = id;
    }
  harvestOut_ = true;
  std::weak_ptr<TaskCollectScene> weak = std::static_pointer_cast<TaskCollectScene>(shared_from_this());
  netRequest_TaskCollectionComplete(heroId, [weak, taskId, heroId, heroKey](const json& reply, bool ok) {
    auto s = weak.lock();
    if (!s) return;
    s->harvestOut_ = false;
    // A reply that is no amount credits nothing; the card stays for another harvest.
    if (!ok || !jf::isNum(reply) || !s->model_) return;
    const json* r = s->row(taskId);
    if (!r) return;
    // Fractions are cut off: 150.9 credits 150.
    const long long amount = static_cast<long long>(jf::num(reply));
    auto& gd = GameData::getInstance();
    auto p = gd.getPlayer();
    // Each kind is tested separately, so a row can credit more than one. r points into the table,
    // so the row may be erased only after these reads.
    if (collect::givesCoin(*r) && p) p->addCoin(amount);
    if (collect::givesMaterial(*r))
      if (auto m = gd.getMaterial()) m->add(jf::get(*r, "isMaterial"), amount);
    if (collect::givesProp(*r))
      if (auto pr = gd.getPropDepot()) pr->add(jf::get(*r, "isProp"), amount);
    if (p) p->addTaskUsedCount(json(taskId), 1);
    s->model_->finishTask(taskId);
    s->model_->taskTable().erase(taskId);
    // The hero is set idle before buildStrip(), so the new strip offers it again.
    if (!heroKey.empty()) {
      auto& e = s->heroes[heroKey];
      e.isCollecting = false;
      e.taskId = 0;
    }
    if (auto roles = gd.getRoles(); roles && !heroKey.empty()) roles->endCollectTask(heroId);
    s->buildStrip();
    if (auto* c = s->card(taskId)) {
      const auto& items = s->taskList_->getItems();
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == c) {
          s->taskList_->removeItem(i);
          break;
        }
      // Neither chosenCard nor cards may keep the pointer, as the widget goes with its list entry.
      if (s->chosenCard == c) s->chosenCard = nullptr;
    }
    s->cards.erase(taskId);
    s->taskList_->refreshView();
    GameNotice::toast(kHarvested);
  });
}
