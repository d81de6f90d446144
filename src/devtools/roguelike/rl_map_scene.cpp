/*
 * Shows the board and turns taps into steps, fights and the boss's approach. The game state lives
 * in RLData, so the scene can be dropped for a battle and built again from the same state. Tapping
 * a neighbouring cell steps there at once or, on an enemy cell, opens a preview whose go label
 * leads to the formation screen; the squad's confirmation then starts the step. After a step the
 * round count drops, the board is redrawn, and the boss, the cell's enemy or nothing follows.
 * Callbacks hold weak pointers to the layers and stop when these are gone.
 */
#include "devtools/roguelike/rl_map_scene.h"

#include <string>

#include "battle/battle_factory.h"
#include "core/skeleton_helpers.h"
#include "data/json_fields.h"
#include "devtools/roguelike/lformation_scene.h"
#include "devtools/roguelike/rl_data.h"
#include "devtools/roguelike/roguelike.h"
#include "hub/main_scene.h"
#include "map/model/team.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;

constexpr const char* kBossName = "monster_tubenglong";
constexpr const char* kMusic = "music/battle_boss_loop.mp3";
constexpr const char* kBackground = "map/battlebg/battlebg_milin_1.png";

tw::Director* director() { return tw::Director::getInstance(); }
std::string font() { return uikit::fontOrDefault(uikit::kGameFont); }
std::string key(long long v) { return std::to_string(v); }

std::shared_ptr<tw::ui::ImageView> picture(const std::string& file, float size, const char* name) {
  auto img = tw::ui::ImageView::create(file);
  img->setName(name);
  // Has to be off for the size below to hold; otherwise the widget keeps to its texture's size.
  img->ignoreContentAdaptWithSize(false);
  img->setContentSize({size, size});
  return img;
}

std::shared_ptr<tw::ui::Text> label(const std::string& s, float size, const char* name) {
  auto t = tw::ui::Text::create(s, font(), size);
  t->setName(name);
  return t;
}

// Steps left before the boss comes. From zero down, the negated value is the boss's progress in
// columns.
long long roundOf(const json& map) { return jf::wholeAt(map, "round"); }

// Gives {column, cell}, both counted from 1, and falls back to the start cell when the record is
// absent or too short.
std::pair<int, int> squadCell(const json& map) {
  const json r = jf::get(map, "role", json::array());
  if (!r.is_array() || r.size() < 2) return {1, 1};
  return {static_cast<int>(jf::whole(r[0])), static_cast<int>(jf::whole(r[1]))};
}

// Pushing keeps the map scene alive underneath. The callbacks need that, as they reach the board
// or the preview through weak pointers when the squad is confirmed.
void pushRoguelikeFormation(LFormationScene::OkCallback cb) {
  auto& rl = RLData::getInstance();
  director()->pushScene(LFormationScene::createRoguelike(rl.roles, rl.formation, std::move(cb)));
}

}  // namespace

void openRoguelikeDemo() {
  auto scene = RLMapScene::create();
  if (director()->getRunningScene()) director()->replaceScene(scene);
  else director()->runWithScene(scene);
}

// ---- scene ----

std::shared_ptr<RLMapScene> RLMapScene::create() {
  auto scene = std::make_shared<RLMapScene>();
  scene->setName("RLMapScene");
  // Starts a game on first use and otherwise keeps the one in progress, so a newly built scene
  // shows the board as it was left.
  RLData::getInstance();
  auto layer = RLMapLayer::create();
  scene->layer = layer.get();
  scene->addChild(layer);
  const tw::Size v = director()->getVisibleSize();
  auto roles = label("角色", 30, "lbl_roles");
  roles->setAnchorPoint({1, 0});
  roles->setPosition({v.width - 20, 20});
  roles->setTouchEnabled(true);
  // With an empty callback the screen only edits the squad; no step or fight follows.
  roles->addClickEventListener([](tw::ui::Widget*) { pushRoguelikeFormation({}); });
  scene->addChild(roles, 5);
  scene->rolesText = roles.get();
  auto lives = label("剩余生命: 1", 20, "lbl_lives");
  lives->setAnchorPoint({1, 1});
  lives->setPosition({v.width - 20, v.height - 10});
  scene->addChild(lives, 5);
  auto intro = label("欢迎来到Dravo的Roguelike世界\n玩法介绍:自己摸索", 16, "lbl_intro");
  intro->setAnchorPoint({0, 1});
  intro->setPosition({10, v.height - 10});
  scene->addChild(intro, 5);
  auto back = label("BACK", 18, "lbl_back");
  back->setAnchorPoint({0, 0});
  back->setPosition({20, 20});
  back->setTouchEnabled(true);
  tw::ui::Text* rawBack = back.get();
  // Touch goes off first so that a second tap can't purge and replace the scene again. purge also
  // starts a fresh game at once. The raw pointer is enough because the label owns this listener; a
  // shared one would make the label keep itself alive.
  back->addClickEventListener([rawBack](tw::ui::Widget*) {
    rawBack->setTouchEnabled(false);
    RLData::getInstance().purge();
    director()->replaceScene(MainScene::create(true));
  });
  scene->addChild(back, 5);
  scene->backText = back.get();
  return scene;
}

// ---- board ----

tw::Vec2 RLMapLayer::cellPosition(int column, int cell) {
  // Centres each column on y = 320 with cell 1 on top. Column 2 has its cells at 380 and 260,
  // column 3 at 440, 320 and 200, so neighbouring columns sit half a cell apart.
  const int n = RLData::cellsIn(column);
  return {300.f + 120.f * static_cast<float>(column - 1), 320.f + 60.f * static_cast<float>(n - 1) - 120.f * static_cast<float>(cell - 1)};
}

std::shared_ptr<RLMapLayer> RLMapLayer::create() {
  auto layer = std::make_shared<RLMapLayer>();
  layer->setName("RLMapLayer");
  // build calls shared_from_this, which needs a shared_ptr to own the layer already, so it can't
  // run in the constructor. update comes after it because it uses the marker and the cell views
  // made there.
  layer->build();
  layer->update();
  return layer;
}

void RLMapLayer::build() {
  std::weak_ptr<RLMapLayer> weak = std::static_pointer_cast<RLMapLayer>(shared_from_this());
  for (int a = 1; a <= RLData::kColumns; ++a)
    for (int c = 1; c <= RLData::cellsIn(a); ++c) {
      auto node = tw::Node::create();
      node->setName("cell_" + std::to_string(a) + "_" + std::to_string(c));
      node->setPosition(cellPosition(a, c));
      addChild(node);
      CellView view;
      auto bg = picture("ui/role_information/cat_info_skill_bg_1.png", 110, "bg");
      bg->setTag(a * 10 + c);
      // Every cell gets its listener once; update decides through the touch flag which cells
      // respond.
      bg->addClickEventListener([weak, a, c](tw::ui::Widget*) {
        if (auto self = weak.lock()) self->onCell(a, c);
      });
      auto hl = picture("ui/role_information/cat_info_skill_bg_highlight.png", 110, "highlight");
      auto icon = picture("map/mini/map_linesmallmap_monster.png", 44, "eventIcon");
      view.bg = bg.get();
      view.highlight = hl.get();
      view.eventIcon = icon.get();
      node->addChild(bg);
      node->addChild(hl, 1);
      node->addChild(icon, 2);
      // The view holds raw pointers to widgets owned by the node tree, so it is valid only while
      // the cell's node keeps them.
      cells[{a, c}] = view;
    }
  auto marker = picture("ui/minimap/minimap_cat.png", 56, "marker");
  addChild(marker, 10);
  // The local variable hides the member of the same name, hence `this->`.
  this->marker = marker.get();
  auto count = tw::ui::Text::create("", font(), 20);
  count->setName("lbl_countdown");
  count->setAnchorPoint({0, 0.5f});
  count->setPosition({10, director()->getVisibleSize().height / 2});
  addChild(count, 10);
  countdown = count.get();
  auto bossNode = SpineUtil_createSkeletonAnimation(std::string("anim/") + kBossName + ".json",
                                                    std::string("anim/") + kBossName + ".atlas", 1.f);
  // The other uses of `boss` check for null too, so the board works without the skeleton.
  if (bossNode) {
    bossNode->setName("boss");
    bossNode->setAnimation(0, "stay", true);
    bossNode->setVisible(false);
    bossNode->setPosition({-140, 160});
    bossNode->setEventListener([](int, const std::string&, const tw::SkeletonEvent& e) {
      if (e.name.find("sound") != std::string::npos) uikit::playSound("sound/fight/" + e.stringValue);
    });
    addChild(bossNode, 11);
    boss = bossNode.get();
  }
}

void RLMapLayer::update() {
  auto& rl = RLData::getInstance();
  // Turns every cell off before the neighbours are turned on; otherwise cells around the squad's
  // last position would stay lit and open to taps.
  for (auto& [pos, view] : cells) {
    view.highlight->setVisible(false);
    view.bg->setTouchEnabled(false);
    const json* cell = rl.cellAt(pos.first, pos.second);
    view.eventIcon->setVisible(cell && jf::wholeAt(*cell, "type") == 1);
  }
  const auto [a, c] = squadCell(rl.map);
  marker->setPosition(cellPosition(a, c));
  for (const auto& [na, nc] : RLData::neighbours(a, c)) {
    auto it = cells.find({na, nc});
    if (it == cells.end()) continue;
    it->second.highlight->setVisible(true);
    it->second.bg->setTouchEnabled(true);
  }
  const long long round = roundOf(rl.map);
  if (round > 0) {
    countdown->setVisible(true);
    countdown->setString(std::to_string(round) + "回合后BOSS到达");
    if (boss) boss->setVisible(false);
  } else {
    countdown->setVisible(false);
    if (boss) {
      boss->setVisible(true);
      // Moves one column's width per round: x is -140 at round 0 and 100 at round -2. The boss
      // thus stands 320 to the left of the column it has reached.
      boss->setPosition({-140.f + 120.f * static_cast<float>(-round), 160});
    }
  }
}

void RLMapLayer::move(int column, int cell, std::function<void()> then) {
  auto& rl = RLData::getInstance();
  // The new position is stored before the marker moves, and `busy` then blocks taps until the
  // whole sequence has run.
  rl.map["role"] = json::array({column, cell});
  busy = true;
  std::weak_ptr<RLMapLayer> weak = std::static_pointer_cast<RLMapLayer>(shared_from_this());
  auto finish = tw::CallFunc::create([weak, then] {
    auto self = weak.lock();
    if (!self) return;
    self->busy = false;
    if (then) then();
  });
  const auto step = tw::MoveTo::create(0.1f, cellPosition(column, cell));
  // Reads the count before afterMove lowers it. The step taken at round 1 is still a plain one and
  // brings the boss into view afterwards; the step at round 0 is the first with an attack and the
  // two-second wait.
  if (roundOf(rl.map) > 0) {
    marker->runAction(tw::Sequence::create(step, finish));
    return;
  }
  auto attack = tw::CallFunc::create([weak] {
    auto self = weak.lock();
    if (!self || !self->boss) return;
    self->boss->setAnimation(0, "attack", false);
    self->boss->addAnimation(0, "stay", true);
  });
  marker->runAction(tw::Sequence::create(step, attack, tw::DelayTime::create(2.f), finish));
}

// The count drops first because both the redraw and the boss check in `next` need the new value.
void RLMapLayer::afterMove(std::function<void()> next) {
  auto& rl = RLData::getInstance();
  rl.map["round"] = roundOf(rl.map) - 1;
  update();
  if (next) next();
}

void RLMapLayer::onCell(int column, int cell) {
  if (busy) return;
  auto& rl = RLData::getInstance();
  const auto [a, c] = squadCell(rl.map);
  bool near = false;
  for (const auto& n : RLData::neighbours(a, c)) near = near || n == std::make_pair(column, cell);
  json* record = rl.cellAt(column, cell);
  if (!near || !record) return;
  std::weak_ptr<RLMapLayer> weak = std::static_pointer_cast<RLMapLayer>(shared_from_this());
  // After a step: the boss when it has reached the squad, else `fight` (when given).
  auto arrive = [weak, column](std::function<void()> fight) {
    return [weak, column, fight] {
      auto self = weak.lock();
      if (!self) return;
      self->afterMove([weak, column, fight] {
        auto me = weak.lock();
        if (!me) return;
        // The boss fights once its progress is at least the squad's column. With the count at -3
        // that means columns 1 to 3, while column 4 is still out of reach. It takes the place of
        // the cell's own fight.
        if (-roundOf(RLData::getInstance().map) >= column) me->bossFight();
        else if (fight) fight();
      });
    };
  };
  if (jf::wholeAt(*record, "type") != 1) {
    move(column, cell, arrive({}));
    return;
  }
  // A copy, since the callbacks below run after this call has returned and can't rely on `record`.
  const json enemy = jf::get(*record, "enermy", json::object());
  auto preview = RLEnermyInfoLayer::create(jf::get(enemy, "roles", json::object()), jf::get(enemy, "formation", json::array()),
                                           [weak, column, cell, enemy, arrive] {
                                             auto self = weak.lock();
                                             if (!self) return;
                                             // Finds the cell afresh instead of keeping a pointer
                                             // into the map. Its type is cleared before the step,
                                             // so the update after the step hides the icon.
                                             if (json* r = RLData::getInstance().cellAt(column, cell)) (*r)["type"] = 0;
                                             self->move(column, cell, arrive([weak, enemy] {
                                               if (auto me = weak.lock()) me->battle(enemy);
                                             }));
                                           });
  if (auto* scene = getParent()) scene->addChild(preview, 100);
}

void RLMapLayer::bossFight() {
  std::weak_ptr<RLMapLayer> weak = std::static_pointer_cast<RLMapLayer>(shared_from_this());
  // The squad is set before the boss's fight, as before any other.
  pushRoguelikeFormation([weak](const json&) {
    auto self = weak.lock();
    if (!self) return;
    // Set only when the formation screen reports back, so opening that screen does not yet mark
    // the fight as the boss's. The boss's team is rolled at this point too.
    RLData::getInstance().bossFight = true;
    self->battle(RLData::getInstance().bossTeam());
  });
}

void RLMapLayer::battle(const json& enemy) {
  auto [left, right] = RLData::getInstance().getBattleInfo(jf::get(enemy, "roles", json::object()),
                                                           jf::get(enemy, "formation", json::array()));
  // The board goes away with its scene, so whatever the game needs later must be in RLData by now.
  director()->replaceScene(BattleFactory::createRoguelikeBattleScene(left, right, kMusic, kBackground));
}

// ---- enemy preview ----

std::shared_ptr<RLEnermyInfoLayer> RLEnermyInfoLayer::create(const json& roster, const json& pads, std::function<void()> callback) {
  auto layer = std::make_shared<RLEnermyInfoLayer>();
  layer->setName("RLEnermyInfoLayer");
  layer->setContentSize(director()->getVisibleSize());
  layer->callback_ = std::move(callback);
  auto panel = tw::ui::Layout::create();
  panel->setName("Panel_enermy");
  panel->setContentSize({960, 640});
  panel->setBackgroundColorEnabled(true);
  panel->setBackgroundColor(tw::Color3B{40, 34, 28});
  panel->setBackgroundColorOpacity(240);
  panel->setTouchEnabled(true);
  layer->panel = panel.get();
  for (int pad = 1; pad <= 4; ++pad) {
    const long long id = pads.is_array() && pads.size() >= static_cast<std::size_t>(pad) ? jf::whole(pads[static_cast<std::size_t>(pad - 1)]) : 0;
    if (id <= 0 || !roster.is_object() || !roster.contains(key(id))) continue;
    const json& hero = roster[key(id)];
    // Pads 1 and 2 go on the left, 3 and 4 on the right, odd ones above even ones. Pad 3 lands at
    // x = 590, y = 480.
    const float x = pad <= 2 ? 110.f : 590.f, y = (pad % 2 == 1) ? 480.f : 240.f;
    auto head = tw::ui::ImageView::create(jf::textAt(hero, "characterIcon"));
    head->setName("head_" + std::to_string(pad));
    head->ignoreContentAdaptWithSize(false);
    head->setContentSize({150, 150});
    head->setPosition({x, y});
    panel->addChild(head);
    const json rows = RLData::skillRows(id);
    const json chosen = jf::get(hero, "selectedWeaponSkills", json::object());
    for (int k = 1; k <= 4; ++k) {
      const long long s = chosen.is_object() ? jf::wholeAt(chosen, key(k).c_str()) : 0;
      if (s <= 0) continue;
      // Shows the id itself when the role's rows don't hold the skill.
      auto line = tw::ui::Text::create(rows.contains(key(s)) ? jf::textAt(rows[key(s)], "name") : key(s), font(), 26);
      line->setName("skill_" + std::to_string(pad) + "_" + std::to_string(k));
      line->setAnchorPoint({0, 0.5f});
      // For pad 1 the four lines stand at y = 521, 487, 453 and 419; an empty slot leaves its line
      // blank.
      line->setPosition({x + 90, y + 75 - 34.f * static_cast<float>(k)});
      panel->addChild(line);
    }
  }
  auto go = tw::ui::Text::create("干", font(), 50);
  go->setName("lbl_go");
  go->setPosition({480, 60});
  go->setTouchEnabled(true);
  layer->goText = go.get();
  std::weak_ptr<RLEnermyInfoLayer> weak = layer;
  go->addClickEventListener([weak](tw::ui::Widget*) {
    pushRoguelikeFormation([weak](const json&) {
      auto self = weak.lock();
      if (!self) return;
      // `self` keeps the layer alive until this function ends, even once its parent has let go.
      // The preview is removed first so that it doesn't cover the step which the callback starts.
      auto cb = self->callback_;
      self->removeFromParent();
      if (cb) cb();
    });
  });
  panel->addChild(go);
  // This handler removes the preview without running `callback_`, which only the go label leads
  // to, so the cell keeps its enemy and the squad stays where it is.
  auto pop = PopLayoutEffect::create(panel, [weak] {
    if (auto self = weak.lock()) self->removeFromParent();
  }, false, 0, false);
  layer->addChild(pop);
  return layer;
}

// ---- tip ----

std::shared_ptr<RLTipLayer> RLTipLayer::create() {
  auto layer = std::make_shared<RLTipLayer>();
  layer->setName("RLTipLayer");
  layer->setContentSize(director()->getVisibleSize());
  auto panel = tw::ui::Layout::create();
  panel->setName("Panel_tip");
  panel->setContentSize(director()->getVisibleSize());
  std::weak_ptr<RLTipLayer> weak = layer;
  auto pop = PopLayoutEffect::create(panel, [weak] {
    auto self = weak.lock();
    if (!self) return;
    // Read when the handler runs, not at creation, so `callback` can be set after create returns.
    // An empty one is allowed.
    auto cb = self->callback;
    self->removeFromParent();
    if (cb) cb();
  }, false, 0, false);
  layer->addChild(pop);
  return layer;
}
