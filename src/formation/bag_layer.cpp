/*
 * Shows the potions a squad carries, one slot per category, and lets the player change them or use
 * one. The carried records, their cells, the category buttons and the depot lists share one
 * 0-based category index, while the public methods and widget names count from 1. In "NOUSE" mode
 * a category touch opens a grid, a pick replaces the carried record, and closing goes through
 * commit, which saves the list on the server before the panel goes away. In "USE" mode a touch on
 * a carried cell passes its record to the caller, and closing sends nothing.
 */
#include "formation/bag_layer.h"

#include <algorithm>

#include "core/net_wrappers.h"
#include "data/depot/depot_models.h"
#include "data/game_data.h"
#include "data/json_fields.h"
#include "data/player_model.h"
#include "formation/formation_rules.h"
#include "platform/scene/action.h"
#include "platform/scene/director.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_list.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/page_view.h"
#include "ui/material_item_layer.h"
#include "ui/ui_kit.h"

namespace {

using json = nlohmann::json;
namespace fm = formation;

// Runs f when a touch ends on the widget; the other touch events are ignored. It also turns touch
// on, so callers need not.
void onRelease(tw::ui::Widget* w, std::function<void()> f) {
  w->setTouchEnabled(true);
  w->addTouchEventListener([f = std::move(f)](tw::ui::Widget*, tw::ui::TouchEventType t) {
    if (t == tw::ui::TouchEventType::Ended) f();
  });
}

// Returns a pointer into the player's own record, so that commit can overwrite the list in place.
// It is null without a player or when the mode has no list, and callers have to test it. It is
// fetched anew for each use and not stored.
json* playerList(int mode) {
  auto player = GameData::getInstance().getPlayer();
  const std::string field = fm::bagListField(mode);
  if (!player || field.empty()) return nullptr;
  if (field == "taskBackpack") return &player->taskBackpack;
  if (field == "arenaBackpack") return &player->arenaBackpack;
  return &player->colosseumBackpack;
}

}  // namespace

std::shared_ptr<BagLayer> BagLayer::create(int bagType, CloseAction onClose, const std::string& status,
                                           const json& preset, UseAction onUse) {
  auto b = std::make_shared<BagLayer>();
  b->setName("BagLayer");
  b->bagType = bagType;
  // Anything other than "USE" becomes "NOUSE", so the later comparisons have just two values to
  // deal with.
  b->status = status == "USE" ? "USE" : "NOUSE";
  b->preset = preset;
  b->onClose_ = std::move(onClose);
  b->onUse_ = std::move(onUse);
  // Last, because build reads the fields set above and calls shared_from_this, which needs the
  // owning pointer made here.
  b->build();
  return b;
}

void BagLayer::build() {
  tw::ui::LayoutRef ref(kLayout);
  auto r = ref.root();
  if (!r) r = tw::ui::Layout::create();
  addChild(r);
  root = r.get();
  auto* bg = ref.require<tw::ui::Widget>("pnl_bg");
  bg->setContentSize(tw::Director::getInstance()->getVisibleSize());
  action = ref.require<tw::ui::Widget>("pnl_action");
  itemPanel = ref.require<tw::ui::Widget>("pnl_item_bg");
  itemPanel->setVisible(false);
  itemBg = ref.require<tw::ui::ImageView>("img_item_bg");
  // The full height is kept before toggleGrid can change it.
  firstGridBgHeight = itemBg->getContentSize().height;
  nameBg = ref.require<tw::ui::Widget>("img_name_bg");
  nameImg = ref.require<tw::ui::Widget>("img_name");
  pager = ref.require<tw::ui::PageView>("pgv");
  page1 = ref.require<tw::ui::Widget>("pnl_bg_1");
  btnBag = ref.require<tw::ui::Button>("btn_bag");
  btnLeft = ref.require<tw::ui::Button>("btn_left");
  btnRight = ref.require<tw::ui::Button>("btn_right");
  btnLeft->setTouchEnabled(false);
  btnRight->setTouchEnabled(false);
  btnRight->setVisible(false);

  const auto& cats = fm::bagCategories();
  // This is a copy taken at opening, so later changes to the depot do not show in an open panel.
  // Without a depot the list stays the empty object it starts as.
  if (auto depot = GameData::getInstance().getPropDepot()) depotList = depot->getList();
  for (const auto& c : cats) depotOfCategory.push_back(fm::depotOf(depotList, c.itemType));

  json ids = json::array();
  // A preset object takes precedence over the player's saved list, and its keys serve as the
  // potion ids. With neither, ids stays empty.
  if (preset.is_object()) {
    for (const auto& [k, v] : preset.items()) ids.push_back(k);
  } else if (json* list = playerList(bagType); list && list->is_array()) {
    ids = *list;
  }
  carried = fm::carriedFrom(ids, depotList);
  carriedCells.assign(cats.size(), nullptr);

  std::weak_ptr<BagLayer> weak = std::static_pointer_cast<BagLayer>(shared_from_this());
  // At most five buttons are made, even with more categories; showCarried checks against the
  // number of buttons for that reason.
  for (std::size_t i = 1; i <= cats.size() && i <= 5; ++i) {
    auto button = tw::ui::ImageView::create("ui/bag/" + cats[i - 1].typeIcon);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(tw::Size{110, 110});
    button->setAnchorPoint({0, 0});
    button->setName(cats[i - 1].itemType);
    button->setTag(static_cast<int>(i));
    const float w = button->getContentSize().width;
    // With w at 110, the first button sits at 130 − 115 = 15 and the second at 260 − 115 = 145, so
    // they stand 130 apart with gaps of 20.
    button->setPosition(tw::Vec2{static_cast<float>(i) * (w + 20) - (w + 5), 25});
    page1->addChild(button);
    categoryButtons.push_back(button.get());
    button->setTouchEnabled(true);
    // In "USE" mode the bare category buttons get no action, since only a carried potion can be
    // used.
    if (status == "NOUSE") {
      const int cat = static_cast<int>(i);
      onRelease(button.get(), [weak, cat] { if (auto self = weak.lock()) self->toggleGrid(cat); });
    }
  }
  for (std::size_t c = 0; c < carried.size(); ++c)
    if (!carried[c].is_null()) showCarried(c, fm::carriedCount(carried[c], preset));

  btnBag->addTouchEventListener([weak](tw::ui::Widget*, tw::ui::TouchEventType t) {
    auto self = weak.lock();
    if (!self) return;
    if (t == tw::ui::TouchEventType::Began) uikit::playSound(uikit::kButtonSound);
    if (t == tw::ui::TouchEventType::Ended) self->onCloseButton();
  });
  onRelease(bg, [weak] { if (auto self = weak.lock()) self->onBackground(); });
  pager->addPageEventListener([weak](tw::ui::PageView*, size_t index) {
    auto self = weak.lock();
    if (!self) return;
    // An event that reports the page already shown leaves an open grid alone; a real page change
    // closes it and clears the frames.
    if (static_cast<int>(index) != self->currentPage_) {
      self->clearFrames();
      self->itemPanel->setVisible(false);
    }
    self->currentPage_ = static_cast<int>(index);
    self->btnRight->setVisible(index == 1);
    self->btnLeft->setVisible(index == 0);
  });
  // The panel starts almost flat in width and unfolds to full size in 0.1 seconds; close plays the
  // reverse.
  action->setScaleX(0.01f);
  action->runAction(tw::ScaleTo::create(0.1f, 1.f, 1.f));
}

void BagLayer::showCarried(std::size_t c, long long count) {
  // Besides empty slots this rejects categories without a button. There are never more buttons
  // than entries in carriedCells, so the accesses below stay in range.
  if (c >= carried.size() || carried[c].is_null() || c >= categoryButtons.size()) return;
  const json& rec = carried[c];
  const std::string name = jf::textAt(rec, "type") + "item";
  // The old cell goes first, both by pointer and by name, so that replacing a potion does not
  // leave two cells in one slot.
  if (carriedCells[c]) carriedCells[c]->removeFromParent();
  if (auto* old = page1->getChildByName(name)) old->removeFromParent();
  auto cell = MaterialItemLayer::create();
  cell->setName(name);
  cell->setData(jf::get(rec, "rareRank", json(1)), jf::textAt(rec, "icon"), jf::textAt(rec, "name"), count);
  cell->setAnchorPoint({0, 0});
  // The buttons stand at height 25, so the cell lands at height 0 in the same column.
  cell->setPosition(categoryButtons[c]->getPosition() - tw::Vec2{0, 25});
  page1->addChild(cell, 2);
  carriedCells[c] = cell.get();
  // The button is hidden and not removed: its position places later cells, and removeCarried shows
  // it again.
  categoryButtons[c]->setVisible(false);
  std::weak_ptr<BagLayer> weak = std::static_pointer_cast<BagLayer>(shared_from_this());
  const int cat = static_cast<int>(c) + 1;
  onRelease(cell.get(), [weak, cat] {
    auto self = weak.lock();
    if (!self) return;
    if (self->status == "USE") {
      for (int a = 1; a <= 5; ++a)
        if (auto* arrow = tw::ui::find<tw::ui::Widget>(self->itemPanel, "img_arrow_" + std::to_string(a)))
          arrow->setVisible(a == ((cat - 1) % 5) + 1);
      self->clearFrames();
      if (auto* f = tw::ui::find<tw::ui::Widget>(self->page1, "img_" + std::to_string(cat))) f->setVisible(true);
      // The record is read at the moment of the touch and not captured, so the caller gets what
      // the slot holds then. The panel is not closed here; that is left to the caller or the
      // player.
      if (self->onUse_) self->onUse_(self->carried[static_cast<std::size_t>(cat - 1)]);
    } else {
      self->toggleGrid(cat);
    }
  });
  // The remove button exists only where the carried list can be edited. It is a child of the cell,
  // so it goes away with it.
  if (status == "NOUSE") {
    auto remove = tw::ui::Button::create("bag/bag_close.png");
    remove->setName("btn_remove");
    remove->setContentSize(tw::Size{36, 36});
    remove->setTag(cat);
    remove->setPosition(tw::Vec2{10, cell->getContentSize().height - 20});
    cell->addChild(remove, 5);
    remove->addTouchEventListener([weak, cat](tw::ui::Widget*, tw::ui::TouchEventType t) {
      if (t != tw::ui::TouchEventType::Ended) return;
      if (auto self = weak.lock()) self->removeCarried(cat);
    });
  }
}

void BagLayer::clearFrames() {
  for (int i = 1; i <= 5; ++i)
    if (auto* f = tw::ui::find<tw::ui::Widget>(page1, "img_" + std::to_string(i))) f->setVisible(false);
}

bool BagLayer::isGridShown() const { return itemPanel && itemPanel->isVisible(); }

void BagLayer::toggleGrid(int i) {
  if (i < 1 || i > static_cast<int>(depotOfCategory.size())) return;
  // The grid of this category, built afresh.
  if (grid) grid->removeFromParent();
  grid = nullptr;
  gridCells.clear();
  glowing = -1;
  const json& list = depotOfCategory[static_cast<std::size_t>(i - 1)];
  const std::size_t n = list.size();
  auto g = tw::ui::GridList::create(tw::ui::ScrollDirection::Vertical, 5);
  g->setName("bag_grid");
  g->setBounceEnabled(false);
  g->setItemMargin(3, 3);
  // Up to five potions fit in one row of height 135; more get 270, room for two such rows.
  g->setContentSize(tw::Size{630, n <= 5 ? 135.f : 270.f});
  auto model = tw::ui::Layout::create();
  model->setContentSize(tw::Size{120, 125});
  g->setDefaultItem(model);
  if (n <= 5 && itemBg->getContentSize().height == firstGridBgHeight)
    itemBg->setContentSize(tw::Size{itemBg->getContentSize().width, firstGridBgHeight / 2 + 40});
  // Read after the background may have been resized, because the grid and the name plate are
  // placed by its edges. The 315 is half the grid's width of 630, which centres it.
  const tw::Rect bb = itemBg->getBoundingBox();
  g->setPosition(tw::Vec2{bb.getMidX() - 315, bb.getMinY() + 20});
  itemPanel->addChild(g, 3);
  grid = g.get();
  nameBg->setPosition(tw::Vec2{nameBg->getPosition().x, bb.getMaxY()});
  std::weak_ptr<BagLayer> weak = std::static_pointer_cast<BagLayer>(shared_from_this());
  for (std::size_t k = 0; k < n; ++k) {
    auto* slot = grid->pushBackDefaultItem();
    const json& rec = list[k];
    auto cell = MaterialItemLayer::create();
    cell->setName("bag_cell_" + std::to_string(k + 1));
    cell->setData(jf::get(rec, "rareRank", json(1)), jf::textAt(rec, "icon"), jf::textAt(rec, "name"), jf::wholeAt(rec, "count"));
    cell->setPosition(tw::Vec2{25, 0});
    slot->addChild(cell);
    gridCells.push_back(cell.get());
    onRelease(cell.get(), [weak, k] { if (auto self = weak.lock()) self->pickFromGrid(k); });
  }
  grid->refreshView();
  for (int a = 1; a <= 5; ++a)
    if (auto* arrow = tw::ui::find<tw::ui::Widget>(itemPanel, "img_arrow_" + std::to_string(a)))
      arrow->setVisible(a == ((i - 1) % 5) + 1);
  clearFrames();
  if (auto* f = tw::ui::find<tw::ui::Widget>(page1, "img_" + std::to_string(i))) f->setVisible(true);
  // The same category touched while its grid is open closes it; another category switches the open
  // panel over. openCategory keeps its value when the panel is hidden some other way, so
  // visibility has to be tested as well: after a background touch, category 2 opens again on the
  // next touch.
  if (itemPanel->isVisible() && openCategory == i) {
    itemPanel->setVisible(false);
    clearFrames();
  } else {
    itemPanel->setVisible(true);
    openCategory = i;
  }
}

void BagLayer::pickFromGrid(std::size_t k) {
  if (openCategory < 1) return;
  const std::size_t c = static_cast<std::size_t>(openCategory - 1);
  const json& list = depotOfCategory[c];
  if (k >= list.size()) return;
  // The choice changes only this panel's copy; the server and the player's record are not touched
  // until commit. Picking a second potion in a category replaces the first.
  carried[c] = list[k];
  showCarried(c, fm::carriedCount(carried[c], nullptr));
  // The old highlight is switched off before the new one goes on, so picking the same cell again
  // leaves it lit.
  if (glowing >= 0 && static_cast<std::size_t>(glowing) < gridCells.size()) gridCells[static_cast<std::size_t>(glowing)]->disShowSelectEffect();
  glowing = static_cast<int>(k);
  gridCells[k]->showSelectEffect();
}

void BagLayer::removeCarried(int i) {
  if (i < 1 || i > static_cast<int>(carried.size())) return;
  const std::size_t c = static_cast<std::size_t>(i - 1);
  carried[c] = nullptr;
  if (carriedCells[c]) carriedCells[c]->removeFromParent();
  carriedCells[c] = nullptr;
  categoryButtons[c]->setVisible(true);
  // The highlight is cleared only when the grid last built belongs to this category; otherwise
  // glowing points at a cell of another one.
  if (openCategory == i && glowing >= 0 && static_cast<std::size_t>(glowing) < gridCells.size()) {
    gridCells[static_cast<std::size_t>(glowing)]->disShowSelectEffect();
    glowing = -1;
  }
}

json BagLayer::carriedIds() const {
  json out = json::array();
  for (const auto& c : carried)
    if (!c.is_null()) out.push_back(jf::get(c, "id"));
  return out;
}

void BagLayer::onCloseButton() {
  if (closing_) return;
  itemPanel->setVisible(false);
  if (status == "USE") close();
  else commit();
}

void BagLayer::onBackground() {
  if (closing_) return;
  clearFrames();
  // Taken before the panel is hidden below, so one touch on the background closes an open grid and
  // a further one leaves the backpack.
  const bool wasHidden = !itemPanel->isVisible();
  if (wasHidden) {
    if (status == "USE") close();
    else commit();
  }
  itemPanel->setVisible(false);
}

void BagLayer::commit() {
  // A snapshot: the same list is sent, stored and handed to the caller, even if the player changes
  // a slot while the answer is awaited.
  const json list = carriedIds();
  const std::string request = fm::bagRequest(bagType);
  if (request.empty()) {
    // This mode keeps no carried list: the panel just closes.
    close();
    return;
  }
  // Closing again before the answer arrives must not send a second request.
  if (pending_) return;
  pending_ = true;
  // A strong pointer on purpose, so the panel still exists when the answer comes. It is let go
  // when the callback is released.
  auto self = std::static_pointer_cast<BagLayer>(shared_from_this());
  auto done = [self, list](const json&, bool ok) {
    // Cleared on failure too, so the player can try again from the panel that is still open.
    self->pending_ = false;
    if (!ok || self->closing_) return;  // refused: the panel stays open as it was
    // The list is looked up again at this point, as the player's record may have been replaced
    // while waiting.
    if (json* stored = playerList(self->bagType)) *stored = list;
    if (self->onClose_) self->onClose_(list);
    self->close();
  };
  if (request == "ChangeTaskBackpack") netRequest_ChangeTaskBackpack(list, done);
  else if (request == "ChangeArenaBackpack") netRequest_ChangeArenaBackpack(list, done);
  else netRequest_ChangeColosseumBackpack(list, done);
}

void BagLayer::close() {
  if (closing_) return;
  // Set before the animation starts, so touches during the 0.1 seconds cannot start a second
  // closing.
  closing_ = true;
  btnBag->setTouchEnabled(false);
  std::weak_ptr<BagLayer> weak = std::static_pointer_cast<BagLayer>(shared_from_this());
  // The steps run in turn: the panel folds to almost no width, is hidden, and then the whole layer
  // is removed. The callback holds a weak pointer because the action runs on a widget inside this
  // layer.
  action->runAction(tw::Sequence::create(tw::ScaleTo::create(0.1f, 0.01f, 1.f), tw::Hide::create(),
                                         tw::CallFunc::create([weak] {
                                           if (auto self = weak.lock()) self->removeFromParent();
                                         })));
}
