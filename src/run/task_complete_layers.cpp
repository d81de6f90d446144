/*
 * Shows the end of a run in two steps: a success or failure banner, then, after a success, the
 * reward pages that pay out energy and experience and list the loot. A tap on the banner either
 * opens the reward layer or, after a failure, ends the run and returns to the hub. The reward
 * layer copies what it needs from the map manager's task record first, because ending the run
 * drops that record. Ordinary tasks go through page 1 (heroes) and page 2 (items), while timed and
 * boss tasks have a single page. The pages are left once, either by a tap or by the end of a guide
 * overlay, and both ways finish the task in the task hall. The hero bars on page 1 animate from a
 * list of before and after experience entries.
 */
#include "run/task_complete_layers.h"

#include <algorithm>
#include <cmath>

#include "core/global_vars.h"
#include "data/cart_models.h"
#include "data/conf/conf_catalogue.h"
#include "data/constants.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/notice.h"
#include "data/player_model.h"
#include "data/roles_model.h"
#include "hub/main_scene.h"
#include "map/map_manager.h"
#include "platform/audio/audio.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/progress.h"
#include "platform/ui/ui.h"
#include "run/run_end_screens.h"
#include "run/task_hall_link.h"
#include "ui/guide_model.h"
#include "ui/material_item_layer.h"
#include "ui/player_info.h"
#include "ui/small_layers.h"
#include "ui/tutorial/drama_dialogue.h"
#include "ui/tutorial/mask_layer.h"

using nlohmann::json;

namespace {

// Text for a label from a loosely typed value: 3.0 gives "3", 2.5 gives "2.5", and null, booleans
// and lists give an empty string. The 1e15 bound keeps the cast to long long in range; larger
// numbers are printed as JSON writes them.
std::string shown(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) {
    const double d = v.get<double>();
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return "";
}

// The full-screen layout: centred horizontally on the visible area, its background panel
// stretched over the whole of it.
void fitToScreen(tw::ui::Widget* root, const char* background) {
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  root->setPosition((visible.width - root->getContentSize().width) / 2, 0);
  if (auto* bg = tw::ui::find(root, background)) {
    bg->setContentSize(visible);
    // The background sits inside the shifted root, so the shift is taken back here. With a visible
    // width of 1624 and a layout 1334 wide, the root stands at x = 145 and the background at -145,
    // which is the screen's left edge.
    bg->setPosition(-root->getPositionX(), 0);
  }
}

// A borrowed pointer that can be null when there is no player; callers test it before use.
PlayerModel* playerModel() { return GameData::getInstance().getPlayer().get(); }

// An entry of a table row's per-star list (an array from star 1, or an object keyed by star),
// or the value itself when it is no list.
json perStar(const json& v, const json& starLv) {
  // Stars count from 1 and the array from 0, so star 3 reads index 2. Star 0 or a star past the
  // end gives "" instead of reading outside the array.
  if (v.is_array()) {
    const long long i = jf::whole(starLv, 1) - 1;
    return (i >= 0 && i < static_cast<long long>(v.size())) ? v[static_cast<std::size_t>(i)] : json("");
  }
  if (v.is_object()) return jf::get(v, ConfId(starLv).key(), json(""));
  return v;
}

// A row of a table made for the id, or nullopt.
template <class Table>
std::optional<json> rowIn(Table& t, const json& id) {
  if (!t.load() || !t.has(ConfId(id))) return std::nullopt;
  // The row is copied out before the table is unloaded, so the caller's value does not depend on
  // the table's storage.
  json row = *t.get(ConfId(id));
  t.unload();
  return row;
}

}  // namespace

// ---- Banner ----

std::shared_ptr<TaskCompleteLayer> TaskCompleteLayer::create(bool isSuccess, const json& rewards, bool isSubTaskComplete) {
  auto layer = std::make_shared<TaskCompleteLayer>();
  layer->setName("TaskCompleteLayer");
  layer->isSuccess = isSuccess;
  layer->rewards = rewards;
  layer->isSubTaskComplete = isSubTaskComplete;
  const tw::Size visible = tw::Director::getInstance()->getVisibleSize();
  layer->setContentSize(visible);
  tw::ui::LayoutRef ref(kLayout);
  layer->layout = ref.root();
  auto* root = layer->layout.get();
  // Hidden until the textures, texts and title scale are set; shown again just before returning.
  root->setVisible(false);
  layer->addChild(layer->layout);
  fitToScreen(root, "Panel_4");
  if (!isSuccess) {
    ref.require<tw::ui::ImageView>("bgImage")->loadTexture("map/map_result_bg_2.png");
    ref.require<tw::ui::ImageView>("titleImage")->loadTexture("map/map_result_failed.png");
    ref.require<tw::ui::Text>("lbl_title")->setString("任务失败");
  }
  // Two rows of bouncing dots, one high and one low, neighbours in opposite phase.
  const int perRow = static_cast<int>(visible.width / 60) + 2;
  const std::string dot = isSuccess ? "ui/map/map_dot_liang.png" : "ui/map/map_dot_an.png";
  for (float rowY : {visible.height - 90.f, 90.f}) {
    for (int i = 0; i < perRow; ++i) {
      auto d = tw::ui::ImageView::create(dot);
      const bool odd = i % 2 == 1;
      // Odd dots start 30 higher and move down first, even dots start low and move up, so
      // neighbours cross halfway. Both moves cancel out, which keeps the endless loop from
      // drifting.
      d->setPosition(tw::Vec2{60.f * i, rowY + (odd ? 30.f : 0.f)});
      const float dy = odd ? -30.f : 30.f;
      d->runAction(tw::RepeatForever::create(tw::Sequence::create(tw::MoveBy::create(0.3f, tw::Vec2{0, dy}),
                                                                  tw::MoveBy::create(0.3f, tw::Vec2{0, -dy}))));
      layer->dots.push_back(d.get());
      layer->addChild(d, 1);
    }
  }
  // The title drops in; taps count from 0.8 s.
  auto* title = ref.require("titleImage");
  title->setScale(4.f);
  // The title starts at four times its size, waits 0.1 s and shrinks to normal by 0.3 s, well
  // before taps are accepted.
  title->runAction(tw::Sequence::create(tw::DelayTime::create(0.1f), tw::ScaleTo::create(0.2f, 1.f)));
  layer->touchLayer = ref.require("touchLayer");
  layer->touchLayer->setTouchEnabled(false);
  TaskCompleteLayer* raw = layer.get();
  // A plain pointer is enough here because the touch layer is part of this layer's own tree; a
  // shared pointer would make the layer keep itself alive.
  layer->touchLayer->addTouchEventListener([raw](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) raw->tapped();
  });
  // The delayed call is stored in the layer's own action, so it holds the layer weakly. If the
  // banner is gone when the delay ends, the call does nothing.
  std::weak_ptr<tw::Node> weak = layer;
  layer->runAction(tw::Sequence::create(tw::DelayTime::create(kTapDelay), tw::CallFunc::create([weak] {
                                          auto l = std::static_pointer_cast<TaskCompleteLayer>(weak.lock());
                                          if (!l) return;
                                          l->tappable = true;
                                          l->touchLayer->setTouchEnabled(true);
                                          l->skipHint = TipSkipTextLayer::show();
                                        })));
  root->setVisible(true);
  return layer;
}

void TaskCompleteLayer::onEnter() {
  tw::Layer::onEnter();
  // onEnter runs again whenever the layer is put back into a running scene; the flag keeps the
  // jingle from starting a second time.
  if (played_) return;
  played_ = true;
  tw::Audio::instance().playBackgroundMusic(isSuccess ? "music/task_success.mp3" : "music/task_failed.mp3", false);
}

// Acts on the first accepted tap only. After a success the run is deliberately left open, since
// the reward pages still read its task record while they are created; after a failure nothing more
// is needed from it, so it ends here.
void TaskCompleteLayer::tapped() {
  if (!tappable || done_) return;
  done_ = true;
  // removeFromParent may release the last reference to the layer, so this one keeps it alive until
  // the method returns.
  auto keep = shared_from_this();
  if (isSuccess) {
    if (auto* scene = tw::Director::getInstance()->getRunningScene()) {
      auto pages = TaskCompleteRewardLayer::create(rewards, isSubTaskComplete);
      pages->setScale(1.f);
      scene->addChild(pages);
    }
    if (skipHint) skipHint->removeFromParent();
  } else {
    MapManager::getInstance().exit();
    tw::Audio::instance().stopBackgroundMusic();
    if (skipHint) skipHint->removeFromParent();
    openHub();
  }
  removeFromParent();
}

// ---- Reward pages ----

std::optional<TaskCompleteRewardLayer::GuideRow> TaskCompleteRewardLayer::isNewGuideTask(const std::string& levelId) {
  using A = GuideAction;
  // Maps a level id to the guide step its reward pages play and to the kind of overlay. Levels not
  // listed have no guide, and their pages are left by an ordinary tap.
  static const std::vector<std::pair<const char*, GuideRow>> table = {
      {"10101", {"task_5", A::WholeScreen}},  {"10102", {"task_6", A::WholeScreen}},
      {"10103", {"task_10", A::WholeScreen}}, {"10104", {"task_12", A::WholeScreen}},
      {"10105", {"task_13", A::WholeScreen}}, {"10106", {"task_14", A::WholeScreen}},
      {"10107", {"task_15", A::WholeScreen}}, {"10108", {"task_16", A::WholeScreen}},
      {"10110", {"task_17", A::FirstItem}},   {"10111", {"task_18", A::WholeScreen}},
      {"10112", {"task_20", A::WholeScreen}}, {"10116", {"task_21", A::WholeScreen}},
      {"10117", {"task_24", A::WholeScreen}}, {"10118", {"task_25", A::WholeScreen}},
      {"10120", {"task_27", A::WholeScreen}}, {"10206", {"task_30", A::WholeScreen}},
      {"10207", {"task_31", A::WholeScreen}}, {"10216", {"task_32", A::WholeScreen}},
      {"10221", {"task_33", A::WholeScreen}}, {"10222", {"task_34", A::WholeScreen}},
      {"10302", {"task_35", A::StoryLine}},   {"10305", {"task_36", A::WholeScreen}},
      {"10312", {"task_37", A::WholeScreen}}, {"10315", {"task_38", A::FirstItem}},
      {"10317", {"task_39", A::WholeScreen}}, {"10320", {"task_40", A::WholeScreen}},
      {"10326", {"task_41", A::WholeScreen}}, {"10329", {"task_42", A::WholeScreen}},
  };
  for (const auto& [level, row] : table)
    if (levelId == level) return row;
  return std::nullopt;
}

// Reads reward list i, counted from 1, from either shape of the record: i = 3 is index 2 of an
// array or key "3" of an object. An index out of range gives null; for i = 0 the cast wraps to a
// huge index and fails the same bound check.
json TaskCompleteRewardLayer::at(const json& rewards, int i) {
  if (rewards.is_array()) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    return k < rewards.size() ? rewards[k] : json();
  }
  if (rewards.is_object()) return jf::get(rewards, std::to_string(i));
  return nullptr;
}

// Flattens the reward lists into display entries in the order weapons (3), armour (4), amulets
// (5), items (1), which is also the order of the cells on the page. A reward without a table row
// is left out, so the result can be empty even when the record is not.
std::vector<RewardEntry> TaskCompleteRewardLayer::entriesOf(const json& rewards) {
  std::vector<RewardEntry> out;
  // A missing or malformed list becomes an empty array, so the loops below need no checks of their
  // own.
  auto list = [&](int i) {
    const json l = at(rewards, i);
    return l.is_array() ? l : json::array();
  };
  for (const json& w : list(3)) {
    const json type = jf::get(w, "type");
    const auto cls = WeaponsConfNew::getClassById(type);
    // A weapon without a class still gets a table, made from its type directly; an amulet without
    // a class is skipped further down.
    auto t = WeaponsConfNew::create(cls ? json(*cls) : type);
    if (auto row = rowIn(*t, type))
      out.push_back({jf::get(*row, "rareRank", json(1)), "icon/weapon/" + shown(perStar(jf::get(*row, "icon", json("")), jf::get(w, "starLv", json(1)))),
                     jf::textAt(*row, "name"), 1, 0.5});
  }
  for (const json& a : list(4)) {
    ArmorConf t;
    if (auto row = rowIn(t, jf::get(a, "type")))
      out.push_back({jf::get(*row, "rareRank", json(1)), "icon/armor/" + jf::textAt(*row, "icon"), jf::textAt(*row, "name"), 1, 1});
  }
  // As with weapons, the icon depends on the star level, with star 1 assumed when the reward names
  // none. Armour has one icon for all its stars.
  for (const json& a : list(5)) {
    const json type = jf::get(a, "type");
    const auto cls = AmuletConf::getClassById(type);
    if (!cls) continue;
    auto t = AmuletConf::create(*cls);
    if (auto row = rowIn(*t, type))
      out.push_back({jf::get(*row, "rareRank", json(1)), "icon/amulet/" + shown(perStar(jf::get(*row, "icon", json("")), jf::get(a, "starLv", json(1)))),
                     jf::textAt(*row, "name"), 1, 1});
  }
  for (const json& item : list(1)) {
    const json id = jf::get(item, "id");
    // An item entry with a zero or non-numeric id is an empty slot and shows nothing.
    if (!jf::isNum(id) || jf::num(id) == 0) continue;
    std::optional<json> row;
    switch (DepotManager::getDepotTypeById(id)) {
      case ITEM_TYPE_MATERIAL: { MaterialsConf t; row = rowIn(t, id); break; }
      case ITEM_TYPE_PROP: { PropConf t; row = rowIn(t, id); break; }
      case ITEM_TYPE_BAPTIZESTONE: { BaptizeStoneConf t; row = rowIn(t, id); break; }
      default: break;  // no table shows other kinds
    }
    if (row)
      out.push_back({jf::get(*row, "rareRank", json(1)), jf::textAt(*row, "icon"), jf::textAt(*row, "name"),
                     jf::wholeAt(item, "count", 1), 1});
  }
  return out;
}

// Builds the pages and fills the first one at once. Creating the layer already has lasting
// effects: it can save guide steps, grant experience and end the run, so it must happen once per
// finished run.
std::shared_ptr<TaskCompleteRewardLayer> TaskCompleteRewardLayer::create(const json& rewards, bool isSubTaskComplete) {
  auto layer = std::make_shared<TaskCompleteRewardLayer>();
  layer->setName("TaskCompleteRewardLayer");
  layer->rewards = rewards;
  layer->isSubTaskComplete = isSubTaskComplete;
  layer->setContentSize(tw::Director::getInstance()->getVisibleSize());
  tw::ui::LayoutRef ref(kLayout);
  layer->layout = ref.root();
  auto* root = layer->layout.get();
  root->setVisible(false);
  layer->addChild(layer->layout);
  fitToScreen(root, "Panel_4_0");
  layer->rewardLayer = ref.require("rewardLayer");
  layer->roleLayer = ref.require("roleLayer");
  layer->touchLayer = ref.require("touchLayer");
  layer->touchLayer->setTouchEnabled(false);
  TaskCompleteRewardLayer* raw = layer.get();
  layer->touchLayer->addTouchEventListener([raw](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) raw->tapped();
  });
  // Taken while the run is still open. The pages and the way out read coins, experience, energy,
  // task id and chapter from this member after the run has ended.
  layer->record = MapManager::getInstance().getTaskData();
  const json id = jf::get(layer->record, "id");
  layer->taskType = taskHallTasks().getTaskTypeByID(id);
  // The guide steps that end on these pages (asked before a page ends the run, which drops
  // the run's task record).
  if (PlayerModel* player = playerModel()) {
    GuideHooks hooks;
    // Pairs a guide step with the level that completes it: step 4 is saved when the current task
    // is "10101", step 11 when it is "10104".
    for (const auto& [step, level] : {std::pair{4LL, "10101"}, std::pair{5LL, "10102"}, std::pair{9LL, "10103"}, std::pair{11LL, "10104"}}) {
      // Copied into plain variables for the lambda to capture; the string also makes the later
      // comparison one of text, not of pointers.
      const long long n = step;
      const std::string want = level;
      hooks.add(n, [player, n, want] {
        if (!GuideHooks::shouldAct(*player, n)) return;
        if (ConfId(jf::get(taskHallTasks().current(), "id")).key() != want) return;
        player->saveGuideTask(n);
      });
    }
    hooks.runFor(*player);
  }
  // Picks the entry page. Timed tasks start on the item page and boss tasks on the count page,
  // both of which are final; the rest start on page 1 and reach page 2 with a tap.
  switch (layer->taskType) {
    case TASK_TYPE_LIMIT:
    case TASK_TYPE_HOUR: layer->fillPage(3); break;
    case TASK_TYPE_BOSS: layer->fillPage(4); break;
    default: layer->fillPage(1); break;
  }
  root->setVisible(true);
  return layer;
}

// Called as soon as a final page is ready and again on the leaving tap, so whichever comes first
// ends the run and the other does nothing.
void TaskCompleteRewardLayer::endRun() {
  if (runEnded_) return;  // ending the run twice would end a run begun since
  runEnded_ = true;
  MapManager::getInstance().exit();
}

void TaskCompleteRewardLayer::showSkipHint() {
  // Takes down the previous hint first, so two never overlap.
  if (skipHint) skipHint->removeFromParent();
  skipHint = TipSkipTextLayer::show();
}

// Switches the shared layout to page p: 1 heroes, 2 items after the heroes, 3 items alone, 4 a
// boss count. Page 1 spends energy and grants experience as it is drawn, so filling it again would
// charge and pay twice.
void TaskCompleteRewardLayer::fillPage(int p) {
  page = p;
  tw::Node* root = layout.get();
  // The cells are plain pointers owned by the reward layer, so the list is cleared together with
  // their removal and keeps nothing stale.
  for (auto* c : cells) c->removeFromParent();
  cells.clear();
  tw::ui::require<tw::ui::Text>(root, "coinLabel")->setString(shown(jf::get(record, "rewardCoin", json(0))));
  const bool heroes = p == 1, items = p == 2 || p == 3;
  tw::ui::require(root, "Image_17")->setVisible(heroes);
  roleLayer->setVisible(heroes);
  tw::ui::require(root, "Image_21")->setVisible(items);
  rewardLayer->setVisible(items);
  tw::ui::require(root, "pnl_player")->setVisible(p <= 2);
  tw::ui::require(root, "pnl_text")->setVisible(p == 4);
  auto* unlock = tw::ui::require(root, "img_unlock");
  auto* noReward = tw::ui::require(root, "noReward");
  noReward->setVisible(false);
  if (p >= 3) unlock->setVisible(false);
  if (p == 3) {
    // A relative move: filling page 3 a second time would lift these widgets by another 60.
    for (auto* w : {tw::ui::require(root, "Image_21"), noReward}) w->setPositionY(w->getPositionY() + 60);
  }
  PlayerModel* player = playerModel();
  GameData& data = GameData::getInstance();

  if (p == 1) {
    tw::ui::require<tw::ui::Text>(root, "playerExpLabel")->setString(shown(jf::get(record, "playerExp", json(0))));
    if (player) {
      const json energy = jf::get(record, "energy");
      // A record without a numeric energy passes no amount, which is different from passing 0.
      player->useEnergy(jf::isNum(energy) ? std::optional<long long>(jf::whole(energy)) : std::nullopt);
    }
    PlayerModel::ExpResult gain;
    const json playerExp = jf::get(record, "playerExp");
    if (player && !playerExp.is_null()) gain = player->addExp(jf::whole(playerExp));
    auto* lvLabel = tw::ui::require<tw::ui::Text>(root, "playerLvLabel");
    auto* mark = tw::ui::require(root, "Image_24");
    // More than one row counts as a level-up, and the last row holds the level reached: rows for
    // levels 4 and 5 show "(LV5)". The array test also covers the case where no experience was
    // added.
    const bool rose = gain.rows.is_array() && gain.rows.size() > 1;
    lvLabel->setVisible(rose);
    mark->setVisible(rose);
    if (rose) lvLabel->setString("(LV" + shown(jf::get(gain.rows.back(), "lv", json(player ? player->lv : 1))) + ")");
    if (isSubTaskComplete) unlock->setVisible(true);
    const json hunterExp = jf::get(record, "hunterExp");
    if (!hunterExp.is_null()) {
      auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Horizontal, 1);
      grid->setName("roleGrid");
      grid->setItemMargin(-10, -10);
      grid->setBounceEnabled(true);
      grid->setContentSize(roleLayer->getContentSize());
      auto fighters = data.getCartFighters();
      auto roles = data.getRoles();
      if (fighters && roles) {
        for (const char* slot : {"1", "2", "3", "4"}) {
          const json hero = jf::get(fighters->drivers, slot);
          // Empty hero slots are stored as missing or non-positive ids.
          if (!jf::isNum(hero) || jf::num(hero) <= 0) continue;
          // Adds the full amount to each hero in a slot, not a share of it. The states before and
          // after become the two entries the bar animates between, so a jump over several levels
          // still has just these two.
          const auto [before, after] = roles->addExp(hero, jf::whole(hunterExp));
          const json list = json::array({{{"exp", before.exp}, {"lv", before.lv}, {"expMax", before.expMax}},
                                         {{"exp", after.exp}, {"lv", after.lv}, {"expMax", after.expMax}}});
          auto bar = TaskCompleteRoleItemLayer::create();
          bar->setData(hero, jf::whole(hunterExp), jf::wholeAt(record, "sp", 0), list);
          grid->pushBackCustomItem(bar);
        }
      }
      roleLayer->addChild(grid);
    }
    // exitState stays false on this page, so the next tap opens page 2 instead of leaving.
    touchLayer->setTouchEnabled(true);
    if (rose) PlayerLevelUpLayer::show(gain.rows);
    return;
  }

  if (items) {
    const std::vector<RewardEntry> entries = entriesOf(rewards);
    // The time the collectors' hall opens sits in a different reward slot by task type: 6 for main
    // tasks, 2 for elite ones. Other types have none, and a value of 0 or less is ignored.
    const json hallFrom = taskType == TASK_TYPE_MAIN ? at(rewards, 6) : taskType == TASK_TYPE_ELITE ? at(rewards, 2) : json();
    if (player && jf::isNum(hallFrom) && jf::num(hallFrom) > 0) {
      player->collectorAppearTime = jf::num(hallFrom);
      GameNotice::toast("藏品大厅开启,欢迎光顾");
    }
    // With nothing to flip there is no animation to wait for, so the run ends and taps return at
    // once. The guide still runs, without a cell to point at.
    if (entries.empty()) {
      runGuideAction(nullptr);
      noReward->setVisible(true);
      endRun();
      touchLayer->setTouchEnabled(true);
      exitState = true;
      return;
    }
    // Taps wait for the row: the touch layer (on since page 1) comes back after the last flip.
    touchLayer->setTouchEnabled(false);
    const float width = tw::Director::getInstance()->getVisibleSize().width;
    std::weak_ptr<tw::Node> weak = shared_from_this();
    for (std::size_t k = 0; k < entries.size(); ++k) {
      const RewardEntry& e = entries[k];
      const int i = static_cast<int>(k) + 1;
      auto cell = MaterialItemLayer::create();
      cell->setName("theItem" + std::to_string(i));
      cell->setVisible(false);
      cell->setAnchorPoint(tw::Vec2{0.5f, 0.f});
      const float w = std::max(cell->getSize().width, cell->getContentSize().width);
      // Places cells from the left edge of a centred row of six; w / 2 is added because the anchor
      // is the bottom centre. With width 1334 and w = 100, cell 1 is at 667 - 310 + 50 = 407, cell
      // 2 at 511 and cell 6 at 927. Fewer cells still start at the left, and a seventh runs on to
      // the right.
      cell->setPosition(tw::Vec2{width / 2 - (3 * w + 10) + (w + 4) * (i - 1) + w / 2, 214});
      cell->setData(e.rarity, e.icon, e.name, e.count, e.scale);
      cell->setNameColorToWhite();
      cell->setNameColor(e.rarity);
      tw::Audio::instance().playEffect("sound/ui/flip_card.wav");
      const bool last = k + 1 == entries.size();
      // Cells appear one after another: cell 1 at 0.3 s, cell 2 at 0.4 s. Each is shown while
      // turned edge-on and then rotates to face the player in 0.1 s.
      std::vector<tw::ActionPtr> seq = {tw::DelayTime::create(0.2f + 0.1f * i), tw::Show::create(),
                                        tw::OrbitCamera::create(0.1f, 1, 0, 90, -90, 0, 0)};
      if (last) {
        seq.push_back(tw::DelayTime::create(0.2f));
        // Runs after the last flip; with three cells that is 0.5 + 0.1 + 0.2 = 0.8 s. The layer is
        // held weakly because the action belongs to a cell inside it.
        seq.push_back(tw::CallFunc::create([weak] {
          auto self = std::static_pointer_cast<TaskCompleteRewardLayer>(weak.lock());
          if (!self) return;
          self->endRun();
          self->touchLayer->setTouchEnabled(true);
          self->showSkipHint();
        }));
      }
      cell->runAction(tw::Sequence::create(seq));
      cells.push_back(cell.get());
      rewardLayer->addChild(cell);
      // Called once the first cell has its position and size, as the guide window may be cut
      // around it.
      if (i == 1) runGuideAction(cell.get());
    }
    // Set before the flips finish; until then it is the disabled touch layer that holds back an
    // ordinary tap.
    exitState = true;
    return;
  }

  // Page 4: a boss task's single count.
  tw::ui::require<tw::ui::Text>(root, "lb_count_1")->setString(shown(rewards));
  tw::ui::require<tw::ui::Text>(root, "lb_count_2")->setString("");
  showSkipHint();
  endRun();
  touchLayer->setTouchEnabled(true);
  exitState = true;
}

void TaskCompleteRewardLayer::tapped() {
  // Set when a guide overlay opens and also by the first leaving tap, so later taps cannot finish
  // the task twice.
  if (leftByGuide) return;
  if (!exitState) {
    fillPage(2);
    return;
  }
  // Changing the scene can release this layer while the method is still running.
  auto keep = shared_from_this();
  leftByGuide = true;  // leaves once
  endRun();
  taskHallTasks().finishTask(isSubTaskComplete);
  PlayerModel* player = playerModel();
  tw::Audio::instance().stopBackgroundMusic();
  // A player who came from another scene goes back there; otherwise the task hall opens, with the
  // chooser for this task type and chapter when one can be made.
  if (player && player->isBackPreviousScene()) {
    player->backPreviousScene();
    return;
  }
  record["isCompleted"] = true;
  auto hall = createTaskMainScene();
  if (auto choose = createTaskChoose(taskType, jf::get(record, "chapter"))) hall->addChild(choose);
  tw::Director::getInstance()->replaceScene(hall);
}

// Opens the guide overlay that belongs to the finished level, at most once per layer. It does
// nothing without a table row or a player, with ADVANCE set, or when the step is already done; the
// pages then keep their normal tap behaviour.
void TaskCompleteRewardLayer::runGuideAction(tw::Node* firstCell) {
  if (guideTaken) return;
  guideTaken = true;
  const auto row = isNewGuideTask(ConfId(jf::get(record, "id")).key());
  PlayerModel* player = playerModel();
  if (!row || !player || ADVANCE || player->getGuideStatusByStepName(row->step)) return;
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // The overlay is kept by this layer and stores this callback, so a strong reference here would
  // keep both alive for good.
  auto leave = [weak](std::any) {
    if (auto self = std::static_pointer_cast<TaskCompleteRewardLayer>(weak.lock())) self->leaveByGuide();
  };
  auto* scene = tw::Director::getInstance()->getRunningScene();
  switch (row->action) {
    case GuideAction::WholeScreen:
    case GuideAction::FirstItem: {
      MaskArgs args;
      // The window covers the design area (1334 x 750), not a smaller phone size.
      const tw::Size design = tw::Director::getInstance()->getWinSize();
      args.x = 0;
      args.y = 0;
      args.width = design.width;
      args.height = design.height;
      // Without a cell, as on an empty item page, the window stays the whole design area.
      if (row->action == GuideAction::FirstItem && firstCell) {
        const tw::Vec2 at = firstCell->getPosition();
        const tw::Size size = firstCell->getContentSize();
        // The cell's position is relative to the reward layer, and a fixed offset turns it into
        // the window's: a cell at (407, 214) gives (811, 89). Moving the reward layer in the
        // layout means adjusting these offsets too.
        args.x = at.x + 404;
        args.y = at.y - 125;
        args.width = size.width;
        args.height = size.height;
      }
      auto black = BlackLayer::create(args);
      black->setEndCallBack(leave);
      overlay = black;
      addChild(black, 100);
      break;
    }
    case GuideAction::StoryLine: {
      auto dialogue = DramaDialogue::create();
      dialogue->addColorLayer(nullptr, 150.f);
      dialogue->addDialogueText("left", "村长阿斑图", "", "12:00和18:00，还有悬赏任务可以打~记得来看看哟~");
      // Step 34 is saved when the dialogue opens, not when it ends, so it counts even if the
      // player quits halfway.
      player->saveGuideTask(34);
      dialogue->setEndCallBack(leave);
      // Added to the scene rather than to this layer, above nearly everything else; the members
      // set below keep hold of the dialogue after this method returns.
      if (scene && dialogue->layout) scene->addChild(dialogue->layout, 10000);
      dialogue->nextDialogue();
      overlay = dialogue->layout;
      storyDialogue_ = dialogue;
      break;
    }
  }
  // From here on tapped() ignores touches, and the way out is the overlay's end callback.
  leftByGuide = true;
  touchLayer->setTouchEnabled(true);
}

// Leaves for the hub instead of the task hall. It needs its own flag because leftByGuide is
// already set when the overlay opens; a repeated callback then does nothing.
void TaskCompleteRewardLayer::leaveByGuide() {
  if (ledOut_) return;
  ledOut_ = true;
  taskHallTasks().finishTask(isSubTaskComplete);
  tw::Director* director = tw::Director::getInstance();
  if (director->getRunningScene()) openHub();
  else director->runWithScene(MainScene::create());
}

// ---- Hero bar ----

std::shared_ptr<TaskCompleteRoleItemLayer> TaskCompleteRoleItemLayer::create() {
  auto item = std::make_shared<TaskCompleteRoleItemLayer>();
  item->setName("TaskCompleteRoleItemLayer");
  tw::ui::LayoutRef ref(kLayout);
  item->layout = ref.root();
  item->setContentSize(item->layout->getContentSize());
  item->addChild(item->layout);
  auto* prg = ref.require("prg_exp");
  auto* mark = ref.require("img_lvup");
  // The layout's own bar and mark are only templates: they stay hidden, and the widgets made below
  // take over their positions.
  prg->setVisible(false);
  mark->setVisible(false);
  item->bar = tw::ui::ProgressTimer::create("ui/task/task_complete/task_complete_prg.png");
  item->bar->setName("bar_exp");
  item->bar->setType(tw::ui::ProgressTimer::Type::Bar);
  // A midpoint at the left edge and a change rate along x alone make the bar grow from left to
  // right at full height.
  item->bar->setMidpoint(tw::Vec2{0, 0.5f});
  item->bar->setBarChangeRate(tw::Vec2{1, 0});
  item->bar->setContentSize(prg->getContentSize());
  item->bar->setAnchorPoint(prg->getAnchorPoint());
  item->bar->setPosition(prg->getPosition());
  item->layout->addChild(item->bar, prg->getLocalZOrder());
  item->lvUp = tw::ui::ImageView::create("ui/task/task_complete/task_complete_text_role_lvup.png");
  item->lvUp->setName("lvup_mark");
  item->lvUp->setPosition(mark->getPosition());
  item->layout->addChild(item->lvUp, item->bar->getLocalZOrder() + 1);
  item->lvLabel = ref.require<tw::ui::Text>("lb_lv");
  return item;
}

// Experience as a percentage of the level's maximum: 30 of 120 gives 25. A missing or zero maximum
// gives an empty bar instead of a division by zero.
float TaskCompleteRoleItemLayer::fillOf(const json& e) {
  const double max = jf::numAt(e, "expMax", 0);
  return max > 0 ? static_cast<float>(jf::numAt(e, "exp", 0) * 100 / max) : 0.f;
}

void TaskCompleteRoleItemLayer::setData(const json& heroId, long long exp, long long sp, const json& expList) {
  RoleInitAttrsConf heroes;
  if (auto row = rowIn(heroes, heroId))
    tw::ui::require<tw::ui::ImageView>(layout.get(), "img_head")->loadTexture(jf::textAt(*row, "characterIcon"));
  // An empty list is replaced by one empty entry, so front() and back() are valid here and there
  // is at least one step for runStep to read.
  const json list = expList.is_array() && !expList.empty() ? expList : json::array({json::object()});
  const json& first = list.front();
  const json& lastEntry = list.back();
  lvLabel->setString(shown(jf::get(lastEntry, "lv", json(1))));
  tw::ui::require<tw::ui::Text>(layout.get(), "lb_exp")->setString(std::to_string(exp));
  tw::ui::require<tw::ui::Text>(layout.get(), "lb_sp")->setString(std::to_string(sp));
  lvUp->setVisible(false);
  steps.clear();
  // On the same level the bar makes one move, such as 20 to 50. Otherwise the first entry fills up
  // to 100, entries between run from 0 to 100 and the last runs from 0 to its own fill: 80 of 100
  // at level 3, then 30 of 120 at level 4, gives 80 to 100 and 0 to 25.
  if (jf::get(first, "lv") == jf::get(lastEntry, "lv")) {
    steps.push_back({fillOf(first), fillOf(lastEntry), shown(jf::get(lastEntry, "lv", json(1)))});
  } else {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const float from = i == 0 ? fillOf(list[i]) : 0.f;
      const float to = i + 1 == list.size() ? fillOf(list[i]) : 100.f;
      steps.push_back({from, to, shown(jf::get(list[i], "lv", json(1)))});
    }
    // The mark appears when the last step ends, after 1 s for two entries.
    lvUp->runAction(tw::Sequence::create(tw::DelayTime::create(kStep * static_cast<float>(list.size())), tw::Show::create()));
  }
  bar->setPercentage(steps.front().from);
  runStep(0);
}

void TaskCompleteRoleItemLayer::runStep(std::size_t) {
  // One clock over all steps: step k runs from k × 0.5 s to (k + 1) × 0.5 s; the level label
  // takes each entry's level as its step ends.
  float elapsed = 0;
  std::size_t done = 0;
  bar->setPercentage(steps.front().from);
  std::weak_ptr<tw::Node> weak = shared_from_this();
  // The two counters are captured by value in a mutable lambda, so they carry over from frame to
  // frame without being members.
  bar->scheduleUpdate([weak, elapsed, done](float dt) mutable {
    auto self = std::static_pointer_cast<TaskCompleteRoleItemLayer>(weak.lock());
    if (!self || done >= self->steps.size()) return;
    elapsed += dt;
    // A loop, because one long frame can finish several steps: 1.2 s completes both steps of a
    // two-step bar, and each still sets its end value and level.
    while (done < self->steps.size() && elapsed >= kStep * static_cast<float>(done + 1)) {
      self->bar->setPercentage(self->steps[done].to);
      if (self->steps.size() > 1) self->lvLabel->setString(self->steps[done].lv);
      ++done;
    }
    if (done >= self->steps.size()) {
      self->bar->unscheduleUpdate();
      return;
    }
    const Step& s = self->steps[done];
    // The share of the current step that has passed: at 0.75 s step 1 is half done, so a move from
    // 0 to 25 shows 12.5.
    const float t = (elapsed - kStep * static_cast<float>(done)) / kStep;
    self->bar->setPercentage(s.from + (s.to - s.from) * t);
  });
}
