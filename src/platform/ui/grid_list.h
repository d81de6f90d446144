#pragma once
// GridList: items in rows of `unitCount` (vertical flow) or columns of `unitCount`
// (horizontal flow) inside a ScrollView, with margins between items across and down (negative
// margins overlap), a default item model cloned per appended item, and selection events: a
// press on an item starts a selection, its release as a tap ends it, a drag cancels it. The
// scroll direction may be switched while a finger is down (the flow stays as it is).
#include <functional>

#include "platform/ui/scroll_view.h"

namespace tw::ui {

enum class GridListEvent { SelectStart, SelectEnd, SelectCancel };
const char* gridListEventName(GridListEvent e);  // "start", "end", "cancel"

class GridList : public ScrollView {
 public:
  using EventCallback = std::function<void(GridList* sender, GridListEvent e, long index)>;
  /// `flow` Vertical: rows of unitCount items, scrolling up and down; Horizontal: columns.
  static std::shared_ptr<GridList> create(ScrollDirection flow = ScrollDirection::Vertical, size_t unitCount = 1);
  GridList();
  const char* kind() const override { return "GridList"; }

  void setFlow(ScrollDirection flow);
  ScrollDirection getFlow() const { return flow_; }
  void setUnitCount(size_t n);
  size_t getUnitCount() const { return unitCount_; }
  /// Space between neighbours: `across` along a row (vertical flow), `down` between rows.
  void setItemMargin(float across, float down);
  Vec2 getItemMargin() const { return margin_; }
  /// The default item: each appended default item is a clone of it; its size is the cell size.
  void setDefaultItem(std::shared_ptr<Widget> model);
  Widget* getDefaultItem() const { return model_.get(); }
  /// Cell size: the default item's size, else the first item's.
  Size getCellSize() const;

  Widget* pushBackDefaultItem();
  void pushBackCustomItem(std::shared_ptr<Widget> item);
  void insertCustomItem(std::shared_ptr<Widget> item, size_t index);
  void removeItem(size_t index);
  void removeAllItems();
  Widget* getItem(size_t index) const;
  const std::vector<std::shared_ptr<Widget>>& getItems() const { return items_; }
  size_t getItemCount() const { return items_.size(); }
  long getIndex(const Widget* item) const;
  /// The item a selection last started on, -1 if none.
  long getCurSelectedIndex() const { return selected_; }

  void refreshView();
  void doLayout() override { refreshView(); }
  void addEventListener(EventCallback cb) { gridCallback_ = std::move(cb); }
  using ScrollView::addEventListener;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& model) override;
  void copyClonedWidgetChildren(const Widget& model) override;
  void onGesturePress(Vec2 world) override;
  void onGestureDragStart() override;
  void onGestureRelease(Vec2 world, bool wasDrag) override;
  void onGestureCancel() override;

 private:
  long itemAt(Vec2 world) const;
  void fireGrid(GridListEvent e, long index);
  std::vector<std::shared_ptr<Widget>> items_;
  std::shared_ptr<Widget> model_;
  ScrollDirection flow_ = ScrollDirection::Vertical;
  size_t unitCount_ = 1;
  Vec2 margin_;
  long selected_ = -1, pressed_ = -1;
  EventCallback gridCallback_;
};

}  // namespace tw::ui
