#pragma once
// TableView: a ScrollView whose cells come from its owner through data-source callbacks
// (number of cells, size of a cell, the cell at an index) and report taps (cell touched).
// Only the cells on screen exist; cells that scroll away are kept for reuse and handed out
// again by dequeueCell() when the owner makes the cell of another index.
#include <functional>

#include "platform/ui/layout.h"
#include "platform/ui/scroll_view.h"

namespace tw::ui {

class TableView;

/// One row (or column) of a TableView; its index is set by the table.
class TableViewCell : public Layout {
 public:
  static std::shared_ptr<TableViewCell> create();
  const char* kind() const override { return "TableViewCell"; }
  long getIdx() const { return idx_; }
  void setIdx(long i) { idx_ = i; }

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override { return create(); }

 private:
  long idx_ = -1;
};

class TableView : public ScrollView {
 public:
  using CountFn = std::function<size_t(TableView*)>;
  using SizeFn = std::function<Size(TableView*, size_t index)>;
  using CellFn = std::function<std::shared_ptr<TableViewCell>(TableView*, size_t index)>;
  using TouchedFn = std::function<void(TableView*, TableViewCell*)>;

  static std::shared_ptr<TableView> create();
  TableView();
  const char* kind() const override { return "TableView"; }

  void setNumberOfCellsCallback(CountFn f) { count_ = std::move(f); }
  void setCellSizeCallback(SizeFn f) { size_ = std::move(f); }
  void setCellAtIndexCallback(CellFn f) { cell_ = std::move(f); }
  void setCellTouchedCallback(TouchedFn f) { touched_ = std::move(f); }

  /// Asks the data source again: sizes, then the cells on screen. The view keeps its place
  /// from the top (or left) as far as the new content allows.
  void reloadData();
  /// A cell that scrolled away, for reuse; null when none is free.
  std::shared_ptr<TableViewCell> dequeueCell();
  /// The cell on screen for an index, null when it is not on screen.
  TableViewCell* cellAtIndex(size_t index) const;
  size_t numberOfCells() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
  /// Cells now on screen, by index.
  std::vector<TableViewCell*> visibleCells() const;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override { return create(); }
  void onContainerMoved() override;
  void onGesturePress(Vec2 world) override;
  void onGestureRelease(Vec2 world, bool wasDrag) override;
  void onGestureCancel() override { pressed_ = -1; }
  void onGestureDragStart() override { pressed_ = -1; }

 private:
  void updateCells();
  bool vertical() const { return getDirection() != ScrollDirection::Horizontal; }
  void placeCell(TableViewCell& cell, size_t index);
  long indexAt(Vec2 world) const;

  CountFn count_;
  SizeFn size_;
  CellFn cell_;
  TouchedFn touched_;
  std::vector<float> offsets_;  // offsets_[i] = start of cell i from the top (or left)
  std::vector<std::shared_ptr<TableViewCell>> used_, free_;
  long pressed_ = -1;
  bool updating_ = false;
};

}  // namespace tw::ui
