/*
 * Fills the level entry panel from configuration rows and connects its touch targets. create looks
 * up the level's row by task id, takes the boss id from it for a second lookup, writes the texts
 * into the layout and puts the boss's shadow sprite where the portrait was. The mask and the close
 * button lead to close, which runs the close action after removal; the confirm button starts the
 * run with the stored id.
 */
#include "run/battle_prepare_layer.h"

#include "data/conf/conf_catalogue.h"
#include "data/json_fields.h"
#include "map/map_entry.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/ui_kit.h"

using nlohmann::json;

namespace {

// The row is copied out before the table is unloaded. A table that fails to load and an unknown id
// both give an empty object, so later field lookups find nothing.
json rowOf(AbstractConf& table, const json& id) {
  json row = json::object();
  if (!table.load()) return row;
  if (table.has(ConfId(id))) row = *table.get(ConfId(id));
  table.unload();
  return row;
}

// A string comes back without quotes and a number as its digits, so 5 gives "5". A missing or null
// field gives an empty text.
std::string fieldText(const json& row, const char* key) {
  auto it = row.find(key);
  if (it == row.end() || it->is_null()) return "";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

/// The panel plays its own click sound: a button's press sound is off.
void onRelease(tw::ui::Widget* w, std::function<void()> fn) {
  w->setTouchEnabled(true);
  if (auto* b = dynamic_cast<tw::ui::Button*>(w)) b->setClickSound("");
  w->addTouchEventListener([fn = std::move(fn)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) fn();
  });
}

}  // namespace

std::shared_ptr<BattlePrepareLayer> BattlePrepareLayer::create(const std::string& taskId) {
  auto p = std::make_shared<BattlePrepareLayer>();
  p->setName(kName);
  p->taskId = taskId;
  {
    PassMainConf levels;
    p->taskRow = rowOf(levels, json(taskId));
  }
  {
    const json boss = p->taskRow.value("boss", json());
    auto monsters = MonstersConf::create(boss);
    if (!boss.is_null()) p->bossRow = rowOf(*monsters, boss);
  }
  p->root_ = tw::ui::loadLayout(kLayout);
  if (!p->root_) p->root_ = tw::ui::Layout::create();
  p->addChild(p->root_);
  tw::ui::Widget* r = p->root_.get();
  using tw::ui::require;
  require<tw::ui::Text>(r, "Label_title")->setString(fieldText(p->taskRow, "name"));
  auto* boss = require<tw::ui::Widget>(r, "Panel_boss");
  require<tw::ui::Text>(boss, "Label_name")->setString("????");
  auto* slot = require<tw::ui::Widget>(boss, "Image_portrait");
  auto shadow = tw::Sprite::create(fieldText(p->bossRow, "shadowImage"));
  if (shadow) {
    shadow->setAnchorPoint(tw::Vec2{0.5f, 0.5f});
    shadow->setPosition(slot->getPosition());
    shadow->setName("Image_portrait");
    // The order and the parent are read before the slot is removed, because the sprite needs both
    // to take its place.
    const int z = slot->getLocalZOrder();
    if (auto* parent = slot->getParent()) {
      slot->removeFromParent();
      parent->addChild(shadow, z);
    }
    p->portrait = shadow.get();
  }
  require<tw::ui::Text>(require<tw::ui::Widget>(r, "Panel_description"), "Label_text")
      ->setString(fieldText(p->taskRow, "desc"));
  auto* reward = require<tw::ui::Widget>(r, "Panel_reward");
  require<tw::ui::Text>(reward, "Label_point")->setString("x" + fieldText(p->taskRow, "rewardPoint"));
  require<tw::ui::Text>(reward, "Label_extra_point")->setString("+" + fieldText(p->taskRow, "firstPoint"));

  // The handlers sit on widgets the panel owns, so a shared pointer here would form a cycle.
  BattlePrepareLayer* self = p.get();
  onRelease(require<tw::ui::Widget>(r, "Panel_mask"), [self] {
    uikit::playSound(kClickSound);
    self->close();
  });
  onRelease(require<tw::ui::Widget>(r, "Button_close"), [self] {
    uikit::playSound(kClickSound);
    self->close();
  });
  onRelease(require<tw::ui::Widget>(r, "Button_confirm"), [self] {
    uikit::playSound(kClickSound);
    self->confirm();
  });
  return p;
}

void BattlePrepareLayer::close() {
  auto action = closeAction_;
  // Removal may drop the last other reference, so this one keeps the panel alive until the action
  // has run.
  auto keep = shared_from_this();
  exit();
  if (action) action();
}

void BattlePrepareLayer::exit() { removeFromParent(); }

void BattlePrepareLayer::confirm() {
  // A refusal leaves the panel open; a run replaces the scene that holds it.
  startTaskRun(taskId);
}
