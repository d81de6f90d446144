/*
 * Lays items out in lines of unitCount_ cells inside a scroll view and reports presses on them.
 * Setters and item changes end in refreshView, which resizes the inner container and places all
 * items anew. A press that hits an item fires a start event, and a later drag, release or cancel
 * settles it with an end or cancel event. pressed_ holds the item awaiting that outcome and
 * selected_ the last one pressed, -1 meaning none.
 */
#include "platform/ui/grid_list.h"

#include <algorithm>
#include <cmath>

#include "platform/base/error.h"

namespace tw::ui {

const char* gridListEventName(GridListEvent e) {
  switch (e) {
    case GridListEvent::SelectStart: return "start";
    case GridListEvent::SelectEnd: return "end";
    case GridListEvent::SelectCancel: return "cancel";
  }
  return "?";
}

std::shared_ptr<GridList> GridList::create(ScrollDirection flow, size_t unitCount) {
  auto g = std::make_shared<GridList>();
  g->setFlow(flow);
  g->setUnitCount(unitCount);
  return g;
}

GridList::GridList() { setDirection(ScrollDirection::Vertical); }
std::shared_ptr<Widget> GridList::createCloneInstance() const { return GridList::create(); }

void GridList::copySpecialProperties(const Widget& model) {
  ScrollView::copySpecialProperties(model);
  auto& m = static_cast<const GridList&>(model);
  flow_ = m.flow_;
  unitCount_ = m.unitCount_;
  margin_ = m.margin_;
  model_ = m.model_ ? m.model_->clone() : nullptr;
}

void GridList::copyClonedWidgetChildren(const Widget& model) {
  auto& m = static_cast<const GridList&>(model);
  for (auto& item : m.items_) pushBackCustomItem(item->clone());
}

void GridList::setFlow(ScrollDirection flow) {
  // Anything but Horizontal counts as Vertical, so the layout has just two cases.
  flow_ = flow == ScrollDirection::Horizontal ? ScrollDirection::Horizontal : ScrollDirection::Vertical;
  setDirection(flow_);
  refreshView();
}

// At least 1, because refreshView divides by it.
void GridList::setUnitCount(size_t n) { unitCount_ = std::max<size_t>(1, n); refreshView(); }
void GridList::setItemMargin(float across, float down) {
  margin_ = Vec2{std::isfinite(across) ? across : 0, std::isfinite(down) ? down : 0};
  refreshView();
}
void GridList::setDefaultItem(std::shared_ptr<Widget> model) { model_ = std::move(model); refreshView(); }

// The scale's sign is dropped, so a mirrored item still has a positive size.
Size GridList::getCellSize() const {
  const Widget* w = model_ ? model_.get() : items_.empty() ? nullptr : items_.front().get();
  if (!w) return Size{};
  return Size{w->getContentSize().width * std::abs(w->getScaleX()), w->getContentSize().height * std::abs(w->getScaleY())};
}

Widget* GridList::pushBackDefaultItem() {
  if (!model_) return nullptr;
  auto item = model_->clone();
  item->setVisible(true);
  Widget* raw = item.get();
  pushBackCustomItem(std::move(item));
  return raw;
}

void GridList::pushBackCustomItem(std::shared_ptr<Widget> item) { insertCustomItem(std::move(item), items_.size()); }

void GridList::insertCustomItem(std::shared_ptr<Widget> item, size_t index) {
  if (!item || item->getParent()) return;
  index = std::min(index, items_.size());
  items_.insert(items_.begin() + static_cast<long>(index), item);
  addContentChild(item, 0);
  refreshView();
}

void GridList::removeItem(size_t index) {
  if (index >= items_.size()) return;
  auto item = items_[index];
  items_.erase(items_.begin() + static_cast<long>(index));
  // Indices shift, so a press in progress is forgotten without a cancel event. The selection
  // follows its item: with 5 selected, removing 2 makes it 4.
  pressed_ = -1;
  if (selected_ == static_cast<long>(index)) selected_ = -1;
  else if (selected_ > static_cast<long>(index)) --selected_;
  item->removeFromParent();
  refreshView();
}

void GridList::removeAllItems() {
  auto old = std::move(items_);
  items_.clear();
  for (auto& item : old) item->removeFromParent();
  selected_ = pressed_ = -1;
  refreshView();
}

Widget* GridList::getItem(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }

long GridList::getIndex(const Widget* item) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == item) return static_cast<long>(i);
  return -1;
}

void GridList::refreshView() {
  const Size cell = getCellSize();
  const Size view = getContentSize();
  const size_t n = items_.size();
  // Rounds up: 7 items at 3 per line give (7 + 2) / 3 = 3 lines. In vertical flow with 50 high
  // cells and a margin of 10, the extent is 3 * 50 + 2 * 10 = 170.
  const size_t lines = n == 0 ? 0 : (n + unitCount_ - 1) / unitCount_;
  const bool vertical = flow_ == ScrollDirection::Vertical;
  // Extent of the lines (rows or columns) of cells, margins between them.
  const float along = lines == 0 ? 0 : lines * (vertical ? cell.height : cell.width) +
                                           (lines - 1) * (vertical ? margin_.y : margin_.x);
  setInnerContainerSize(vertical ? Size{view.width, along} : Size{along, view.height});
  // Read back rather than assumed, since rows hang from the container's actual top edge and y runs
  // up.
  const Size in = getInnerContainerSize();
  for (size_t i = 0; i < n; ++i) {
    Widget* w = items_[i].get();
    const size_t unit = i % unitCount_, line = i / unitCount_;
    float left, top;  // the cell's top-left corner in the container
    if (vertical) {
      left = unit * (cell.width + margin_.x);
      top = in.height - line * (cell.height + margin_.y);
    } else {
      left = line * (cell.width + margin_.x);
      top = in.height - unit * (cell.height + margin_.y);
    }
    const Vec2 a = w->getAnchorPoint();
    const float w_ = w->getContentSize().width * std::abs(w->getScaleX());
    const float h_ = w->getContentSize().height * std::abs(w->getScaleY());
    // The position is that of the anchor: top 170, height 50 and anchor 0.5 give y = 145. An item
    // smaller than its cell sits in the cell's top-left corner.
    w->setPosition(left + w_ * a.x, top - h_ + h_ * a.y);
  }
}

long GridList::itemAt(Vec2 world) const {
  // The list's own bounds are tested first, so items scrolled out of view cannot be hit.
  if (!hitTest(world)) return -1;
  // Later items lie on top where negative margins overlap them.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i]->isVisible() && items_[i]->hitTest(world)) return static_cast<long>(i);
  return -1;
}

void GridList::fireGrid(GridListEvent e, long index) {
  if (!gridCallback_) return;
  // The callback may drop the last reference to this list or install another callback; keep and cb
  // hold both alive until it returns.
  auto keep = shared_from_this();
  auto cb = gridCallback_;
  guarded("grid event", getName(), [&] { cb(this, e, index); });
}

void GridList::onGesturePress(Vec2 world) {
  // A press on empty space leaves selected_ as it was.
  pressed_ = itemAt(world);
  if (pressed_ < 0) return;
  selected_ = pressed_;
  fireGrid(GridListEvent::SelectStart, pressed_);
}

void GridList::onGestureDragStart() {
  if (pressed_ < 0) return;
  const long was = pressed_;
  // Cleared before the event goes out, so the release that ends the drag finds nothing pending and
  // fires no second event.
  pressed_ = -1;
  fireGrid(GridListEvent::SelectCancel, was);
}

void GridList::onGestureRelease(Vec2 world, bool wasDrag) {
  if (pressed_ < 0 || wasDrag) return;
  const long was = pressed_;
  pressed_ = -1;
  // Lifting over another item or outside the list is a cancel, reported with the index that was
  // pressed.
  fireGrid(itemAt(world) == was ? GridListEvent::SelectEnd : GridListEvent::SelectCancel, was);
}

void GridList::onGestureCancel() {
  if (pressed_ < 0) return;
  const long was = pressed_;
  pressed_ = -1;
  fireGrid(GridListEvent::SelectCancel, was);
}

}  // namespace tw::ui
