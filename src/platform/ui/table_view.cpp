/*
 * Shows a long list while holding cells only for the indexes that meet the view. reloadData()
 * turns the data source's sizes into running offsets, sizes the inner container from the last one
 * and calls updateCells(), which also runs when the container moves. Cells travel between used_
 * and free_: updateCells() frees those outside the span, then asks the data source for the missing
 * ones, and it may take one back through dequeueCell(). A press stores the index under it, and a
 * release on that index without a drag reports the touch.
 */
#include "platform/ui/table_view.h"

#include <algorithm>
#include <cmath>

namespace tw::ui {

std::shared_ptr<TableViewCell> TableViewCell::create() { return std::make_shared<TableViewCell>(); }

std::shared_ptr<TableView> TableView::create() { return std::make_shared<TableView>(); }
TableView::TableView() { setDirection(ScrollDirection::Vertical); }

void TableView::reloadData() {
  // Every cell goes back to the free list; the data source makes the visible ones again.
  for (auto& c : used_) {
    c->removeFromParent(false);
    c->setIdx(-1);
    free_.push_back(c);
  }
  used_.clear();
  const size_t n = count_ ? count_(this) : 0;
  offsets_.assign(1, 0.f);
  offsets_.reserve(n + 1);
  for (size_t i = 0; i < n; ++i) {
    Size s = size_ ? size_(this, i) : Size{};
    float e = vertical() ? s.height : s.width;
    // A NaN, infinite or negative extent takes no room, which keeps offsets_ ascending as the
    // binary search in updateCells() needs.
    if (!std::isfinite(e) || e < 0) e = 0;
    // Extents 40, 60 and 50 give {0, 40, 100, 150}: cell i runs from entry i to entry i + 1, and
    // the last entry is the whole length.
    offsets_.push_back(offsets_.back() + e);
  }
  const Size view = getContentSize();
  setInnerContainerSize(vertical() ? Size{view.width, offsets_.back()} : Size{offsets_.back(), view.height});
  updateCells();
}

std::shared_ptr<TableViewCell> TableView::dequeueCell() {
  if (free_.empty()) return nullptr;
  auto c = free_.back();
  free_.pop_back();
  return c;
}

TableViewCell* TableView::cellAtIndex(size_t index) const {
  for (auto& c : used_)
    if (c->getIdx() == static_cast<long>(index)) return c.get();
  return nullptr;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> out;
  for (auto& c : used_) out.push_back(c.get());
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->getIdx() < b->getIdx(); });
  return out;
}

void TableView::placeCell(TableViewCell& cell, size_t index) {
  const Size in = getInnerContainerSize();
  const float start = offsets_[index], extent = offsets_[index + 1] - offsets_[index];
  cell.setAnchorPoint(Vec2{0, 0});
  if (vertical()) {
    cell.setContentSize(Size{in.width, extent});
    // Positions count from the bottom, offsets from the top: in a height of 150, the cell at 40
    // with extent 60 gets y = 50.
    cell.setPosition(0, in.height - start - extent);
  } else {
    cell.setContentSize(Size{extent, in.height});
    cell.setPosition(start, 0);
  }
}

void TableView::onContainerMoved() { updateCells(); }

void TableView::updateCells() {
  // A nested call, say from a data source that scrolls the table, returns here and cannot alter
  // used_ under the loops below.
  if (updating_ || offsets_.size() < 2 || !cell_) return;
  updating_ = true;
  const Size view = getContentSize(), in = getInnerContainerSize();
  const Vec2 p = getInnerContainerPosition();
  // The visible span measured from the top (vertical) or the left (horizontal).
  float from, to;
  if (vertical()) {
    from = in.height - (view.height - p.y);
    to = in.height + p.y;
  } else {
    from = -p.x;
    to = -p.x + view.width;
  }
  const size_t n = offsets_.size() - 1;
  // The last offset not beyond the span's start belongs to the first cell: offsets {0, 40, 100,
  // 150} and from = 50 give cell 1. A start before the content gives cell 0.
  auto first = static_cast<size_t>(std::upper_bound(offsets_.begin(), offsets_.end(), from) - offsets_.begin());
  first = first == 0 ? 0 : first - 1;
  size_t last = first;
  while (last < n && offsets_[last] < to) ++last;  // [first, last)
  // Cells that left the span are freed.
  for (size_t i = 0; i < used_.size();) {
    const long idx = used_[i]->getIdx();
    if (idx < static_cast<long>(first) || idx >= static_cast<long>(last)) {
      used_[i]->removeFromParent(false);
      used_[i]->setIdx(-1);
      free_.push_back(used_[i]);
      used_.erase(used_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (size_t i = first; i < last; ++i) {
    if (cellAtIndex(i)) continue;
    auto cell = cell_(this, i);
    // A data source that hands out no cell, or one already showing another index, is ignored.
    if (!cell || std::find(used_.begin(), used_.end(), cell) != used_.end()) continue;
    // A reused cell handed back by the data source leaves the free list.
    free_.erase(std::remove(free_.begin(), free_.end(), cell), free_.end());
    if (cell->getParent()) cell->removeFromParent(false);
    cell->setIdx(static_cast<long>(i));
    placeCell(*cell, i);
    addContentChild(cell, 0);
    used_.push_back(cell);
  }
  updating_ = false;
}

long TableView::indexAt(Vec2 world) const {
  if (!hitTest(world)) return -1;
  for (auto& c : used_)
    if (c->hitTest(world)) return c->getIdx();
  return -1;
}

void TableView::onGesturePress(Vec2 world) { pressed_ = indexAt(world); }

void TableView::onGestureRelease(Vec2 world, bool wasDrag) {
  const long was = pressed_;
  pressed_ = -1;
  if (was < 0 || wasDrag || indexAt(world) != was || !touched_) return;
  if (TableViewCell* c = cellAtIndex(static_cast<size_t>(was))) {
    // The callback may drop the last outside reference to the table, so this one holds it until
    // the call returns.
    auto keep = shared_from_this();
    touched_(this, c);
  }
}

}  // namespace tw::ui
