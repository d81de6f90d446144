/*
 * Builds the screens that close a map run and writes their results into the shared game state.
 * Each create loads a layout, hides it while labels and buttons are filled in, then shows it. The
 * win scene does its bookkeeping inside create, from figures parsed out of the reply, so it must
 * be built once per clear. The revive offer raises IS_SHOWFAIL; a paid revive lowers it and
 * removes the layer, while giving up lowers it and switches to the failed scene.
 */
#include "run/battle_end_scenes.h"

#include <algorithm>
#include <cmath>

#include "core/enter_game.h"
#include "core/global_vars.h"
#include "core/net_wrappers.h"
#include "core/skeleton_helpers.h"
#include "core/utils.h"
#include "data/conf/conf_catalogue.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/login_reply.h"
#include "data/player_model.h"
#include "heroes/progress_models.h"
#include "map/map_manager.h"
#include "map/scene/map_resource_names.h"
#include "map/scene/map_scene.h"
#include "map/scene/map_ui_layer.h"
#include "platform/audio/audio.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "run/run_end_screens.h"
#include "run/task_system_model.h"
#include "ui/pop_layout_effect.h"

using nlohmann::json;

namespace {

constexpr const char* kClick = "sound/ui/clickBotton1.wav";

// Whole numbers lose their decimal point, so 40.0 gives "40" and 12.5 stays "12.5". The 1e15 bound
// keeps the cast well inside long long. Text passes unchanged; null and other kinds give "0".
std::string shown(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) {
    const double d = v.get<double>();
    if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    return v.dump();
  }
  return "0";
}

// A whole count of the reply (a number or a text of digits), 0 when absent or another value.
long long count(const json& reply, const char* key) {
  const json v = jf::get(reply, key);
  // Fractions go to the nearest whole number, so 2.6 counts as 3.
  return jf::isNum(v) ? static_cast<long long>(std::llround(jf::num(v))) : 0;
}

void setText(tw::Node* root, const std::string& name, const std::string& s) {
  tw::ui::require<tw::ui::Text>(root, name)->setString(s);
}

// The click sound on the press, the action on the release.
void onRelease(tw::ui::Widget* w, std::function<void()> action) {
  w->setTouchEnabled(true);
  // Replaces any earlier touch callback. Sliding off before the release yields Canceled, which
  // does nothing here, and an empty action leaves a button that only clicks.
  w->addTouchEventListener([action = std::move(action)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Began) tw::Audio::instance().playEffect(kClick);
    else if (t == tw::ui::TouchEventType::Ended && action) action();
  });
}

}  // namespace

// With killed 4, rewardPoint 10 and firstPoint 20 this gives 3 cards and 15 card points, so
// total() is 25 and techPoints() is 45. A reply that is not an object counts as empty.
WinFigures WinFigures::of(const json& reply) {
  WinFigures f;
  const json r = reply.is_object() ? reply : json::object();
  f.cards = std::max(0LL, count(r, "killed") - 1);
  f.cardPoints = f.cards * 5;
  f.rewardPoint = count(r, "rewardPoint");
  f.hideDoor = count(r, "hideDoor");
  // Kept as json because shown() prints a number or a text alike; null becomes 0.
  f.paiming = jf::get(r, "paiming", json(0));
  if (f.paiming.is_null()) f.paiming = 0;
  f.isNew = jf::get(r, "isNew") == json(true) || jf::get(r, "isNew") == json(1);
  const json first = jf::get(r, "firstPoint");
  // Records presence, not size: a firstPoint of 0 still shows its label but does not raise the
  // first-clear flag.
  f.hasFirstPoint = !first.is_null();
  f.firstPoint = count(r, "firstPoint");
  return f;
}

// Takes two lookups: the team row's monster1 is the id of the row in the monsters table. A table
// that fails to load, a missing row or an id that is not a number gives two empty strings.
std::pair<std::string, std::string> BattleEndWinScene::bossOf(const std::string& teamId) {
  if (teamId.empty()) return {};
  auto teams = MonsterTeamConf::create(teamId);
  if (!teams->load() || !teams->has(ConfId(teamId))) return {};
  const json first = jf::get(*teams->get(ConfId(teamId)), "monster1", json(""));
  if (!jf::isNum(first)) return {};
  auto monsters = MonstersConf::create(first);
  if (!monsters->load() || !monsters->has(ConfId(first))) return {};
  const json& row = *monsters->get(ConfId(first));
  return {jf::textAt(row, "name"), jf::textAt(row, "spineName")};
}

std::shared_ptr<BattleEndWinScene> BattleEndWinScene::create(int steps, const MapPointPtr& boss, const json& reply) {
  auto scene = std::make_shared<BattleEndWinScene>();
  scene->setName("BattleEndWinScene");
  // The director's scale and the TIMESCALE global are reset together, so the speed in force before
  // does not carry over into this scene.
  tw::Director::getInstance()->setTimeScale(1.f);
  TIMESCALE = 1;

  // The clear count, once, while the scene is built.
  GameData& data = GameData::getInstance();
  MapManager& run = MapManager::getInstance();
  if (auto point = run.getCurrentBattlePoint()) {
    // Disables the point that was just fought, then reports its monster team to the missions; both
    // the point and the task model may be absent.
    point->isEnable = false;
    if (auto tasks = data.getTask()) tasks->update(TASK_ID, json(point->partMonsterTeam));
  }
  run.reduceTeamBuff();
  const WinFigures f = WinFigures::of(reply);
  scene->figures = f;
  // Adds the first-clear points too, which lbl_rewardPoint leaves out because they have a label of
  // their own.
  if (auto tech = data.getTech()) tech->addTechPoint(static_cast<double>(f.techPoints()));
  if (f.hasFirstPoint && f.firstPoint > 0) IS_FIRST_SUCCESSFUL_COMPLETE_TASK = true;
  if (auto player = data.getPlayer()) {
    // Wrapped in json so the numeric check can run on it; an id that is not a number records no
    // cleared level.
    const json level(TASK_ID);
    if (jf::isNum(level)) player->setMaxTaskId(jf::whole(level));
  }

  tw::ui::LayoutRef ref(kLayout);
  scene->layout = ref.root();
  tw::Node* root = scene->layout.get();
  // Hidden until every label is set, so the layout's own placeholder texts are not shown.
  root->setVisible(false);
  scene->addChild(scene->layout);
  setText(root, "lbl_step", std::to_string(steps));
  setText(root, "lbl_percent", shown(f.paiming) + "%");
  auto* card = ref.require("img_card");
  auto* monster = ref.require("img_monster");
  // Both panels have a label named lbl_knowledge_left, so each lookup starts from its own panel
  // instead of the root.
  setText(card, "lbl_card_num", std::to_string(f.cards));
  setText(card, "lbl_knowledge_left", std::to_string(f.cardPoints));
  setText(monster, "lbl_monster_num", "1");
  setText(monster, "lbl_knowledge_left", std::to_string(f.rewardPoint));
  setText(root, "lbl_room_num", std::to_string(f.hideDoor));
  ref.require("img_isNewRecord")->setVisible(f.isNew);
  setText(root, "lbl_rewardPoint", "x" + std::to_string(f.total()));
  auto* firstLabel = ref.require<tw::ui::Text>("lbl_firstPoint");
  firstLabel->setVisible(f.hasFirstPoint);
  if (f.hasFirstPoint) firstLabel->setString("(首次通关 +" + std::to_string(f.firstPoint) + ")");
  const auto [name, skeleton] = bossOf(boss ? boss->partMonsterTeam : "");
  setText(root, "lbl_lose_name", name);
  auto* holder = ref.require("img_lose_ren");
  // The figure is optional: without a skeleton base or a loadable file the holder stays empty and
  // the scene is still built.
  if (const auto base = mapres::skeletonBase(skeleton)) {
    if (auto fig = tw::SkeletonAnimation::createWithFiles(mapPoseDataFile(*base + ".json"), *base + ".atlas", 1.f)) {
      fig->setAnimation(0, "z_daiji", true);
      fig->setPosition(42, 0);
      holder->addChild(fig, 1, "boss");
      scene->bossFigure = fig;
    }
  }
  onRelease(ref.require("btn_close"), [] { openHub(); });
  onRelease(ref.require("btn_share"), {});
  root->setVisible(true);
  return scene;
}

// The music waits for the end of the transition instead of starting while create builds the scene.
void BattleEndWinScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  tw::Audio::instance().playBackgroundMusic("music/battle_win.mp3", false);
}

// The names are copied out before the table is unloaded. A table that does not load gives an empty
// list, and create then shows an empty line.
std::vector<std::string> BattleEndFailedScene::failureWords() {
  std::vector<std::string> out;
  FailWordConf table;
  if (!table.load() || !table.dictionary()) return out;
  for (const auto& [id, row] : table.dictionary()->items()) out.push_back(jf::textAt(row, "name"));
  table.unload();
  return out;
}

std::shared_ptr<BattleEndFailedScene> BattleEndFailedScene::create(const json& points) {
  auto scene = std::make_shared<BattleEndFailedScene>();
  scene->setName("BattleEndFailedScene");
  const std::vector<std::string> words = failureWords();
  tw::ui::LayoutRef ref(kLayout);
  scene->layout = ref.root();
  tw::Node* root = scene->layout.get();
  root->setVisible(false);
  scene->addChild(scene->layout);
  const double lost = jf::isNum(points) ? jf::num(points) : 0;
  auto* value = ref.require<tw::ui::Text>("Label_value");
  // A loss of 25 is shown as "-25"; zero, null or a value that is not a number is shown as "0".
  value->setString(shown(json(lost == 0 ? 0.0 : -lost)));
  value->setTextColor(tw::Color4B{255, 0, 0, 255});
  std::string line;
  // The upper bound is the last index, and the check for an empty list avoids a range of 0 to -1.
  if (!words.empty()) line = words[static_cast<std::size_t>(standardRandom(0, static_cast<long long>(words.size()) - 1))];
  ref.require<tw::ui::Text>("Label_text")->setString(line);
  // A plain pointer, because the button belongs to this scene's own tree: a shared pointer in its
  // callback would make the scene keep itself alive.
  BattleEndFailedScene* raw = scene.get();
  onRelease(ref.require("Button_back"), [raw] { raw->back(); });
  root->setVisible(true);
  return scene;
}

void BattleEndFailedScene::onEnterTransitionDidFinish() {
  tw::Scene::onEnterTransitionDidFinish();
  tw::Audio::instance().playBackgroundMusic("music/battle_failed.mp3", false);
}

void BattleEndFailedScene::back() {
  if (IS_GUIDE) {
    enterGame(static_cast<const json&>(PLAYER_DATA));
    return;
  }
  openHub();
}

// Gives 0 when the table does not load, which makes create turn the revive button off.
int BattleFailLayer::priceRows() {
  RevivePriceConf table;
  if (!table.load()) return 0;
  const int n = static_cast<int>(table.getCount());
  table.unload();
  return n;
}

// With three rows, bought = 1 reads row 2, while bought = 5 finds no row 6 and falls back to row
// 3. The fallback uses the row count as an id, so ids must run from 1 without gaps. The price is
// read before unload because row points into the table.
long long BattleFailLayer::priceFor(int bought) {
  RevivePriceConf table;
  if (!table.load()) return 0;
  const int n = static_cast<int>(table.getCount());
  long long out = 0;
  const json* row = table.has(ConfId(bought + 1)) ? table.get(ConfId(bought + 1))
                                                  : (table.has(ConfId(n)) ? table.get(ConfId(n)) : nullptr);
  if (row) out = jf::wholeAt(*row, "premiumPrice", 0);
  table.unload();
  return out;
}

std::shared_ptr<BattleFailLayer> BattleFailLayer::create(std::function<void()> callback) {
  auto layer = std::make_shared<BattleFailLayer>();
  layer->setName("BattleFailLayer");
  layer->callback_ = std::move(callback);
  IS_SHOWFAIL = true;
  tw::ui::LayoutRef ref(kLayout);
  layer->layout = ref.root();
  tw::Node* root = layer->layout.get();
  root->setVisible(false);
  setText(root, "lbl_percent", "40%");
  // The coins at stake: what the player holds now (the login reply's figure is long stale).
  long long token = 0;
  if (auto player = GameData::getInstance().getPlayer()) token = player->token;
  // Multiplies before dividing, since 40 / 100 alone would be 0: 155 coins give 6200 / 100 = 62.
  // The figure is only displayed, and the rate must match the "40%" label above.
  setText(root, "lbl_loseNUm", std::to_string(token * 40 / 100));
  const int n = priceRows();
  const int bought = MapManager::getInstance().getReviveCount();
  setText(root, "lbl_reviveNum", std::to_string(std::max(0, n - bought)));
  layer->reviveButton = ref.require<tw::ui::Button>("btn_revive");
  if (bought < n) {
    // Kept on the layer because revive deducts this same amount once the request is accepted.
    layer->price = priceFor(bought);
    setText(root, "Label_29", std::to_string(layer->price));
    BattleFailLayer* raw = layer.get();
    onRelease(layer->reviveButton, [raw] { raw->revive(); });
  } else {
    // All price rows are used up, for example 3 bought of 3, so the button is dimmed and takes no
    // touches.
    layer->reviveButton->setTouchEnabled(false);
    layer->reviveButton->setBright(false);
    setText(root, "Label_29_0", "无法续命");
  }
  BattleFailLayer* raw = layer.get();
  onRelease(ref.require("btn_giveup"), [raw] { raw->giveUp(); });
  // An outside tap must not close the wrapper: the offer would be gone with IS_SHOWFAIL set.
  layer->popup = PopLayoutEffect::create(layer->layout, {}, true, 0, false);
  layer->popup->removeTouchEvent();
  layer->addChild(layer->popup);
  root->setVisible(true);
  return layer;
}

void BattleFailLayer::revive() {
  // No guard of its own: the request layer's mask takes every tap while the request waits, and
  // a retry dialog closed with "取消" must leave the button usable.
  std::weak_ptr<tw::Node> weak = shared_from_this();
  const long long cost = price;
  netRequest_RevivePrice([weak, cost](const json&, bool ok) {
    auto self = std::static_pointer_cast<BattleFailLayer>(weak.lock());
    // A refused request changes nothing and leaves the offer open.
    if (!self || !ok) return;
    MapManager& run = MapManager::getInstance();
    run.addReviveCount(1);
    if (run.leftTeam) {
      run.leftTeam->setHp(run.leftTeam->getHpMax());
      if (auto* scene = MapScene::running())
        if (scene->newUILayer) scene->newUILayer->refreshTeamData(*run.leftTeam);
    }
    if (auto player = GameData::getInstance().getPlayer()) {
      // Updates the local balance by the price shown, stopping at 0: 30 less 50 gives 0.
      player->premium = std::max(0LL, player->premium - cost);
      player->updateCommonWidgetCount();
    }
    // The callback runs while IS_SHOWFAIL is still set and the layer still attached. The locked
    // self keeps the layer alive through its own removal.
    auto cb = self->callback_;
    if (cb) cb();
    IS_SHOWFAIL = false;
    self->removeFromParent();
  });
}

void BattleFailLayer::giveUp() {
  IS_SHOWFAIL = false;
  // nullptr becomes a json null, so the failed scene shows a loss of 0.
  tw::Director::getInstance()->replaceScene(BattleEndFailedScene::create(nullptr));
}
