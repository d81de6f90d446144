/*
 * Builds three overlays for the map screen out of JSON layouts and keeps them in step with the
 * game data. The mission list copies its records once at creation, and a tap swaps a single row
 * between its short and long form. The squad layer reads MapManager for its cards; later changes
 * go to MapManager first, and the bar then glides to the value found there. Notices share one
 * repeating timer that ages and drops them. Listeners and timers hold raw pointers to their layer,
 * so they must not outlive it.
 */
#include "devtools/earlier_map/earlier_map_overlays.h"

#include <algorithm>
#include <cmath>

#include "core/item_icon.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "map/map_manager.h"
#include "platform/scene/scene.h"
#include "platform/ui/ui.h"
#include "run/map_event_screens.h"
#include "run/task_system_model.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using tw::ui::TouchEventType;

namespace {

const tw::Color4B kDarkRed{157, 57, 46, 255};
const tw::Color4B kDarkBrown{77, 43, 19, 255};
const tw::Color4B kLightBrown{218, 185, 145, 255};
const tw::Color4B kWhite{255, 255, 255, 255};

// Gives a string without its JSON quotes, null as empty text and anything else as its JSON form.
// The number 1 and the string "1" therefore both come out as 1, which lets ids and states be
// compared whichever way a record stores them.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// Runs `fn` only when the touch ends on the widget, so a cancelled press does nothing. A button's
// own click sound is blanked first, leaving `sound`, played at the start of the press, as the one
// configured here; a null `sound` keeps the press silent.
void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound = nullptr) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, TouchEventType t) {
    if (t == TouchEventType::Began && sound) uikit::playSound(sound);
    if (t == TouchEventType::Ended) fn();
  });
}

/// A visible copy of a hidden row template.
std::shared_ptr<tw::ui::Widget> copyOf(tw::ui::Widget* model) {
  auto c = model->clone();
  c->setVisible(true);
  c->setPosition({0, 0});
  return c;
}

// The state is compared as text, so a numeric and a quoted state behave alike. A missing or
// different state blanks the label, which also clears the template's sample text.
void setStatus(tw::ui::Text* status, const json& mission) {
  const std::string state = textOf(jf::get(mission, "state"));
  if (state == "1") {
    status->setString("进行中");
    status->setTextColor(kDarkRed);
  } else if (state == "2") {
    status->setString("已完成");
    status->setTextColor(kDarkBrown);
  } else {
    status->setString("");
  }
}

// A maximum of zero or less gives 0 instead of a division by zero. 30 of 40 gives 75; the result
// is not clamped, so 50 of 40 gives 125.
double percentOf(double value, double max) { return max > 0 ? 100 * value / max : 0; }

}  // namespace

// ---------------------------------------------------------------- mission list

std::shared_ptr<MapTaskLayer> MapTaskLayer::create(std::shared_ptr<TaskSystemModel> model) {
  auto l = std::make_shared<MapTaskLayer>();
  l->setName("MapTaskLayer");
  // A null `model` falls back to the shared one, and that may be null too: the lists then stay
  // null and only the two headings appear. The records are copied, so later progress in the model
  // does not reach an open list.
  l->task_model = model ? std::move(model) : GameData::getInstance().getTask();
  if (l->task_model) {
    if (json* m = l->task_model->getCurrentMainTask()) l->main_task_list = *m;
    if (json* f = l->task_model->getAllFeederTask()) l->feeder_task_list = *f;
  }
  l->root = tw::ui::loadLayout(kLayout);
  if (!l->root) l->root = tw::ui::Layout::create();
  MapTaskLayer* self = l.get();
  // The close callback captures a raw pointer because the layer owns the popup; a shared pointer
  // here would make the two keep each other alive.
  l->popup = PopLayoutEffect::create(l->root, [self] { self->exit(); });
  l->addChild(l->popup);
  onRelease(tw::ui::require<tw::ui::Widget>(l->root.get(), "Button_close"), [self] { self->exit(); }, uikit::kBackSound);
  l->list = tw::ui::require<tw::ui::ListView>(l->root.get(), "ListView_items");

  // `rows_` runs parallel to the items of `list`, with an empty entry standing for a heading, so
  // one index serves both. With a main mission and two side missions the headings are 0 and 2, the
  // main mission 1 and the side missions 3 and 4. Whatever adds to one must add to the other.
  l->rows_.push_back({});
  l->list->pushBackCustomItem(l->heading(kMainHeading, kMainIcon));
  if (l->main_task_list.is_object()) {
    // The entry goes in first because closedRow reads its mission back from `rows_` by index.
    l->rows_.push_back({l->main_task_list, false});
    l->list->pushBackCustomItem(l->closedRow(l->rows_.size() - 1));
  }
  l->rows_.push_back({});
  l->list->pushBackCustomItem(l->heading(kFeederHeading, kFeederIcon));
  if (l->feeder_task_list.is_object())
    for (const auto& [id, mission] : l->feeder_task_list.items()) {
      // A malformed record is skipped before either container grows, so the indices stay matched.
      if (!mission.is_object()) continue;
      l->rows_.push_back({mission, false});
      l->list->pushBackCustomItem(l->closedRow(l->rows_.size() - 1));
    }
  l->list->refreshView();
  return l;
}

// Clones the hidden title template found under `root`, leaving the template itself untouched for
// the second heading.
std::shared_ptr<tw::ui::Widget> MapTaskLayer::heading(const std::string& text, const std::string& icon) const {
  auto h = copyOf(tw::ui::require<tw::ui::Widget>(root.get(), "Panel_task_title_clone"));
  h->setName("heading");
  tw::ui::require<tw::ui::ImageView>(h.get(), "Image_icon")->loadTexture(icon);
  auto* label = tw::ui::require<tw::ui::Text>(h.get(), "Label_text");
  label->setString(text);
  label->setTextColor(kDarkRed);
  return h;
}

// The tap listener keeps the index and not the mission reference: `rows_` still grows while the
// list is being built, and growth may move its entries. The index stays right later because
// toggling replaces a row in place.
std::shared_ptr<tw::ui::Widget> MapTaskLayer::closedRow(size_t index) {
  const json& mission = rows_[index].mission;
  auto r = copyOf(tw::ui::require<tw::ui::Widget>(root.get(), "Panel_item_close_clone"));
  r->setName("closed");
  auto* name = tw::ui::require<tw::ui::Text>(r.get(), "Label_text");
  name->setString(textOf(jf::get(mission, "name")));
  name->setTextColor(kDarkBrown);
  setStatus(tw::ui::require<tw::ui::Text>(r.get(), "Label_status"), mission);
  onRelease(tw::ui::require<tw::ui::Widget>(r.get(), "Image_background"), [this, index] { toggleRow(index); });
  return r;
}

// Fills the long form from the same record as closedRow, adding description, target, delivery text
// and rewards. Only the title strip reacts to a tap, so touching the content does not collapse the
// row.
std::shared_ptr<tw::ui::Widget> MapTaskLayer::openRow(size_t index) {
  const json& mission = rows_[index].mission;
  auto r = copyOf(tw::ui::require<tw::ui::Widget>(root.get(), "Panel_item_open_clone"));
  r->setName("open");
  auto* title = tw::ui::require<tw::ui::Widget>(r.get(), "Panel_title");
  auto* name = tw::ui::require<tw::ui::Text>(title, "Label_text");
  name->setString(textOf(jf::get(mission, "name")));
  name->setTextColor(kLightBrown);
  name->enableOutline(kDarkBrown, 2);
  setStatus(tw::ui::require<tw::ui::Text>(title, "Label_status"), mission);
  onRelease(tw::ui::require<tw::ui::Widget>(title, "Image_background"), [this, index] { toggleRow(index); });

  auto* content = tw::ui::require<tw::ui::Widget>(r.get(), "Panel_content");
  tw::ui::require<tw::ui::Text>(tw::ui::require<tw::ui::Widget>(content, "Panel_description"), "Label_text")
      ->setString(textOf(jf::get(mission, "taskDesc")));
  auto* target = tw::ui::require<tw::ui::Widget>(content, "Panel_target");
  tw::ui::require<tw::ui::Text>(target, "Label_text")->setString(task_model ? task_model->getTaskTargetText(mission) : "");
  // Only the first completion condition supplies the target number. A mission without conditions
  // gets 0 and, with no progress either, reads "0/0" in white.
  const json cond = jf::get(mission, "completeCondition", json::array());
  const long long num = cond.is_array() && !cond.empty() ? jf::wholeAt(cond[0], "num", 0) : 0;
  const long long progress = jf::wholeAt(mission, "progress", 0);
  auto* value = tw::ui::require<tw::ui::Text>(target, "Label_value");
  value->setString(std::to_string(progress) + "/" + std::to_string(num));
  // Progress 3 of 5 shows in dark red; 5 of 5, or more, turns white.
  value->setTextColor(progress < num ? kDarkRed : kWhite);
  tw::ui::require<tw::ui::Text>(tw::ui::require<tw::ui::Widget>(content, "Panel_deliver"), "Label_text")
      ->setString(task_model ? task_model->getTaskDeliverText(mission) : "");

  auto* reward = tw::ui::require<tw::ui::Widget>(content, "Panel_reward");
  const auto sums = eventrules::sumRewards(jf::get(mission, "taskRewards", json::array()));
  tw::ui::require<tw::ui::Text>(reward, "Label_exp_value")->setString(std::to_string(sums.exp));
  // The places are hidden first and shown again one at a time as rewards fill them, so two rewards
  // leave places 3 to 5 hidden.
  for (int k = 1; k <= kRewardPlaces; ++k) tw::ui::require<tw::ui::Widget>(reward, "Panel_item_" + std::to_string(k))->setVisible(false);
  int k = 0;
  for (const auto& [id, count] : sums.items) {
    // `k` is raised before the test, so the sixth item ends the loop and only the first five of
    // the summed items are shown.
    if (++k > kRewardPlaces) break;
    auto* place = tw::ui::require<tw::ui::Widget>(reward, "Panel_item_" + std::to_string(k));
    ItemIcon icon = getItemIcon(json(id));
    // A quality of 0 or below would name a frame outside the numbered set, so it falls back to
    // frame 1.
    tw::ui::require<tw::ui::ImageView>(place, "Image_background")
        ->loadTexture("ui/common/r" + std::to_string(icon.quality > 0 ? icon.quality : 1) + "f.png");
    auto* slot = tw::ui::require<tw::ui::ImageView>(place, "Image_icon");
    // The loaded icon takes over the layout slot, including its name, so a lookup of "Image_icon"
    // finds the new image. Parent and z-order are read before the slot is removed, since removal
    // may destroy it. Without an image the slot stays as the layout drew it.
    if (icon.image && slot->getParent()) {
      icon.image->setName("Image_icon");
      icon.image->setPosition(slot->getPosition());
      icon.image->setContentSize(slot->getContentSize());
      tw::Node* parent = slot->getParent();
      const int z = slot->getLocalZOrder();
      slot->removeFromParent();
      parent->addChild(icon.image, z);
    }
    auto* n = tw::ui::require<tw::ui::Text>(place, "Label_num");
    n->setString("x" + std::to_string(count));
    // Raised to at least 2 so that the count is not covered by the icon just added.
    n->setLocalZOrder(std::max(n->getLocalZOrder(), 2));
    place->setVisible(true);
  }
  return r;
}

// Headings carry a null mission and are ignored, as is an index past the end. The flag flips
// first, then the matching form is built and put in the old one's place.
void MapTaskLayer::toggleRow(size_t index) {
  if (index >= rows_.size() || rows_[index].mission.is_null()) return;
  rows_[index].expanded = !rows_[index].expanded;
  auto row = rows_[index].expanded ? openRow(index) : closedRow(index);
  list->removeItem(index);
  // Inserting at the index just vacated keeps the later rows, and the indices their listeners
  // captured, valid.
  list->insertCustomItem(row, index);
  list->refreshView();
}

bool MapTaskLayer::isExpanded(size_t index) const { return index < rows_.size() && rows_[index].expanded; }

void MapTaskLayer::exit() { removeFromParent(); }

// ---------------------------------------------------------------- team cards

std::shared_ptr<MapTeamLayer> MapTeamLayer::create(const json& touchMode, std::function<void(int)> callback) {
  // Only a JSON true selects touch mode; null, numbers and strings count as false and keep the
  // back button.
  return create(touchMode.is_boolean() && touchMode.get<bool>(), std::move(callback));
}

// Lays out one card for each occupied position from 1 to 8. Bar values are set straight from the
// records here; changeHp and changeAp animate them afterwards.
std::shared_ptr<MapTeamLayer> MapTeamLayer::create(bool touchMode, std::function<void(int)> callback) {
  auto l = std::make_shared<MapTeamLayer>();
  l->setName("MapTeamLayer");
  l->isTouchEnabled = touchMode;
  l->touchCallback = std::move(callback);
  l->root = tw::ui::loadLayout(kLayout);
  if (!l->root) l->root = tw::ui::Layout::create();
  l->addChild(l->root);
  MapTeamLayer* self = l.get();
  l->backButton = tw::ui::require<tw::ui::Widget>(l->root.get(), "backButton");
  auto* bg = tw::ui::require<tw::ui::Widget>(l->root.get(), "bgLayer");
  // Exactly one way of closing is wired up: the background in touch mode, otherwise the back
  // button.
  if (touchMode) {
    l->backButton->setEnabled(false);
    l->backButton->setVisible(false);
    onRelease(bg, [self] { self->exit(); }, uikit::kBackSound);
  } else {
    onRelease(l->backButton, [self] { self->exit(); }, uikit::kBackSound);
  }

  MapManager& manager = MapManager::getInstance();
  // The run copies carry no action points of their own: a member without them starts with
  // none of 8.
  for (auto& [id, role] : manager.teamData.items()) {
    // The defaults are written into the manager's own records, not into copies, and before
    // getTeamInfo is called, so the team is read after they are in place.
    if (!role.is_object()) continue;
    if (!role.contains("apMax") || !role["apMax"].is_number()) role["apMax"] = 8;
    if (!role.contains("ap") || !role["ap"].is_number()) role["ap"] = 0;
  }
  const std::map<int, json> team = manager.getTeamInfo();
  // With a visible width of 1136 this is 568 - 308 = 260, and the cards of a full row stand at
  // 260, 416, 572 and 728.
  const float left = tw::Director::getInstance()->getVisibleSize().width / 2 - kRowLeft;
  int upper = 0, lower = 0;
  for (int pos = 1; pos <= 8; ++pos) {
    auto it = team.find(pos);
    if (it == team.end()) continue;
    const json& role = it->second;
    auto card = tw::ui::loadLayout(kCard);
    if (!card) card = tw::ui::Layout::create();
    // The tag is how card() finds a position again, so it must stay the team position and not the
    // place in the row.
    card->setTag(pos);
    card->setName("card_" + std::to_string(pos));
    // `n` counts the cards already placed in that row, so gaps close up: with only slots 1 and 3
    // filled, slot 3 stands one step from the left, where slot 2 would be.
    const int n = pos <= 4 ? upper++ : lower++;
    card->setPosition({left + static_cast<float>(n) * kCardStep, pos <= 4 ? kUpperY : kLowerY});
    tw::ui::require<tw::ui::ImageView>(card.get(), "Image_head")->loadTexture(textOf(jf::get(role, "characterIcon")));
    tw::ui::require<tw::ui::LoadingBar>(card.get(), "progress_hp")
        ->setPercent(static_cast<float>(percentOf(jf::numAt(role, "hp"), jf::numAt(role, "hpMax"))));
    tw::ui::require<tw::ui::LoadingBar>(card.get(), "progress_ap")
        ->setPercent(static_cast<float>(percentOf(jf::numAt(role, "ap"), jf::numAt(role, "apMax"))));
    for (int k = 1; k <= 4; ++k) tw::ui::require<tw::ui::Widget>(card.get(), "buff_" + std::to_string(k))->setVisible(false);
    onRelease(card.get(), [self, pos] {
      if (self->touchCallback) self->touchCallback(pos);
    }, uikit::kButtonSound);
    l->root->addChild(card);
  }
  return l;
}

// An empty position has no child with its tag, and the cast passes that null on; hpBar and apBar
// test for it.
tw::ui::Widget* MapTeamLayer::card(int pos) const { return dynamic_cast<tw::ui::Widget*>(root->getChildByTag(pos)); }

tw::ui::LoadingBar* MapTeamLayer::hpBar(int pos) const {
  tw::ui::Widget* c = card(pos);
  return c ? tw::ui::find<tw::ui::LoadingBar>(c, "progress_hp") : nullptr;
}

tw::ui::LoadingBar* MapTeamLayer::apBar(int pos) const {
  tw::ui::Widget* c = card(pos);
  return c ? tw::ui::find<tw::ui::LoadingBar>(c, "progress_ap") : nullptr;
}

// The counter is never reset, so two animations running on the same bar have separate timers and
// neither cancels the other by name.
std::string MapTeamLayer::nextTimerKey() { return "bar_" + std::to_string(++timers_); }

// The manager's record changes even when no card shows the position; only the animation is skipped
// then. The role is read after the change, so `target` comes from the new hit points. A change of
// 0 starts no timer.
void MapTeamLayer::changeHp(int pos, double value, bool isPercent) {
  MapManager& manager = MapManager::getInstance();
  const double d = manager.changeRoleHpByPosition(json(pos), value, isPercent);
  tw::ui::LoadingBar* bar = hpBar(pos);
  const json* role = manager.getRoleByTeamPos(json(pos));
  if (d == 0 || !bar || !role) return;
  const float target = static_cast<float>(percentOf(jf::numAt(*role, "hp"), jf::numAt(*role, "hpMax")));
  const float start = bar->getPercent();
  const std::string key = nextTimerKey();
  auto ticks = std::make_shared<int>(0);
  schedule([this, bar, start, target, ticks, key](float) {
    // Three quarter steps, then an exact landing: from 80 to 40 the bar reads 70, 60, 50 and 40,
    // over four ticks of 0.05 s. The last tick assigns the target, so rounding in the steps leaves
    // no remainder.
    if (++*ticks < 4) {
      bar->setPercent(bar->getPercent() + (target - start) / 4);
      return;
    }
    bar->setPercent(target);
    unschedule(key);
  }, kHpTick, key);
}

// Works like changeHp, but the bar moves by one action point a tick, so a larger change takes
// longer.
void MapTeamLayer::changeAp(int pos, double delta) {
  MapManager& manager = MapManager::getInstance();
  const double d = manager.changeRoleApByPosition(json(pos), delta);
  tw::ui::LoadingBar* bar = apBar(pos);
  const json* role = manager.getRoleByTeamPos(json(pos));
  if (d == 0 || !bar || !role) return;
  const float target = static_cast<float>(percentOf(jf::numAt(*role, "ap"), jf::numAt(*role, "apMax")));
  // One tick per point of the change the manager reports. A loss of 3 from 6 of 8 goes 75, 62.5,
  // 50, 37.5. A fraction that rounds to 0 still gets one tick, which sets the target.
  const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(d))));
  const float step = d > 0 ? kApStepPercent : -kApStepPercent;
  const std::string key = nextTimerKey();
  auto ticks = std::make_shared<int>(0);
  schedule([this, bar, step, steps, target, ticks, key](float) {
    if (++*ticks < steps) {
      bar->setPercent(bar->getPercent() + step);
      return;
    }
    // 12.5 percent is one point of 8; with another maximum the steps do not add up exactly, and
    // this assignment settles the bar on the true value.
    bar->setPercent(target);
    unschedule(key);
  }, kApTick, key);
}

void MapTeamLayer::onExit() {
  // Running animations hold raw pointers to bars inside the cards, so their timers are dropped
  // before the base class handles the exit.
  unscheduleAllCallbacks();
  tw::Node::onExit();
}

void MapTeamLayer::exit() { removeFromParent(); }

// ---------------------------------------------------------------- notices

std::shared_ptr<MapTipLayer> MapTipLayer::create() {
  auto l = std::make_shared<MapTipLayer>();
  l->setName("MapTipLayer");
  MapTipLayer* self = l.get();
  // One timer serves all notices. A notice may arrive anywhere between two ticks, so its sixth
  // tick comes between 1.0 and 1.2 s after it was added.
  l->schedule([self](float) { self->tick(); }, kTick, "tips");
  l->scheduler = true;
  return l;
}

void MapTipLayer::tick() {
  for (Tip& t : tips) t.timer += kTick;
  // Six ticks: the timer first reads above 1 at 1.2 (a small margin keeps the fifth tick's
  // sum of 1.0 on the near side).
  std::vector<Tip> kept;
  // Survivors are moved into a new vector instead of being erased from the one being walked. The
  // entry's shared pointer keeps an expired node alive through its removal from the parent.
  for (Tip& t : tips) {
    if (t.timer > 1 + 1e-6) {
      t.node->removeFromParent();
    } else {
      kept.push_back(std::move(t));
    }
  }
  tips = std::move(kept);
}

// Parts that are left out add to `shift`, and the name moves left by the sum: 20 without an icon,
// 35 without a count, 55 without both.
void MapTipLayer::addTip(bool withMax, const std::string& icon, const std::string& name, const json& count, const json& max) {
  auto tip = tw::ui::loadLayout(withMax ? kTipMax : kTipNormal);
  if (!tip) tip = tw::ui::Layout::create();
  auto* frame = tw::ui::require<tw::ui::Widget>(tip.get(), "Image_1");
  float shift = 0;
  auto* iconView = tw::ui::require<tw::ui::ImageView>(frame, "icon");
  if (!icon.empty()) {
    iconView->ignoreContentAdaptWithSize(true);
    iconView->loadTexture(icon);
    iconView->setScale(0.4f);
  } else {
    iconView->setVisible(false);
    shift += 20;
  }
  if (withMax) tw::ui::require<tw::ui::Text>(frame, "max")->setString(textOf(max));
  auto* countText = tw::ui::require<tw::ui::Text>(frame, "count");
  // Null, a numeric 0, "0" and empty text all mean that there is no count to show.
  const bool zero = count.is_null() || (count.is_number() && count.get<double>() == 0) || (count.is_string() && (count == "0" || count == ""));
  if (!zero) {
    countText->setString(textOf(count));
  } else {
    tw::ui::require<tw::ui::Widget>(frame, "Label_4")->setVisible(false);
    countText->setVisible(false);
    shift += 35;
  }
  // The form without a maximum shows no count, so its multiplication sign goes too: a lone
  // "x" after the name reads as nothing.
  if (!withMax) {
    countText->setVisible(false);
    tw::ui::require<tw::ui::Widget>(frame, "Label_4")->setVisible(false);
  }
  auto* nameText = tw::ui::require<tw::ui::Text>(frame, "name");
  nameText->setString(name);
  nameText->setPosition(nameText->getPosition() - tw::Vec2{shift, 0});

  // The new notice joins the list before the loop, so it rises with the older ones and leaves its
  // starting place free for the next. After three notices, and once the moves have run, the oldest
  // stands 150 up, the next 100 and the newest 50.
  tips.push_back({tip, 0});
  for (Tip& t : tips) t.node->runAction(tw::MoveBy::create(kTick, {0, kRise}));
  // The new notice fades in while it rises.
  tip->setOpacity(0);
  tip->runAction(tw::FadeIn::create(kTick));
  addChild(tip);
}

void MapTipLayer::exit() {
  // Stops the ageing but removes nothing: the layer and the notices on it stay in the tree.
  unschedule("tips");
  scheduler = false;
}
