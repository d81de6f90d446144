/*
 * Builds the bag, the cart with its fold-out menu, and the chapter's level chooser for the map
 * screen. The bag turns MapManager's spoils into grid cells once, at creation, and then only
 * switches between two grids. The cart passes button touches to a callback and ties its walking
 * animation to a looping wheel sound. The chooser copies what it needs from the configuration
 * tables, and a tap leads through TASK_ID to the battle preparation layer. Missing layouts are
 * replaced by empty ones, and listeners hold raw pointers to their layer.
 */
#include "devtools/earlier_map/earlier_map_panels.h"

#include <cstdio>

#include "core/global_vars.h"
#include "core/item_icon.h"
#include "data/conf/conf_catalogue.h"
#include "map/map_manager.h"
#include "platform/scene/scene.h"
#include "platform/skeleton/skeleton_animation.h"
#include "platform/ui/ui.h"
#include "run/battle_prepare_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/ui_kit.h"

using nlohmann::json;
using tw::ui::TouchEventType;

namespace {

// Strings come out without quotes and null as empty text, so an id stored as 12 or as "12" gives
// the same lookup key.
std::string textOf(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

/// A button that plays `sound` when pressed and runs `fn` when released.
void onRelease(tw::ui::Widget* w, std::function<void()> fn, const char* sound = nullptr) {
  w->setTouchEnabled(true);
  // The button's own click sound is blanked so that it does not play along with `sound`.
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([fn = std::move(fn), sound](tw::ui::Widget*, TouchEventType t) {
    if (t == TouchEventType::Began && sound) uikit::playSound(sound);
    if (t == TouchEventType::Ended) fn();
  });
}

}  // namespace

// ---------------------------------------------------------------- bag

bool MapBagLayer::isTaskItem(const std::string& itemId) {
  // The whole string must be a number: for "12ab" stol reads two characters of four, and the size
  // test rejects it. Text without digits and numbers too large for a long make stol throw, which
  // also means false. The end of the range is exclusive.
  try {
    size_t used = 0;
    const long id = std::stol(itemId, &used);
    return used == itemId.size() && id >= kTaskItemFirst && id < kTaskItemEnd;
  } catch (const std::exception&) {
    return false;
  }
}

std::shared_ptr<tw::ui::Widget> MapBagLayer::cell(const json& iconId, const json& count) const {
  auto c = tw::ui::loadLayout(kCell);
  if (!c) c = tw::ui::Layout::create();
  // A null id makes an empty slot: the cell keeps its background, while icon and number are
  // hidden.
  if (iconId.is_null()) {
    tw::ui::require<tw::ui::Widget>(c.get(), "icon")->setVisible(false);
    tw::ui::require<tw::ui::Widget>(c.get(), "num")->setVisible(false);
    return c;
  }
  const ItemIcon icon = getItemIconInfo(iconId);
  tw::ui::require<tw::ui::ImageView>(c.get(), "bg")->loadTexture("common/r" + std::to_string(icon.quality) + "f.png");
  tw::ui::require<tw::ui::ImageView>(c.get(), "icon")->loadTexture(icon.path);
  auto* num = tw::ui::require<tw::ui::Text>(c.get(), "num");
  // A count that is not a number is taken as 1. The figure appears only above 1, so a single item
  // shows just its icon.
  const double n = count.is_number() ? count.get<double>() : 1;
  num->setVisible(n > 1);
  if (n > 1) num->setString(textOf(count));
  return c;
}

// The grids are filled completely before setBtnStatus picks the page to show, because that call
// also prints the number of spoils counted here.
std::shared_ptr<MapBagLayer> MapBagLayer::create(tw::Node* mapScene) {
  auto bag = std::make_shared<MapBagLayer>();
  bag->setName("MapBagLayer");
  bag->mapScene = mapScene;
  auto root = tw::ui::loadLayout(kLayout);
  if (!root) root = tw::ui::Layout::create();
  MapBagLayer* self = bag.get();
  bag->popup = PopLayoutEffect::create(root, [self] { self->exit(); });
  bag->addChild(bag->popup);
  tw::ui::Widget* r = root.get();
  using tw::ui::require;
  bag->backButton = require<tw::ui::Widget>(r, "backButton");
  onRelease(bag->backButton, [self] { self->exit(); }, uikit::kBackSound);
  bag->btn_commonItemNormal = require<tw::ui::Widget>(r, "btn_commonItemNormal");
  bag->btn_commonItemPress = require<tw::ui::Widget>(r, "btn_commonItemPress");
  bag->btn_taskItemNormal = require<tw::ui::Widget>(r, "btn_taskItemNormal");
  bag->btn_taskItemPress = require<tw::ui::Widget>(r, "btn_taskItemPress");
  bag->lbl_bagVolume = require<tw::ui::Text>(r, "lbl_bagVolume");
  onRelease(bag->btn_commonItemNormal, [self] { self->setBtnStatus(1); });
  onRelease(bag->btn_taskItemNormal, [self] { self->setBtnStatus(2); });

  // Two grids in place of the layout's placeholders.
  auto* layer = require<tw::ui::Widget>(r, "spoilsLayer");
  tw::ui::GridList* grids[2] = {};
  for (int k = 0; k < 2; ++k) {
    // Each grid takes over the name, size, position and anchor of its placeholder, so it fills the
    // same area. The placeholder is only hidden, so a search by that name under the layer can meet
    // both.
    auto* holder = require<tw::ui::Widget>(layer, k == 0 ? "spoilsListView1" : "spoilsListView2");
    auto grid = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 5);
    grid->setName(holder->getName());
    grid->setBounceEnabled(true);
    grid->setItemMargin(10, 10);
    grid->setContentSize(holder->getContentSize());
    grid->setPosition(holder->getPosition());
    grid->setAnchorPoint(holder->getAnchorPoint());
    holder->setVisible(false);
    layer->addChild(grid);
    grids[k] = grid.get();
  }
  bag->spoilsListView1 = grids[0];
  bag->spoilsListView2 = grids[1];

  const json& spoils = MapManager::getInstance().getSpoilsDetails();
  if (spoils.is_object()) {
    for (const auto& [id, spoil] : spoils.items()) {
      // Task items get no cell in this grid and do not count towards the volume shown.
      if (isTaskItem(id)) continue;
      const bool equipment = spoil.is_object() && spoil.contains("equipmentId");
      // Equipment is drawn by its `equipmentId`, because the key of its entry is not the id its
      // icon is looked up with; other spoils use their key. A missing count means 1.
      const json iconId = equipment ? spoil["equipmentId"] : json(id);
      const json count = spoil.is_object() ? spoil.value("count", json(1)) : json(1);
      bag->spoilsListView1->pushBackCustomItem(bag->cell(iconId, count));
      ++bag->spoilsCount;
    }
  }
  // Pads the grid with empty slots up to the bag's volume: were that 20, three spoils would be
  // followed by 17. With more spoils than volume the loop adds nothing, and no spoil is dropped.
  for (int k = bag->spoilsCount; k < bag->bagVolume; ++k) bag->spoilsListView1->pushBackCustomItem(bag->cell(nullptr, 0));
  bag->spoilsListView1->refreshView();
  bag->spoilsListView2->refreshView();
  bag->setBtnStatus(1);
  return bag;
}

// Status 1 shows the common page and any other value the task page. The selected tab shows its
// pressed picture, which has no listener here, while the other shows the normal one that can be
// tapped. The volume label counts cells, not pieces: a stack of 5 adds 1.
void MapBagLayer::setBtnStatus(int status) {
  const bool common = status == 1;
  btn_commonItemPress->setVisible(common);
  btn_commonItemNormal->setVisible(!common);
  btn_taskItemPress->setVisible(!common);
  btn_taskItemNormal->setVisible(common);
  spoilsListView1->setVisible(common);
  spoilsListView2->setVisible(!common);
  lbl_bagVolume->setVisible(common);
  if (common) lbl_bagVolume->setString(std::to_string(spoilsCount) + "/" + std::to_string(bagVolume));
}

void MapBagLayer::exit() { removeFromParent(); }

// ---------------------------------------------------------------- cart

tw::Vec2 MapCartLayer::menuPlace(int button) {
  // The four places form an arch that is symmetric about x = 226: 45 and 407 on the outside, 158
  // and 294 higher up inside. The default case is button 4.
  switch (button) {
    case 1: return {45, 294};
    case 2: return {158, 364};
    case 3: return {294, 364};
    default: return {407, 294};
  }
}

// The numbering has to match menuPlace and the layout names "1" to "4", since the loops over the
// menu use the same `k` for button and place.
tw::ui::Widget* MapCartLayer::menuButton(int k) const {
  switch (k) {
    case 1: return bagButton;
    case 2: return teamButton;
    case 3: return editTeamButton;
    default: return taskButton;
  }
}

std::shared_ptr<MapCartLayer> MapCartLayer::create(EventCallback cartButtonEvent) {
  auto c = std::make_shared<MapCartLayer>();
  c->setName("MapCartLayer");
  c->cartButtonEvent = std::move(cartButtonEvent);
  c->rootLayer = tw::ui::loadLayout(kLayout);
  if (!c->rootLayer) c->rootLayer = tw::ui::Layout::create();
  c->setContentSize(c->rootLayer->getContentSize());
  c->rootLayer->setPosition({100, 30});
  c->backEffectLayer = tw::Node::create();
  c->frontEffectLayer = tw::Node::create();
  // The order of adding sets what covers what: the back effects lie under the cart and the front
  // effects over it.
  c->addChild(c->backEffectLayer);
  c->addChild(c->rootLayer);
  c->addChild(c->frontEffectLayer);
  tw::ui::Widget* r = c->rootLayer.get();
  using tw::ui::require;
  c->cartButton = require<tw::ui::Widget>(r, "cartButton");
  c->bagButton = require<tw::ui::Widget>(r, "1");
  c->teamButton = require<tw::ui::Widget>(r, "2");
  c->editTeamButton = require<tw::ui::Widget>(r, "3");
  c->taskButton = require<tw::ui::Widget>(r, "4");
  MapCartLayer* self = c.get();
  // The callback receives every touch phase along with the sender, so it has to pick the phase it
  // wants to act on.
  const std::pair<tw::ui::Widget*, int> events[] = {{c->cartButton, CART_BUTTON_EVENT_CART},
                                                    {c->bagButton, CART_BUTTON_EVENT_BAG},
                                                    {c->teamButton, CART_BUTTON_EVENT_TEAM},
                                                    {c->editTeamButton, 0},
                                                    {c->taskButton, CART_BUTTON_EVENT_TASK}};
  for (const auto& entry : events) {
    tw::ui::Widget* button = entry.first;
    const int event = entry.second;
    button->setTouchEnabled(true);
    button->addTouchEventListener([self, event](tw::ui::Widget* sender, TouchEventType phase) {
      // The edit-team button reports nothing.
      if (event != 0 && self->cartButtonEvent) self->cartButtonEvent(event, sender, phase);
    });
  }
  // The buttons start in the state hideMenu ends in, hidden, transparent and at the closed point,
  // so the first showMenu unfolds them from there.
  for (int k = 1; k <= 4; ++k) {
    tw::ui::Widget* b = c->menuButton(k);
    b->setVisible(false);
    b->setPosition(kMenuClosed);
    b->setOpacity(0);
  }
  auto anim = tw::SkeletonAnimation::createWithFiles(kSkeleton, kAtlas, 1);
  // Without the skeleton files `cartAnim` stays null and the cart still works, only without
  // movement; the methods that use it test for that.
  if (anim) {
    anim->setAnimation(0, "stay", true);
    c->cartAnim = anim.get();
    require<tw::ui::Widget>(r, "cartLayer")->addChild(anim);
  }
  return c;
}

void MapCartLayer::run() {
  if (cartAnim) cartAnim->setAnimation(0, "walk", true);
  // A wheel sound already looping is stopped before its id is overwritten; otherwise a second
  // run() would leave a loop that this id can no longer stop.
  if (wheelSounding) tw::Audio::instance().stopEffect(soundWheelId);
  soundWheelId = tw::Audio::instance().playEffect(kWheelSound, true);
  wheelSounding = true;
}

void MapCartLayer::stop() {
  if (cartAnim) cartAnim->setAnimation(0, "stay", true);
  // Silences all sound effects that are playing, not just the wheels, so other sounds started
  // shortly before are cut off too.
  tw::Audio::instance().stopAllEffects();
  soundWheelId = 0;
  wheelSounding = false;
}

void MapCartLayer::onExit() {
  // The looping wheel sound ends with the cart.
  if (wheelSounding) tw::Audio::instance().stopEffect(soundWheelId);
  wheelSounding = false;
  tw::ui::Widget::onExit();
}

void MapCartLayer::changeDirection() {
  // Negating the scale mirrors the cart and keeps its size; a second call turns it back.
  if (cartAnim) cartAnim->setScaleX(-cartAnim->getScaleX());
}

void MapCartLayer::runAway(float distance, float seconds, std::function<void()> callback) {
  // The whole layer moves by `distance` from where it stands. Without a callback the cart is not
  // stopped at the end, so animation and wheel sound go on. With one, stop() comes first, so a
  // callback that calls run() again is not undone.
  run();
  MapCartLayer* self = this;
  runAction(tw::Sequence::create(tw::MoveBy::create(seconds, {distance, 0}), tw::CallFunc::create([self, callback] {
                                   if (!callback) return;
                                   self->stop();
                                   callback();
                                 })));
}

void MapCartLayer::showMenu() {
  // Buttons follow one another: the first starts at once and the fourth after three staggers.
  // Stopping the old actions lets a menu that is still closing turn round from where its buttons
  // are. Show comes after the delay, so a waiting button does not appear early.
  _isMenuShow = true;
  for (int k = 1; k <= 4; ++k) {
    tw::ui::Widget* b = menuButton(k);
    b->stopAllActions();
    b->runAction(tw::Sequence::create(
        tw::DelayTime::create(kMenuStagger * static_cast<float>(k - 1)), tw::Show::create(),
        tw::Spawn::create(tw::MoveTo::create(kMenuMove, menuPlace(k)), tw::FadeTo::create(kMenuMove, 255))));
  }
}

void MapCartLayer::hideMenu() {
  // Mirrors showMenu with the same stagger. Hide comes last in the sequence, because hiding sooner
  // would swallow the move and the fade.
  _isMenuShow = false;
  for (int k = 1; k <= 4; ++k) {
    tw::ui::Widget* b = menuButton(k);
    b->stopAllActions();
    b->runAction(tw::Sequence::create(
        tw::DelayTime::create(kMenuStagger * static_cast<float>(k - 1)),
        tw::Spawn::create(tw::MoveTo::create(kMenuMove, kMenuClosed), tw::FadeTo::create(kMenuMove, 0)), tw::Hide::create()));
  }
}

void MapCartLayer::disable() {
  // Takes touches away from the cart and its four menu buttons; the bag button is also disabled
  // and dimmed. Nothing in this class turns them back on.
  for (tw::ui::Widget* b : {cartButton, bagButton, teamButton, editTeamButton, taskButton}) b->setTouchEnabled(false);
  bagButton->setEnabled(false);
  bagButton->setBright(false);
}

void MapCartLayer::showEffectFallingRocks(std::function<void()> callback) { showEffect(kRocks, std::move(callback)); }
void MapCartLayer::showEffectBee(std::function<void()> callback) { showEffect(kBee, std::move(callback)); }

// Plays a one-shot skeleton animation over the cart and reports its end through `callback`, which
// is also called when the files are missing, so a caller waiting for it is not left hanging.
void MapCartLayer::showEffect(const std::string& name, std::function<void()> callback) {
  auto fx = tw::SkeletonAnimation::createWithFiles(name + ".json", name + ".atlas", 1);
  if (!fx) {
    // Without its file the effect is over at once.
    if (callback) callback();
    return;
  }
  const tw::Size s = rootLayer->getContentSize();
  // Centres the effect on the cart, taking the root's position as its lower left corner: a root of
  // 500 by 400 at (100, 30) puts it at (350, 230).
  fx->setPosition(rootLayer->getPosition() + tw::Vec2{s.width / 2, s.height / 2});
  tw::SkeletonAnimation* raw = fx.get();
  // The effect stores the listener that captures this pointer, so a shared pointer would make it
  // hold itself alive.
  std::weak_ptr<tw::Node> weak = fx;
  tw::Node* layer = frontEffectLayer.get();
  // The running number keeps removals apart: with one shared key, two effects ending in the same
  // frame would compete for a single timer.
  const std::string key = "remove_" + std::to_string(++effects_);
  auto ended = std::make_shared<bool>(false);
  fx->setEndListener([raw, weak, layer, key, callback, ended](int, const std::string&) {
    if (*ended) return;  // once, not again when the node goes
    *ended = true;
    // Hidden at once because the node stays in the tree until the next frame. The callback below
    // does not wait for the removal.
    raw->setVisible(false);
    // The effect layer removes it on the next frame, outside the effect's own update.
    layer->scheduleOnce([weak](float) {
      if (auto n = weak.lock()) n->removeFromParent();
    }, 0, key);
    if (callback) callback();
  });
  fx->setAnimation(0, "animation", false);
  frontEffectLayer->addChild(fx);
}

// ---------------------------------------------------------------- chapter chooser

std::shared_ptr<MapChooseLayer> MapChooseLayer::create(const json& chapterId) {
  auto c = std::make_shared<MapChooseLayer>();
  c->setName("MapChooseLayer");
  c->id = textOf(chapterId);
  c->root = tw::ui::loadLayout(kLayout);
  if (!c->root) c->root = tw::ui::Layout::create();
  MapChooseLayer* self = c.get();
  c->popup = PopLayoutEffect::create(c->root, [self] { self->exit(); });
  c->addChild(c->popup);
  tw::ui::Widget* r = c->root.get();
  using tw::ui::require;
  c->Panel_list = require<tw::ui::Widget>(r, "Panel_list");
  c->lbl_title = require<tw::ui::Text>(r, "lbl_title");
  c->btn_easy = require<tw::ui::Widget>(r, "btn_easy");
  c->btn_normal = require<tw::ui::Widget>(r, "btn_normal");
  c->btn_hard = require<tw::ui::Widget>(r, "btn_hard");

  WorldMapConf chapters;
  PassMainConf levels;
  // Both tables have to load. If either fails, the chapter counts as not found and the three level
  // buttons stay hidden.
  const bool loaded = chapters.load() && levels.load();
  json row;
  // The row is copied out of the table, as is each level below, so nothing here refers to the
  // tables once they are unloaded.
  if (loaded && chapters.has(ConfId(c->id))) row = *chapters.get(ConfId(c->id));
  tw::ui::Widget* buttons[] = {c->btn_easy, c->btn_normal, c->btn_hard};
  if (row.is_object()) {
    c->hasChapter = true;
    c->lbl_title->setString(textOf(row.value("name", json(""))));
    const json tasks = row.value("includeTask", json::array());
    // A field that is not a list is ignored, leaving `includeTask` as it was.
    if (tasks.is_array()) c->includeTask = tasks;
  } else {
    std::printf("报警！！！！没配这个大关 你咋点进来的\n");
  }
  for (int k = 0; k < 3; ++k) {
    tw::ui::Widget* b = buttons[k];
    require<tw::ui::Text>(b, "lbl_cost")->setString(kCost);
    // Button `k` stands for entry `k` of the chapter's list: with two levels, easy and normal show
    // and hard is hidden. A listed level that has no row in the table still gets its button, with
    // a blank name.
    const bool has = k < static_cast<int>(c->includeTask.size());
    json level;
    if (has && loaded && levels.has(ConfId(textOf(c->includeTask[k])))) level = *levels.get(ConfId(textOf(c->includeTask[k])));
    require<tw::ui::Text>(b, "lbl_name")->setString(level.is_object() ? textOf(level.value("name", json(""))) : "");
    // A chapter without that level offers no button for it.
    b->setVisible(has);
    onRelease(b, [self, k] { self->choose(k + 1); }, uikit::kButtonSound);
  }
  if (loaded) {
    chapters.unload();
    levels.unload();
  }
  onRelease(c->Panel_list, [self] { self->exit(); });
  return c;
}

void MapChooseLayer::choose(int k) {
  // `k` counts from 1 while the list counts from 0. A number beyond the list is ignored, so 3 does
  // nothing in a chapter of two levels.
  if (k < 1 || k > static_cast<int>(includeTask.size())) return;
  // TASK_ID is set before the preparation layer is created from it. That layer is added to the
  // chooser at order 10, above the popup, and goes when the chooser goes.
  TASK_ID = textOf(includeTask[k - 1]);
  addChild(BattlePrepareLayer::create(TASK_ID), 10);
}

void MapChooseLayer::exit() { removeFromParent(); }
