/*
 * Builds a pop-up that shows an item's cell and, below it, a row for each place the item comes
 * from. The create functions set the flag and the callback first; build then loads the layout,
 * wires the closing paths and stacks the rows that getMaterialResource makes. An unlocked task row
 * leads on to openTask, which saves the way back and puts the detail over the running scene.
 * Handlers hold the pop-up weakly, and closed_ makes the first removal the only one.
 */
#include "depot/source_layers.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/json_fields.h"
#include "depot/depot_common.h"
#include "depot/depot_details.h"
#include "depot/item_layer.h"
#include "platform/scene/director.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/ui.h"
#include "run/task_system_model.h"
#include "ui/material_item_layer.h"
#include "ui/pop_layout_effect.h"
#include "ui/screen_hooks.h"

using json = nlohmann::json;

namespace {

std::shared_ptr<SourceRow> rowOf(const char* file, const std::string& type) {
  auto row = std::make_shared<SourceRow>();
  row->setName("SourceRow");
  row->type = type;
  tw::ui::LayoutRef ref(file);
  row->root_ = ref.root();
  // A row holds the taps on it: one that does nothing (endless, arena, a locked task) does not
  // fall through to the panel's background, which would close the pop-up.
  row->root_->setTouchEnabled(true);
  // The root is a child for drawing and a member for content(); the row takes its size because
  // build stacks rows by their height.
  row->addChild(row->root_);
  row->setContentSize(row->root_->getContentSize());
  return row;
}

// The item's source codes: a list, or one number; anything else gives none.
json codesOf(const json& item) {
  // A single number such as 911 becomes the list [911], so the caller loops over one shape.
  const json s = jf::get(item, "source", json());
  if (s.is_array()) return s;
  if (jf::isNum(s)) return json::array({s});
  return json::array();
}

}  // namespace

std::shared_ptr<MaterialSourceLayout> MaterialSourceLayout::create(std::optional<json> item, Callback callback) {
  auto l = std::make_shared<MaterialSourceLayout>();
  l->setName("MaterialSourceLayout");
  l->callback_ = std::move(callback);
  if (item) l->build(*item);
  return l;
}

std::shared_ptr<ItemSource> ItemSource::create(const json& item, Callback callback) {
  auto l = std::make_shared<ItemSource>();
  l->setName("ItemSource");
  // Must be set before build, which picks the closing paths by it and makes the task rows that
  // read it too.
  l->twin_ = true;
  l->callback_ = std::move(callback);  // kept, never called
  l->build(item);
  return l;
}

void MaterialSourceLayout::build(const json& item) {
  item_ = item;
  tw::ui::LayoutRef ref(kLayout);
  root_ = ref.root();
  // The handlers sit on children of this node, so a strong pointer in them would form a cycle and
  // keep the pop-up alive. shared_from_this needs the node to be owned by a shared_ptr already.
  std::weak_ptr<MaterialSourceLayout> weak = std::static_pointer_cast<MaterialSourceLayout>(shared_from_this());
  if (twin_) {
    // No close action: a tap outside takes the pop-up away without the callback.
    popup_ = PopLayoutEffect::create(root_, [weak] {
      if (auto l = weak.lock()) l->dismiss();
    });
  } else {
    popup_ = PopLayoutEffect::create(root_, [weak] {
      if (auto l = weak.lock()) l->close();
    });
  }
  addChild(popup_);
  // The item's own cell: its frame and icon, no count drawn.
  cell_ = getItem();
  cell_->setData(jf::get(item, "rareRank", 1), jf::textAt(item, "icon"), std::nullopt, 1);
  cell_->data = item;
  tw::ui::Widget* box = ref.require("img_source_bg");
  tw::ui::require(box, "pnl_item")->addChild(cell_);
  // The rows, stacked downward from under the item's cell.
  rows_ = getMaterialResource(item);
  float y = tw::ui::require(box, "pnl_item")->getPosition().y - 8;
  const float x = 20;
  // Rows are placed by their lower edge with gaps of 6: if the panel stands at 300, y starts at
  // 292 and two rows 60 high land at 232 and 166.
  for (const auto& row : rows_) {
    y -= row->getContentSize().height;
    row->setPosition({x, y});
    box->addChild(row);
    y -= 6;
  }
  if (twin_) {
    // Its wrapper has no close action: a tap outside just closes it.
    depotkit::onRelease(ref.require("btn_close"), [weak] {
      if (auto l = weak.lock()) l->dismiss();
    }, depotkit::kButtonSound);
  } else {
    depotkit::onRelease(ref.require("btn_close"), [weak] {
      if (auto l = weak.lock()) l->close();
    }, depotkit::kBackSound);
    depotkit::onRelease(ref.require("pnl_bg"), [weak] {
      if (auto l = weak.lock()) l->dismiss();
    }, depotkit::kBackSound);
  }
}

void MaterialSourceLayout::close() {
  if (closed_) return;
  // The callback may drop the last outside reference to this node, so it is held until dismiss has
  // returned.
  auto keep = shared_from_this();
  if (!twin_ && callback_) callback_();
  dismiss();
}

void MaterialSourceLayout::dismiss() {
  if (closed_) return;
  // Set before the removal, so a close or dismiss that arrives during it does nothing.
  closed_ = true;
  auto keep = shared_from_this();
  removeFromParent();
}

std::vector<std::shared_ptr<SourceRow>> MaterialSourceLayout::getMaterialResource(const json& item) {
  std::vector<std::shared_ptr<SourceRow>> out;
  for (const json& code : codesOf(item)) {
    // An entry that is not a number is skipped: [911, "x", 7] gives an endless row and a task row
    // for 7.
    if (!jf::isNum(code)) continue;
    const long long c = jf::whole(code);
    if (c == kEndlessCode) out.push_back(getEndlessItem(code));
    else if (c == kArenaCode) out.push_back(getArenaItem(code));
    else out.push_back(getSummonItem(code));
  }
  const std::string text = jf::textAt(item, "sourceText");
  if (!text.empty()) out.push_back(getTextItem(text));
  return out;
}

std::shared_ptr<SourceRow> MaterialSourceLayout::getEndlessItem(const json&) { return rowOf(kEndlessRow, "endless"); }
std::shared_ptr<SourceRow> MaterialSourceLayout::getArenaItem(const json&) { return rowOf(kArenaRow, "arena"); }

std::shared_ptr<SourceRow> MaterialSourceLayout::getTextItem(const std::string& text) {
  auto row = rowOf(kTextRow, "text");
  tw::ui::require<tw::ui::Text>(row->content(), "lbl_desc")->setString(text);
  return row;
}

std::shared_ptr<SourceRow> MaterialSourceLayout::getSummonItem(const json& taskId) {
  auto row = rowOf(kTaskRow, "task");
  auto tasks = GameData::getInstance().getTask();
  row->task = tasks ? tasks->getTaskById(taskId) : json{{"id", taskId}, {"isUnlocked", false}};
  // A lookup that gives no object is replaced by a locked record with only the id, so the row
  // still appears, without stars.
  if (!row->task.is_object()) row->task = json{{"id", taskId}, {"isUnlocked", false}};
  tw::ui::Widget* r = row->content();
  tw::ui::require<tw::ui::Text>(r, "lbl_task_name")->setString(jf::textAt(row->task, "name"));
  const long long stars = jf::wholeAt(row->task, "difficulty", 0);
  auto* starArea = tw::ui::require(r, "pnl_star");
  starArea->setTouchEnabled(false);
  auto starRow = getStarPnl(stars, stars);
  starRow->setTouchEnabled(false);
  starArea->addChild(starRow);
  const json unlocked = jf::get(row->task, "isUnlocked", false);
  // Only a real boolean true opens the task; a number or a text counts as locked.
  const bool open = unlocked.is_boolean() && unlocked.get<bool>();
  auto* bg = tw::ui::require(r, "btn_bg");
  tw::ui::require(r, "lbl_enter")->setVisible(open);
  tw::ui::require(r, "lbl_lock")->setVisible(!open);
  auto* clock = tw::ui::require(r, "img_clock");
  clock->setVisible(!open && !twin_);
  if (!open) {
    bg->setTouchEnabled(false);  // the row itself still holds the tap
    return row;
  }
  std::weak_ptr<MaterialSourceLayout> weak = std::static_pointer_cast<MaterialSourceLayout>(shared_from_this());
  const json task = row->task;
  // The handler owns a copy of the task record, so it does not depend on the row's later state.
  depotkit::onRelease(bg, [weak, task] {
    if (auto l = weak.lock()) l->openTask(task);
  }, twin_ ? nullptr : depotkit::kButtonSound);
  return row;
}

void MaterialSourceLayout::openTask(const json& task) {
  // The way back: a task started from the detail returns to the depot on this item.
  if (item_) ItemLayer::saveReturn(*item_);
  auto detail = makeTaskDetailLayer(jf::get(task, "id"));
  if (!detail) return;
  tw::Node* running = tw::Director::getInstance()->getRunningScene();
  if (!running) return;
  // Added to the scene and not to the pop-up, so the detail stays when this node is removed.
  running->addChild(detail, kTaskDetailZ);
}

std::shared_ptr<tw::ui::Widget> MaterialSourceLayout::getStarPnl(long long count, long long lit) {
  tw::ui::LayoutRef ref(kStarRow);
  auto root = ref.root();
  // Keeps both counts within the layout's stars: 12 becomes 8 and -1 becomes 0. They are clamped
  // separately, so lit is not limited by count.
  count = std::clamp<long long>(count, 0, kMaxStars);
  lit = std::clamp<long long>(lit, 0, kMaxStars);
  for (int i = 1; i <= kMaxStars; ++i) {
    ref.require("img_gray_" + std::to_string(i))->setVisible(i <= count);
    ref.require("img_shine_" + std::to_string(i))->setVisible(i <= lit);
  }
  return root;
}

std::shared_ptr<MaterialItemLayer> MaterialSourceLayout::getItem() { return DepotCommon::getItem(); }
